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

namespace vornella::run {

class LaneRunEngine;

// Records what the lanes of one run really swim into the training log. It watches the engine (it
// never drives it): a lane's counted seconds and ended repetitions go into the stretch of the row
// it swims, held in memory; the stretch is closed when the row ends or the lane changes (a new row,
// stopped, held, cleared, moved to another set) and is written from the event loop right after the
// counted second, never inside it. A kill loses at most the row in progress. HOLD, STOP, NEXT and a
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

    // The wall clock the stretches are stamped with (tests set their own).
    std::function<QDateTime()> now = [] {
        return QDateTime::currentDateTime();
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
    struct Stretch
    {
        LogPiece piece;
        qint64 recno = 0;
        QDateTime began;
        QDateTime last;
    };

    // The lane's row as it is now, as a piece with nothing swum yet.
    LogPiece rowNow(int lane) const;
    static bool sameRow(const LogPiece& a, const LogPiece& b);
    void close(int lane);
    void scheduleFlush();

    store::Session& m_session;
    LaneRunEngine& m_engine;
    QString m_source;
    TrainingLog m_log;
    std::array<std::optional<Stretch>, LaneState::lanes + 1> m_open;
    // Each lane's session: a stand-in number until the log gives it one, and its last counted second.
    std::array<long long, LaneState::lanes + 1> m_laneSession{};
    std::array<QDateTime, LaneState::lanes + 1> m_lastCounted;
    QHash<long long, long long> m_numbers;
    long long m_nextStandIn = -1;
    QList<LogPiece> m_waiting;
    QTimer m_flushTimer;
    bool m_warned = false;
};

} // namespace vornella::run
