#include "TrainingLogRecorder.h"

#include "LaneRunEngine.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <QtDebug>

namespace vornella::run {

namespace {

// The largest distance the log's field holds.
constexpr long long largestDistance = 999'999'999'999'999;

} // namespace

TrainingLogRecorder::TrainingLogRecorder(store::Session& session, LaneRunEngine& engine, QString source)
    : m_session(session), m_engine(engine), m_source(std::move(source)), m_log(session)
{
    m_closed.reserve(4 * LaneState::lanes);
    // Started once at the end of a counted second that closed anything: the write comes in the
    // event loop's next turn.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { afterSecond(); });
    m_engine.addWatcher(this);
    for (int n = 1; n <= LaneState::lanes; ++n)
        copyRow(n);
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

void TrainingLogRecorder::copyRow(int lane)
{
    const LaneFile& file = m_engine.laneFile(lane);
    const store::Table* table = file.table();
    if (table == nullptr || !file.atRow()) {
        m_row.at(size_t(lane)).reset();
        return;
    }
    Row row;
    row.table = table;
    row.recno = file.recno();
    row.record = QByteArray(table->rawRecord(row.recno), table->recordLength());
    const LaneRow values = file.row(row.recno);
    row.pause = values.intRep == 0 && values.stroke.trimmed() == QLatin1String("PAUSE");
    LogPiece& p = row.values;
    p.source = m_source;
    p.lane = lane;
    p.workout = file.workoutName();
    const int category = table->fieldIndex(QStringLiteral("CATEGORY"));
    if (category >= 0)
        p.category = table->value(row.recno, category).toString();
    p.set = values.name;
    p.setNum = values.setNum;
    p.intNum = values.intNum;
    p.intRep = values.intRep;
    p.dist = values.dist;
    p.stroke = values.stroke;
    p.time = values.time;
    p.countsUp = values.countsUp;
    m_row.at(size_t(lane)) = std::move(row);
}

LogPiece TrainingLogRecorder::pieceOf(const Stretch& stretch) const
{
    LogPiece p = stretch.row.values;
    p.session = stretch.session;
    p.reps = stretch.tally.reps;
    p.seconds = stretch.tally.seconds;
    const QDateTime began = QDateTime::fromMSecsSinceEpoch(stretch.tally.first - 1000);
    p.date = began.date();
    p.started = began.time();
    p.ended = QDateTime::fromMSecsSinceEpoch(stretch.tally.last).time();
    const long long dist = std::max(0LL, p.dist);
    p.distance = dist != 0 && p.reps > largestDistance / dist ? largestDistance : p.reps * dist;
    return p;
}

qint64 TrainingLogRecorder::stamp()
{
    if (m_secondStamp < 0)
        m_secondStamp = now();
    return m_secondStamp;
}

void TrainingLogRecorder::laneCounted(int lane)
{
    if (!LaneState::valid(lane))
        return;
    // The row was copied from the event loop when the lane came onto it; a lane that got there
    // without one (no turn of the event loop since) copies it now.
    auto& row = m_row.at(size_t(lane));
    if (!row || row->stale)
        copyRow(lane);
    // The second that releases a PAUSE row is no swimming time.
    if (!row || row->pause)
        return;
    Tally& tally = m_tally.at(size_t(lane));
    const qint64 t = stamp();
    if (tally.seconds == 0 && tally.reps == 0)
        tally.first = t;
    ++tally.seconds;
    tally.last = t;
}

void TrainingLogRecorder::repetitionEnded(int lane)
{
    if (!LaneState::valid(lane))
        return;
    auto& row = m_row.at(size_t(lane));
    if (!row || row->stale || row->pause)
        return;
    // A row edited under the lane (an EZ distance typed anew): the repetition that ended counts in
    // a stretch of the row as it is now.
    const LaneFile& file = m_engine.laneFile(lane);
    const store::Table* table = file.table();
    if (table != row->table || !file.atRow() || file.recno() != row->recno ||
        row->record != QByteArray::fromRawData(table->rawRecord(row->recno), table->recordLength())) {
        const qint64 at = m_tally.at(size_t(lane)).last;
        close(lane);
        copyRow(lane);
        m_tally.at(size_t(lane)).first = m_tally.at(size_t(lane)).last = at;
    }
    ++m_tally.at(size_t(lane)).reps;
}

void TrainingLogRecorder::moveIntervalList(int lane)
{
    // A row was set up: the one before it has ended (or the lane moved away from it).
    if (!LaneState::valid(lane))
        return;
    close(lane);
    m_row.at(size_t(lane))->stale = true; // copied again from the event loop
    m_pending = true;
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
    m_secondStamp = -1;
    // A lane taken out of the run without a word to the engine (an EZ lane cleared) ends its stretch
    // here, and its row is copied again.
    const LaneState& st = m_engine.lane_state;
    for (int n = 1; n <= LaneState::lanes; ++n) {
        const Tally& tally = m_tally.at(size_t(n));
        if ((tally.seconds != 0 || tally.reps != 0) && !(st.ACTIVE[n] && st.LN_CNT[n])) {
            close(n);
            m_row.at(size_t(n))->stale = true;
            m_pending = true;
        }
    }
    // What closed in this second, or by the coach's hand since the last one.
    if (m_pending && !m_flushTimer.isActive())
        m_flushTimer.start();
}

void TrainingLogRecorder::close(int lane)
{
    Tally& tally = m_tally.at(size_t(lane));
    auto& row = m_row.at(size_t(lane));
    if ((tally.seconds != 0 || tally.reps != 0) && row && !row->stale) {
        long long& session = m_laneSession.at(size_t(lane));
        if (session == 0 || tally.first - m_lastCounted.at(size_t(lane)) > sessionGapSeconds * 1000)
            session = m_nextStandIn--;
        m_lastCounted.at(size_t(lane)) = tally.last;
        // The row goes with its stretch; the lane's is copied again from the event loop.
        m_closed.append({lane, session, std::move(*row), tally});
        row->stale = true;
        m_pending = true;
    }
    tally = Tally();
}

void TrainingLogRecorder::afterSecond()
{
    // The rows the lanes stand on now, copied before their next counted second.
    for (int n = 1; n <= LaneState::lanes; ++n)
        if (!m_row.at(size_t(n)) || m_row.at(size_t(n))->stale)
            copyRow(n);
    flush();
}

void TrainingLogRecorder::flush()
{
    m_pending = false;
    for (const Stretch& closed : std::as_const(m_closed))
        m_waiting.append(pieceOf(closed));
    m_closed.clear();
    if (m_waiting.isEmpty())
        return;
    // A unit of work the screen has open (waiting in a message box) is not joined: its rollback
    // would take the log's records with it.
    if (m_session.inWork()) {
        m_pending = true; // tried again after the next counted second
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
    flush();
}

} // namespace vornella::run
