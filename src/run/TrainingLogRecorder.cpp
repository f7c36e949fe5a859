#include "TrainingLogRecorder.h"

#include "LaneRunEngine.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QtDebug>

namespace vornella::run {

namespace {

// Room for the stretches closed between two turns of the event loop: every lane closing a few rows.
constexpr size_t kClosedRoom = 4 * LaneState::lanes;

} // namespace

TrainingLogRecorder::TrainingLogRecorder(store::Session& session, LaneRunEngine& engine, QString source)
    : m_engine(engine), m_session(session), m_source(std::move(source)),
      m_writer(session.mainDir(), session.dataDir(), [this] {
          // On the writer's thread: the problem is told on this one.
          QMetaObject::invokeMethod(
              &m_here, [this] { tellProblems(); }, Qt::QueuedConnection);
      })
{
    m_closed.reserve(kClosedRoom);
    // Started at the end of a counted second that closed anything: the hand-over comes in the event
    // loop's next turn.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    QObject::connect(&m_turn, &QTimer::timeout, &m_here, [this] { afterSecond(); });
    m_engine.addWatcher(this);
    for (int n = 1; n <= LaneState::lanes; ++n)
        copyRow(n);
}

TrainingLogRecorder::~TrainingLogRecorder()
{
    try {
        finish();
    } catch (...) {
        // A destructor throws nothing; the writer has told what it could not write.
    }
}

void TrainingLogRecorder::copyRow(int lane)
{
    Lane& l = m_lanes.at(size_t(lane));
    l.stale = false;
    const LaneFile& file = m_engine.laneFile(lane);
    const store::Table* table = file.table();
    l.present = table != nullptr && file.atRow();
    if (!l.present)
        return;
    const qint64 recno = file.recno();
    const LaneRow values = file.row(recno);
    l.pause = values.intRep == 0 && values.stroke.trimmed() == QLatin1String("PAUSE");
    LogPiece p;
    p.source = m_source;
    p.lane = lane;
    p.workout = file.workoutName();
    const int category = table->fieldIndex(QStringLiteral("CATEGORY"));
    if (category >= 0)
        p.category = table->value(recno, category).toString();
    p.set = values.name;
    p.setNum = values.setNum;
    p.intNum = values.intNum;
    p.intRep = values.intRep;
    p.dist = values.dist;
    p.stroke = values.stroke;
    p.time = values.time;
    p.countsUp = values.countsUp;
    m_values.at(size_t(lane)) = std::move(p);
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
    Lane& l = m_lanes[size_t(lane)];
    // The row was copied from the event loop when the lane came onto it; a lane that got there
    // without a turn of the event loop since copies it now.
    if (l.stale)
        copyRow(lane);
    // The second that releases a PAUSE row is no swimming time.
    if (!l.present || l.pause)
        return;
    const qint64 t = stamp();
    if (!l.swam())
        l.first = t;
    ++l.seconds;
    l.last = t;
}

void TrainingLogRecorder::repetitionEnded(int lane)
{
    if (!LaneState::valid(lane))
        return;
    Lane& l = m_lanes[size_t(lane)];
    if (!l.stale && l.present && !l.pause)
        ++l.reps;
}

void TrainingLogRecorder::moveIntervalList(int lane)
{
    // A row was set up: the one before it has ended (or the lane moved away from it).
    if (!LaneState::valid(lane))
        return;
    close(lane);
    m_lanes[size_t(lane)].stale = true; // copied again from the event loop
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
        Lane& l = m_lanes[size_t(n)];
        if (l.swam() && !(st.ACTIVE[n] && st.LN_CNT[n])) {
            close(n);
            l.stale = true;
            m_pending = true;
        }
    }
    // What closed in this second, or by the coach's hand since the last one.
    handOverSoon();
}

void TrainingLogRecorder::handOverSoon()
{
    if (m_pending && !m_turn.isActive())
        m_turn.start();
}

void TrainingLogRecorder::close(int lane)
{
    Lane& l = m_lanes.at(size_t(lane));
    if (l.swam() && l.present && !l.stale) {
        long long& session = m_laneSession.at(size_t(lane));
        if (session == 0 || l.first - m_lastCounted.at(size_t(lane)) > sessionGapSeconds * 1000)
            session = m_nextStandIn--;
        m_lastCounted.at(size_t(lane)) = l.last;
        // The row's values go with the stretch (moved into the room kept for it); the lane's row is
        // copied again from the event loop.
        LogStretch& closed = m_closed.emplace_back();
        closed.piece = std::move(m_values.at(size_t(lane)));
        closed.piece.session = session;
        closed.piece.reps = l.reps;
        closed.piece.seconds = l.seconds;
        closed.first = l.first;
        closed.last = l.last;
        l.stale = true;
        m_pending = true;
    }
    l.reps = l.seconds = 0;
    l.first = l.last = 0;
}

void TrainingLogRecorder::rowEdited(int lane)
{
    if (!LaneState::valid(lane) || m_finished)
        return;
    Lane& l = m_lanes.at(size_t(lane));
    if (l.stale) {
        copyRow(lane);
        return;
    }
    // The row as the lane swam it so far, and as it is now.
    const Lane was = l;
    LogPiece before = std::move(m_values.at(size_t(lane)));
    copyRow(lane);
    const Lane edited = l;
    // A box left as it was changes nothing.
    if (edited.present == was.present && (!edited.present || m_values.at(size_t(lane)) == before))
        return;
    LogPiece after = std::exchange(m_values.at(size_t(lane)), std::move(before));
    l = was;
    // What was swum so far belongs to the row as it was; the lane swims on in the row as it is.
    close(lane);
    m_values.at(size_t(lane)) = std::move(after);
    l.present = edited.present;
    l.pause = edited.pause;
    l.stale = false;
    handOverSoon();
}

void TrainingLogRecorder::afterSecond()
{
    m_pending = false;
    // The rows the lanes stand on now, copied before their next counted second.
    for (int n = 1; n <= LaneState::lanes; ++n)
        if (m_lanes[size_t(n)].stale)
            copyRow(n);
    m_writer.handOver(m_closed);
    if (m_closed.capacity() < kClosedRoom)
        m_closed.reserve(kClosedRoom);
}

void TrainingLogRecorder::tellProblems()
{
    for (const QString& problem : m_writer.takeProblems()) {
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
    if (m_finished)
        return;
    m_finished = true;
    m_engine.removeWatcher(this);
    m_turn.stop();
    for (int n = 1; n <= LaneState::lanes; ++n)
        close(n);
    m_writer.handOver(m_closed);
    m_writer.finish();
    tellProblems();
}

} // namespace vornella::run
