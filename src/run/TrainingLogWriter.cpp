#include "TrainingLogWriter.h"

#include "store/Session.h"
#include "store/StoreError.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <QDateTime>
#include <QHash>

namespace vornella::run {

namespace {

// The largest distance the log's field holds.
constexpr long long largestDistance = 999'999'999'999'999;

// Room for the stretches of a few seconds of ten lanes, so that handing them over allocates nothing.
constexpr size_t kRoom = 64;

// The stretch as a record of the log.
LogPiece pieceOf(LogStretch&& stretch)
{
    LogPiece p = std::move(stretch.piece);
    const QDateTime began = QDateTime::fromMSecsSinceEpoch(stretch.first - 1000);
    p.date = began.date();
    p.started = began.time();
    p.ended = QDateTime::fromMSecsSinceEpoch(stretch.last).time();
    const long long dist = std::max(0LL, p.dist);
    p.distance = dist != 0 && p.reps > largestDistance / dist ? largestDistance : p.reps * dist;
    return p;
}

} // namespace

TrainingLogWriter::TrainingLogWriter(QString mainDir, QString dataDir, std::function<void()> problemWaiting)
    : m_problemWaiting(std::move(problemWaiting))
{
    m_inbox.reserve(kRoom);
    m_thread = std::thread([this, mainDir = std::move(mainDir), dataDir = std::move(dataDir)]() mutable {
        run(std::move(mainDir), std::move(dataDir));
    });
}

TrainingLogWriter::~TrainingLogWriter()
{
    finish();
}

void TrainingLogWriter::handOver(std::vector<LogStretch>& stretches)
{
    if (stretches.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping || !m_thread.joinable())
            return;
        if (m_inbox.empty()) {
            // The writer has taken everything: the two lists change places, and each keeps its room.
            std::swap(m_inbox, stretches);
        } else {
            m_inbox.insert(m_inbox.end(), std::make_move_iterator(stretches.begin()),
                           std::make_move_iterator(stretches.end()));
            stretches.clear();
        }
    }
    m_wake.notify_one();
}

void TrainingLogWriter::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

QStringList TrainingLogWriter::takeProblems()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_problems, {});
}

TrainingLogWriter::Writes TrainingLogWriter::writes() const
{
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

void TrainingLogWriter::tell(const QString& problem)
{
    {
        const std::lock_guard lock(m_mutex);
        m_problems.append(problem);
    }
    if (m_problemWaiting)
        m_problemWaiting();
}

void TrainingLogWriter::run(QString mainDir, QString dataDir)
{
    // Everything of the store this thread touches is its own: the session, its tables, the log.
    store::Session session(std::move(mainDir), std::move(dataDir));
    session.warning = [this](const QString& message) {
        tell(message);
    };
    TrainingLog log(session);
    QHash<long long, long long> numbers;
    std::vector<LogStretch> batch;
    batch.reserve(kRoom);
    QList<LogPiece> waiting;
    bool warned = false;

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_inbox.empty() || m_stopping; });
        const bool last = m_stopping;
        std::swap(batch, m_inbox);
        lock.unlock();

        for (LogStretch& s : batch)
            waiting.append(pieceOf(std::move(s)));
        batch.clear();
        if (!waiting.isEmpty()) {
            QString problem;
            const auto began = std::chrono::steady_clock::now();
            try {
                log.append(waiting, numbers);
                waiting.clear();
                warned = false;
            } catch (const store::StoreError& e) {
                problem = e.message() + (e.file().isEmpty() ? QString() : QStringLiteral(": ") + e.file());
            } catch (const std::exception& e) {
                problem = QString::fromLocal8Bit(e.what());
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            if (problem.isEmpty()) {
                const std::lock_guard count(m_mutex);
                ++m_writes.units;
                m_writes.totalMs += ms;
                m_writes.slowestMs = std::max(m_writes.slowestMs, ms);
            } else {
                {
                    const std::lock_guard count(m_mutex);
                    ++m_writes.failed;
                }
                // The run goes on; what was not written waits for the next hand-over.
                if (!warned)
                    tell(QStringLiteral("THE TRAINING LOG COULD NOT BE WRITTEN: ") + problem);
                warned = true;
            }
        }

        lock.lock();
        // Stopping: what was handed over before finish() is written (or told) before the thread ends.
        if (last && m_inbox.empty())
            break;
    }
}

} // namespace vornella::run
