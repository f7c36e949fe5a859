#pragma once

#include "LaneState.h"
#include "LaneView.h"
#include "TrainingLog.h"

#include <array>
#include <functional>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimer>

namespace vornella::store {
class Table;
}

namespace vornella::run {

class LaneRunEngine;

// Records what the lanes of one run really swim into the training log. It watches the engine (it
// never drives it): a lane's counted seconds and ended repetitions are counted for the row it
// swims; the row's stretch is closed when the row ends or the lane changes (a new row, stopped,
// held, cleared, moved to another set) and is written from the event loop's next turn after the
// counted second (a change the coach made between seconds, after the next one), never inside it. The counted
// second itself only counts: the row a lane stands on is copied (its stored bytes) from the event loop too,
// and decoded when its stretch is written. A kill loses at most the row in progress. HOLD, STOP, NEXT and a
// PAUSE row count no seconds; a repetition counts when it ends.
class TrainingLogRecorder : public LaneView
{
public:
    TrainingLogRecorder(store::Session& session, LaneRunEngine& engine, QString source);
    ~TrainingLogRecorder() override;
    TrainingLogRecorder(const TrainingLogRecorder&) = delete;
    TrainingLogRecorder& operator=(const TrainingLogRecorder&) = delete;

    // Closes every stretch and writes what is waiting, at once (the run screen closes).
    void finish();
    // Writes the stretches that are closed; what cannot be written waits for the next try.
    void flush();

    // The wall clock the stretches are stamped with, in milliseconds since the epoch (tests set
    // their own); read once a counted second.
    std::function<qint64()> now = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    // Told once when the log could not be written, with the reason.
    std::function<void(const QString& problem)> warning;
    // A lane that counted nothing for this long starts a new session when it runs again.
    static constexpr qint64 sessionGapSeconds = 60 * 60;

    // LaneView: what the engine tells its watchers.
    void refreshLane(int) override {}
    void moveIntervalList(int lane) override;
    void recolourStatus(int lane) override;
    void laneCounted(int lane) override;
    void repetitionEnded(int lane) override;
    void secondCounted() override;

private:
    // The row a lane stands on: its values, read from the event loop, and its stored bytes, which
    // tell whether it changed under the lane.
    struct Row
    {
        const store::Table* table = nullptr;
        qint64 recno = 0;
        QByteArray record;
        LogPiece values;
        bool pause = false;
        bool stale = false; // the lane has moved on: copied again from the event loop
    };
    // What a lane swam of its row so far.
    struct Tally
    {
        long long reps = 0;
        long long seconds = 0;
        qint64 first = 0; // milliseconds since the epoch
        qint64 last = 0;
    };
    struct Stretch
    {
        int lane = 0;
        long long session = 0;
        Row row;
        Tally tally;
    };

    // The stretch as a record of the log.
    LogPiece pieceOf(const Stretch& stretch) const;
    // Copies the row the lane stands on, when it has one.
    void copyRow(int lane);
    // The event loop's turn after a counted second: the rows the lanes moved to copied, what closed
    // written.
    void afterSecond();
    // The lane's row is done with: what it swam of it (if anything) waits to be written.
    void close(int lane);
    // The wall clock of this counted second.
    qint64 stamp();

    store::Session& m_session;
    LaneRunEngine& m_engine;
    QString m_source;
    TrainingLog m_log;
    std::array<std::optional<Row>, LaneState::lanes + 1> m_row;
    std::array<Tally, LaneState::lanes + 1> m_tally{};
    // Each lane's session: a stand-in number until the log gives it one, and its last counted second.
    std::array<long long, LaneState::lanes + 1> m_laneSession{};
    std::array<qint64, LaneState::lanes + 1> m_lastCounted{};
    qint64 m_secondStamp = -1;
    QHash<long long, long long> m_numbers;
    long long m_nextStandIn = -1;
    QList<Stretch> m_closed;
    QList<LogPiece> m_waiting;
    QTimer m_flushTimer;
    bool m_pending = false;
    bool m_warned = false;
};

} // namespace vornella::run
