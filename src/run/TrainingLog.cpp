/*
 * Keeps swim training pieces as records of a table that other programs may append to at the same
 * time, and reads, counts and clears them by date range. Appending creates the table when it does
 * not exist, while the other operations treat a missing table as an empty log. Reading, counting
 * and clearing first bring the open table up to date, then let one filter pick the record numbers
 * they work on. Both writers run as one unit and start over when the file changed underneath them,
 * so anything derived from the table is worked out again on each attempt.
 */
#include "TrainingLog.h"

#include "store/Schema.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace vornella::run {

namespace {

// How often a write that another program's append overtook is made again.
constexpr int kAttempts = 50;

// Times are written and parsed with this one format, so a change here would make the times of
// existing records unreadable. An invalid time is stored as empty text and comes back invalid.
const QString kTime = QStringLiteral("HH:mm:ss");

// Numeric fields arrive as doubles; the fraction is cut off, not rounded (12.9 gives 12), and a
// missing value counts as 0.
long long whole(const QVariant& v)
{
    return v.isValid() ? (long long)(v.toDouble()) : 0;
}

// The stored date of a record as its eight bytes (YYYYMMDD), compared as text.
QByteArray dateKey(const QDate& d)
{
    // An invalid date gives an empty key, which within() takes as "no bound on this side".
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray();
}

// The work area that was current goes back to being current: the screens read their own tables as
// the current one.
class KeepCurrentArea
{
public:
    explicit KeepCurrentArea(store::Session& session) : m_session(session), m_area(session.currentArea()) {}
    ~KeepCurrentArea()
    {
        // The remembered area may have been closed in the meantime, so it is selected again only
        // if it still holds a table.
        if (m_session.inArea(m_area) != nullptr)
            m_session.select(m_area);
    }

private:
    store::Session& m_session;
    int m_area;
};

} // namespace

TrainingLog::TrainingLog(store::Session& session) : m_session(session) {}

bool TrainingLog::exists() const
{
    return QFileInfo::exists(m_session.tablePath(tableName()));
}

store::Table& TrainingLog::table()
{
    if (!exists()) {
        // Made under a name of its own and moved into place only where no log is yet: another
        // program that made one meanwhile keeps its log and its records.
        const QString path = QDir(m_session.dataDir()).filePath(tableName() + QStringLiteral(".DBF"));
        // The process id in the name keeps two programs that create the log at the same moment
        // from writing to one draft.
        const QString draft =
            QDir(m_session.dataDir())
                .filePath(QStringLiteral("~log%1.DBF").arg(QCoreApplication::applicationPid()));
        // A run that ended early may have left a draft under the same process id.
        QFile::remove(draft);
        store::Table::create(draft, store::Schema::swimlogTable());
        // QFile::rename does not overwrite an existing file. When another program's log got there
        // first, the rename fails, the draft is dropped and the log in place is the one opened
        // below.
        if (!QFile::rename(draft, path))
            QFile::remove(draft);
    }
    return m_session.GF(QStringLiteral("0"), tableName(), false);
}

store::Table& TrainingLog::fresh()
{
    // This has to be asked before table(), which opens the log itself. A table opened just now
    // needs no second read, and one with pending changes is not refreshed either.
    const bool wasOpen = m_session.areaOf(tableName()) != 0;
    store::Table& t = table();
    // What other programs recorded since this one last read the file.
    if (wasOpen && !t.hasChanges())
        t.refresh();
    return t;
}

// Negative session numbers are placeholders, replaced here by the next free numbers. With 7 the
// highest in the log, pieces marked -1, -1, -2 are stored as sessions 8, 8, 9. The caller's map
// remembers each placeholder, so a later call with the same map continues the same session.
// Numbers of 0 or more are stored as they are.
void TrainingLog::append(const QList<LogPiece>& pieces, QHash<long long, long long>& sessions)
{
    if (pieces.isEmpty())
        return;
    const KeepCurrentArea keep(m_session);
    for (int attempt = 1;; ++attempt) {
        store::Table& t = table();
        // Each attempt numbers on a copy, so that numbers drawn in a failed attempt are forgotten
        // and never reach the caller's map.
        QHash<long long, long long> numbered = sessions;
        long long next = -1;
        try {
            // All pieces go in as one unit; repeating the whole list after a failure relies on no
            // piece of the failed attempt staying behind.
            m_session.inOneUnit([&] {
                for (const LogPiece& p : pieces) {
                    long long session = p.session;
                    if (session < 0) {
                        if (!numbered.contains(session)) {
                            // The table is scanned at most once per attempt, and not at all when
                            // every placeholder is already known. An empty log starts at session
                            // 1. Deleted records are passed over, so their numbers can be given
                            // out again.
                            if (next < 0) {
                                next = 0;
                                const int field = t.field(QStringLiteral("SESSION"));
                                for (qint64 r = 1; r <= t.recordCount(); ++r)
                                    if (!t.isDeleted(r))
                                        next = std::max(next, whole(t.value(r, field)));
                            }
                            numbered.insert(session, ++next);
                        }
                        session = numbered.value(session);
                    }
                    t.appendRecord(
                        {{QStringLiteral("SESSION"), double(session)},
                         {QStringLiteral("SOURCE"), p.source},
                         {QStringLiteral("DATE"), p.date},
                         {QStringLiteral("STARTED"), p.started.toString(kTime)},
                         {QStringLiteral("ENDED"), p.ended.toString(kTime)},
                         {QStringLiteral("LANE"), double(p.lane)},
                         {QStringLiteral("WORKOUT"), p.workout},
                         {QStringLiteral("CATEGORY"), p.category},
                         {QStringLiteral("SET"), p.set},
                         {QStringLiteral("SET_NUM"), double(p.setNum)},
                         {QStringLiteral("INT_NUM"), double(p.intNum)},
                         {QStringLiteral("INT_REP"), double(p.intRep)},
                         {QStringLiteral("DIST"), double(p.dist)},
                         {QStringLiteral("STROKE"), p.stroke},
                         {QStringLiteral("TIME"), double(p.time)},
                         {QStringLiteral("COUNT"), p.countsUp ? QStringLiteral("U") : QStringLiteral("D")},
                         {QStringLiteral("REPS"), double(p.reps)},
                         {QStringLiteral("DISTANCE"), double(p.distance)},
                         {QStringLiteral("SECONDS"), double(p.seconds)}});
                }
            });
            // The new numbers are handed over only now that the records are written.
            sessions = numbered;
            return;
        } catch (const store::StoreError& e) {
            // Any other error goes straight to the caller, as does the conflict of the last
            // attempt. With 50 attempts there are at most 49 pauses of 5 ms, about a quarter of a
            // second.
            if (e.code() != store::StoreError::ChangedElsewhere || attempt == kAttempts)
                throw;
        }
        // Another program appended since this one read the file: the numbers are drawn again.
        t.refresh();
        QThread::msleep(5);
    }
}

// Returns the matching record numbers in ascending order. Both dates are inclusive, and lane 0
// means every lane. The numbers fit the table as it is now, so they must be drawn again after a
// refresh or a pack.
std::vector<qint64> TrainingLog::within(store::Table& t, const QDate& from, const QDate& to, int lane) const
{
    const QByteArray first = dateKey(from);
    const QByteArray last = dateKey(to);
    const store::Field& date = t.fields().at(t.field(QStringLiteral("DATE")));
    const int laneField = t.field(QStringLiteral("LANE"));
    std::vector<qint64> out;
    out.reserve(size_t(t.recordCount()));
    for (qint64 r = 1; r <= t.recordCount(); ++r) {
        if (t.isDeleted(r))
            continue;
        // The stored YYYYMMDD bytes compare as the dates do, without decoding every record.
        const QByteArray day = QByteArray::fromRawData(t.rawRecord(r) + date.offset, 8);
        if ((!first.isEmpty() && day < first) || (!last.isEmpty() && day > last))
            continue;
        if (lane != 0 && whole(t.value(r, laneField)) != lane)
            continue;
        out.push_back(r);
    }
    return out;
}

QList<LogPiece> TrainingLog::read(const QDate& from, const QDate& to, int lane)
{
    QList<LogPiece> out;
    if (!exists())
        return out;
    const KeepCurrentArea keep(m_session);
    store::Table& t = fresh();
    // The positions in this array are what f[0] to f[18] below refer to; a field added in the
    // middle shifts every index after it.
    const int f[] = {t.field(QStringLiteral("SESSION")), t.field(QStringLiteral("SOURCE")),
                     t.field(QStringLiteral("DATE")),    t.field(QStringLiteral("STARTED")),
                     t.field(QStringLiteral("ENDED")),   t.field(QStringLiteral("LANE")),
                     t.field(QStringLiteral("WORKOUT")), t.field(QStringLiteral("CATEGORY")),
                     t.field(QStringLiteral("SET")),     t.field(QStringLiteral("SET_NUM")),
                     t.field(QStringLiteral("INT_NUM")), t.field(QStringLiteral("INT_REP")),
                     t.field(QStringLiteral("DIST")),    t.field(QStringLiteral("STROKE")),
                     t.field(QStringLiteral("TIME")),    t.field(QStringLiteral("COUNT")),
                     t.field(QStringLiteral("REPS")),    t.field(QStringLiteral("DISTANCE")),
                     t.field(QStringLiteral("SECONDS"))};
    const std::vector<qint64> records = within(t, from, to, lane);
    out.reserve(qsizetype(records.size()));
    for (const qint64 r : records) {
        LogPiece p;
        p.session = whole(t.value(r, f[0]));
        p.source = t.value(r, f[1]).toString();
        p.date = t.value(r, f[2]).toDate();
        p.started = QTime::fromString(t.value(r, f[3]).toString(), kTime);
        p.ended = QTime::fromString(t.value(r, f[4]).toString(), kTime);
        p.lane = int(whole(t.value(r, f[5])));
        p.workout = t.value(r, f[6]).toString();
        p.category = t.value(r, f[7]).toString();
        p.set = t.value(r, f[8]).toString();
        p.setNum = whole(t.value(r, f[9]));
        p.intNum = whole(t.value(r, f[10]));
        p.intRep = whole(t.value(r, f[11]));
        p.dist = whole(t.value(r, f[12]));
        p.stroke = t.value(r, f[13]).toString();
        p.time = whole(t.value(r, f[14]));
        // Anything other than "U" is read as counting down.
        p.countsUp = t.value(r, f[15]).toString() == QLatin1String("U");
        p.reps = whole(t.value(r, f[16]));
        p.distance = whole(t.value(r, f[17]));
        p.seconds = whole(t.value(r, f[18]));
        out.append(p);
    }
    return out;
}

// Sessions are counted once each: five records of sessions 3, 3, 3, 4, 4 give 5 pieces and 2
// sessions. A session lying partly outside the range still counts.
TrainingLog::Cleared TrainingLog::counted(const store::Table& t, const std::vector<qint64>& records)
{
    const int session = t.field(QStringLiteral("SESSION"));
    QSet<long long> sessions;
    for (const qint64 r : records)
        sessions.insert(whole(t.value(r, session)));
    return {qsizetype(records.size()), sessions.size()};
}

TrainingLog::Cleared TrainingLog::count(const QDate& from, const QDate& to)
{
    if (!exists())
        return {};
    const KeepCurrentArea keep(m_session);
    store::Table& t = fresh();
    return counted(t, within(t, from, to, 0));
}

TrainingLog::Cleared TrainingLog::clear(const QDate& from, const QDate& to)
{
    Cleared c;
    if (!exists())
        return c;
    {
        // The inner block ends this guard before the log is closed further down, so the caller's
        // area is current again by then.
        const KeepCurrentArea keep(m_session);
        for (int attempt = 1;; ++attempt) {
            // Refreshing and selecting again on every attempt also takes in records another
            // program added since the last one.
            store::Table& t = fresh();
            const std::vector<qint64> records = within(t, from, to, 0);
            const Cleared going = counted(t, records);
            try {
                m_session.inOneUnit([&] {
                    for (const qint64 r : records) {
                        t.go(r);
                        t.deleteRecord();
                    }
                });
                // The result is set only once the deletion has gone through.
                c = going;
                break;
            } catch (const store::StoreError& e) {
                if (e.code() != store::StoreError::ChangedElsewhere || attempt == kAttempts)
                    throw;
            }
            QThread::msleep(5);
        }
    }
    // With nothing deleted there is nothing to pack, and while a larger unit of work is still
    // running the table must stay open. The deleted records then remain in the file, where
    // within() skips them.
    if (c.pieces == 0 || m_session.inWork())
        return c;
    // The cleared records leave the file only where no other program reads it: packing renames a
    // new file over the old, which a program holding the old one open would never see.
    m_session.close(tableName());
    try {
        const std::unique_ptr<store::Table> alone =
            store::Table::open(m_session.tablePath(tableName()), store::Table::Access::Exclusive);
        alone->pack();
    } catch (const store::StoreError& e) {
        // Another program has the log open: the records stay marked as deleted, and the clearing
        // still counts as done.
        if (e.code() != store::StoreError::FileInUse)
            throw;
    }
    return c;
}

} // namespace vornella::run
