#pragma once

#include "LaneState.h"
#include "LaneView.h"
#include "TrainingLog.h"
#include "TrainingLogWriter.h"

#include <array>
#include <functional>
#include <memory>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <vector>

namespace vornella::run {

class LaneRunEngine;

// Records what the lanes of one run really swim into the training log. It watches the engine (it
// never drives it): a lane's counted seconds and ended repetitions are counted for the row it
// swims; the row's stretch is closed when the row ends or the lane changes (a new row, stopped,
// held, cleared, moved to another set, its row edited). Inside a counted second the recorder only
// counts, and moves a closed stretch into room kept for it; in the event loop's next turn it copies
// the rows the lanes moved to (decoded from their lane files) and hands the closed stretches to its
// TrainingLogWriter, which writes them on a thread of its own. A kill loses at most the row in
// progress and what was being written. HOLD, STOP, NEXT and a PAUSE row count no seconds; a
// repetition counts when it ends.
class TrainingLogRecorder : public LaneView
{
public:
    TrainingLogRecorder(store::Session& session, LaneRunEngine& engine, QString source);
    ~TrainingLogRecorder() override;
    TrainingLogRecorder(const TrainingLogRecorder&) = delete;
    TrainingLogRecorder& operator=(const TrainingLogRecorder&) = delete;

    // Closes every stretch, and returns once everything is written (the run screen closes).
    void finish();
    // The coach changed the row the lane stands on (an EZ distance, stroke or repetitions typed
    // anew): what the lane swam of the row as it was is closed, and it swims the row as it is now.
    void rowEdited(int lane);

    // The wall clock the stretches are stamped with, in milliseconds since the epoch (tests set
    // their own); read once a counted second.
    std::function<qint64()> now = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    // Told on the recorder's thread when the log could not be written, with the reason, once until a
    // write succeeds again; without it the session's warning is told.
    std::function<void(const QString& problem)> warning;
    // A lane that counted nothing for this long starts a new session when it runs again.
    static constexpr qint64 sessionGapSeconds = 60 * 60;

    // What the writer has committed so far (for the benchmark).
    TrainingLogWriter::Writes writes() const { return m_writer.writes(); }

    // LaneView: what the engine tells its watchers.
    void refreshLane(int) override {}
    void moveIntervalList(int lane) override;
    void recolourStatus(int lane) override;
    void laneCounted(int lane) override;
    void repetitionEnded(int lane) override;
    void secondCounted() override;

private:
    // What a counted second reads and changes of a lane, kept small and together: the row it stands
    // on (copied from the event loop) and what it swam of it so far.
    struct Lane
    {
        long long reps = 0;
        long long seconds = 0;
        qint64 first = 0; // milliseconds since the epoch
        qint64 last = 0;
        bool present = false; // the lane stands on a row
        bool pause = false;
        bool stale = true; // the lane has moved on (or its values went with a stretch): copied again
        bool swam() const { return seconds != 0 || reps != 0; }
    };

    // Copies the row the lane stands on, when it has one.
    void copyRow(int lane);
    // The event loop's turn after a counted second that closed anything: the rows the lanes moved
    // to copied, the closed stretches handed to the writer.
    void afterSecond();
    // Anything closed waits for that turn of the event loop.
    void handOverSoon();
    // The lane's row is done with: what it swam of it (if anything) waits to be handed over.
    void close(int lane);
    // The wall clock of this counted second.
    qint64 stamp();
    // The writer's problems, told on this thread.
    void tellProblems();

    LaneRunEngine& m_engine;
    std::array<Lane, LaneState::lanes + 1> m_lanes{};
    qint64 m_secondStamp = -1;
    bool m_pending = false;
    bool m_finished = false;
    store::Session& m_session;
    QString m_source;
    // The values of the row each lane stands on.
    std::array<LogPiece, LaneState::lanes + 1> m_values;
    // Each lane's session: a stand-in number until the log gives it one, and its last counted second.
    std::array<long long, LaneState::lanes + 1> m_laneSession{};
    std::array<qint64, LaneState::lanes + 1> m_lastCounted{};
    long long m_nextStandIn = -1;
    // The stretches closed since the last hand-over, in room kept for them.
    std::vector<LogStretch> m_closed;
    // Lives on this thread, for the writer's problems to be told here; outlives the writer.
    QObject m_here;
    QTimer m_turn;
    TrainingLogWriter m_writer;
};

} // namespace vornella::run
