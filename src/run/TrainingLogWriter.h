#pragma once

#include "TrainingLog.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

namespace vornella::run {

// A stretch as the recorder closed it: the row's values, the lane, its session (a stand-in number
// below zero), the repetitions and seconds swum, and the wall clock of its first and last counted
// second. The writer makes the log's record of it.
struct LogStretch
{
    LogPiece piece;
    qint64 first = 0; // milliseconds since the epoch
    qint64 last = 0;
};

// Writes the training log on a thread of its own, so that a slow disk never delays the run's
// counted seconds. It has a store session of its own on the installation, which opens SWIMLOG
// shared as another program would: the store's locks and journal keep the two sessions (and other
// programs) apart, and each hand-over is written as soon as it comes, in one unit of work, so a kill
// loses only what was not yet handed over or was being written. A write that fails keeps its
// pieces for the next hand-over and tells the problem once until a write succeeds again.
class TrainingLogWriter
{
public:
    // problemWaiting is called on the writer's thread when a problem waits to be told (takeProblems):
    // a write that failed, once until a write succeeds again, or what opening the log repaired.
    TrainingLogWriter(QString mainDir, QString dataDir, std::function<void()> problemWaiting = {});
    // Writes what was handed over and stops (finish()).
    ~TrainingLogWriter();
    TrainingLogWriter(const TrainingLogWriter&) = delete;
    TrainingLogWriter& operator=(const TrainingLogWriter&) = delete;

    // Takes the stretches for writing; `stretches` is left empty, and keeps room for as many as it
    // held whenever it can.
    void handOver(std::vector<LogStretch>& stretches);
    // Writes everything handed over (what fails is told and dropped) and ends the thread. Nothing can
    // be handed over afterwards.
    void finish();

    // The problems waiting to be told, in order; taken once.
    QStringList takeProblems();

    // How many units of work were committed, and the slowest of them in milliseconds (what the
    // writing costs, apart from the run), and how many writes failed.
    struct Writes
    {
        int units = 0;
        int failed = 0;
        double slowestMs = 0;
        double totalMs = 0;
    };
    Writes writes() const;

private:
    void run(QString mainDir, QString dataDir);
    void tell(const QString& problem);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    const std::function<void()> m_problemWaiting;
    std::vector<LogStretch> m_inbox;
    bool m_stopping = false;
    QStringList m_problems;
    Writes m_writes;
    std::thread m_thread;
};

} // namespace vornella::run
