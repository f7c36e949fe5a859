#include "TrainingLogRecorder.h"

#include "LaneRunEngine.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <QtDebug>

namespace vornella::run {

namespace {

bool isPause(const LogPiece& row)
{
    return row.stroke.trimmed() == QLatin1String("PAUSE");
}

// The largest distance the log's field holds.
constexpr long long largestDistance = 999'999'999'999'999;

} // namespace

TrainingLogRecorder::TrainingLogRecorder(store::Session& session, LaneRunEngine& engine, QString source)
    : m_session(session), m_engine(engine), m_source(std::move(source)), m_log(session)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { flush(); });
    m_engine.addWatcher(this);
}

TrainingLogRecorder::~TrainingLogRecorder()
{
    m_engine.removeWatcher(this);
    try {
        finish();
    } catch (...) {
        // A destructor throws nothing; finish() has told what it could not write.
    }
}

LogPiece TrainingLogRecorder::rowNow(int lane) const
{
    LogPiece p;
    const LaneFile& file = m_engine.laneFile(lane);
    if (!file.atRow())
        return p;
    const LaneRow row = file.row();
    p.source = m_source;
    p.lane = lane;
    p.workout = file.workoutName();
    if (const store::Table* t = file.table()) {
        const int category = t->fieldIndex(QStringLiteral("CATEGORY"));
        if (category >= 0)
            p.category = t->value(row.recno, category).toString();
    }
    p.set = row.name;
    p.setNum = row.setNum;
    p.intNum = row.intNum;
    p.intRep = row.intRep;
    p.dist = row.dist;
    p.stroke = row.stroke;
    p.time = row.time;
    p.countsUp = row.countsUp;
    return p;
}

bool TrainingLogRecorder::sameRow(const LogPiece& a, const LogPiece& b)
{
    return a.workout == b.workout && a.category == b.category && a.set == b.set && a.setNum == b.setNum &&
           a.intNum == b.intNum && a.intRep == b.intRep && a.dist == b.dist && a.stroke == b.stroke &&
           a.time == b.time && a.countsUp == b.countsUp;
}

void TrainingLogRecorder::laneCounted(int lane)
{
    if (!LaneState::valid(lane))
        return;
    const LogPiece row = rowNow(lane);
    const qint64 recno = m_engine.laneFile(lane).recno();
    auto& open = m_open.at(size_t(lane));
    // A row edited under a running lane (its distance or stroke typed anew) is a new stretch.
    if (open && (open->recno != recno || !sameRow(open->piece, row)))
        close(lane);
    if (row.source.isEmpty() || isPause(row))
        return;
    const QDateTime t = now();
    QDateTime& last = m_lastCounted.at(size_t(lane));
    long long& session = m_laneSession.at(size_t(lane));
    if (session == 0 || !last.isValid() || last.secsTo(t) > sessionGapSeconds)
        session = m_nextStandIn--;
    last = t;
    if (!open) {
        open = Stretch{row, recno, t.addSecs(-1), t};
        open->piece.session = session;
    }
    ++open->piece.seconds;
    open->last = t;
}

void TrainingLogRecorder::repetitionEnded(int lane)
{
    if (!LaneState::valid(lane))
        return;
    if (auto& open = m_open.at(size_t(lane)))
        ++open->piece.reps;
}

void TrainingLogRecorder::moveIntervalList(int lane)
{
    // A row was set up: the one before it has ended (or the lane moved away from it).
    if (LaneState::valid(lane))
        close(lane);
}

void TrainingLogRecorder::recolourStatus(int lane)
{
    if (!LaneState::valid(lane))
        return;
    const LaneState& st = m_engine.lane_state;
    if (!(st.ACTIVE[lane] && st.LN_CNT[lane]))
        close(lane);
}

void TrainingLogRecorder::secondCounted()
{
    // A lane taken out of the run without a word to the engine (an EZ lane cleared) ends its stretch
    // here.
    const LaneState& st = m_engine.lane_state;
    for (int n = 1; n <= LaneState::lanes; ++n)
        if (m_open.at(size_t(n)) && !(st.ACTIVE[n] && st.LN_CNT[n]))
            close(n);
}

void TrainingLogRecorder::close(int lane)
{
    auto& open = m_open.at(size_t(lane));
    if (!open)
        return;
    LogPiece p = open->piece;
    const QDateTime began = open->began;
    const QDateTime last = open->last;
    open.reset();
    if (p.reps <= 0 && p.seconds <= 0)
        return;
    p.date = began.date();
    p.started = began.time();
    p.ended = last.time();
    const long long dist = std::max(0LL, p.dist);
    p.distance = dist != 0 && p.reps > largestDistance / dist ? largestDistance : p.reps * dist;
    m_waiting.append(p);
    scheduleFlush();
}

void TrainingLogRecorder::scheduleFlush()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start(0);
}

void TrainingLogRecorder::flush()
{
    if (m_waiting.isEmpty())
        return;
    // A unit of work the screen has open (waiting in a message box) is not joined: its rollback
    // would take the log's records with it.
    if (m_session.inWork()) {
        m_flushTimer.start(100);
        return;
    }
    try {
        m_log.append(m_waiting, m_numbers);
        m_waiting.clear();
        m_warned = false;
    } catch (const store::StoreError& e) {
        // The run goes on; what was not written waits for the next row's end.
        if (m_warned)
            return;
        m_warned = true;
        const QString problem = QStringLiteral("THE TRAINING LOG COULD NOT BE WRITTEN: ") + e.message() +
                                (e.file().isEmpty() ? QString() : QStringLiteral(": ") + e.file());
        if (warning)
            warning(problem);
        else if (m_session.warning)
            m_session.warning(problem);
        else
            qWarning().noquote() << problem;
    }
}

void TrainingLogRecorder::finish()
{
    for (int n = 1; n <= LaneState::lanes; ++n)
        close(n);
    m_flushTimer.stop();
    flush();
}

} // namespace vornella::run
