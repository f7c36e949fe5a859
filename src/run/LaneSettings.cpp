/*
 * Keeps each lane's workout, pace and fit, and the practice times, in the LANEPACE table between
 * the setup and the screens that read them. read() and write() both go through openShared(), which
 * checks the table before it is used and returns null for one it had to set aside. read() then
 * returns default settings, while write() creates a new table. Both close the table when their
 * work is done. Times cross the text boundary through storedTime() and readStoredTime(), which
 * must stay in agreement.
 */
#include "LaneSettings.h"

#include "core/Dialogs.h"
#include "LaneFiles.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <QDir>
#include <QFileInfo>

namespace vornella::run {

const QString LaneSettings::table = QStringLiteral("LANEPACE");

namespace {

store::Structure structure()
{
    // This list serves twice: write() creates the table from it, and openShared() throws for a
    // table that lacks one of its fields. A field added here therefore makes existing tables fail
    // that check. The five characters of the times just hold "17:30".
    return {{QStringLiteral("LANE"), 'N', 2, 0},       {QStringLiteral("WORKOUT"), 'C', 30, 0},
            {QStringLiteral("PACE"), 'C', 5, 0},       {QStringLiteral("FIT"), 'L', 1, 0},
            {QStringLiteral("PRAC_START"), 'C', 5, 0}, {QStringLiteral("PRAC_END"), 'C', 5, 0}};
}

// The table opened shared in a free work area; null, the coach told, when it cannot be read and
// was set aside.
store::Table* openShared(store::Session& session, core::Dialogs& dialogs)
{
    // The whole check stays inside the try, so that a failure in opening, in the fields or in a
    // record ends in the same handling.
    try {
        store::Table& t = session.GF(QStringLiteral("0"), LaneSettings::table, false);
        for (const store::FieldDef& f : structure())
            if (t.fieldIndex(f.name) < 0)
                throw store::StoreError(store::StoreError::CorruptTable,
                                        QStringLiteral("it has no field %1").arg(f.name), t.path());
        // Reads LANE in each record and drops the value: a record that cannot be read then throws
        // here, where the table can still be set aside, not halfway through read() or write().
        const int lane = t.field(QStringLiteral("LANE"));
        for (qint64 r = 1; r <= t.recordCount(); ++r)
            (void)t.value(r, lane);
        return &t;
    } catch (const store::StoreError& e) {
        // An empty problem marks an error that is not about an unreadable table. It goes on to the
        // caller and the table stays where it is.
        const QString problem = LaneFiles::unreadable(e);
        if (problem.isEmpty())
            throw;
        // Closed before setAside() deals with the table's file.
        session.close(LaneSettings::table);
        const QString aside = LaneFiles::setAside(session, LaneSettings::table, problem);
        dialogs.refuse(
            QStringLiteral("THE LANE SETTINGS %1 COULD NOT BE READ (%2). THEY WERE SET ASIDE AS %3; "
                           "EVERY LANE RUNS ITS WORKOUT AT THE WORKOUT'S OWN PACE UNTIL THE "
                           "SCOREBOARD IS SET UP AGAIN.")
                .arg(LaneSettings::table, problem, QDir::toNativeSeparators(aside)),
            QStringLiteral("LANE SETTINGS"));
        return nullptr;
    }
}

} // namespace

QString LaneSettings::storedTime(long long seconds)
{
    // Seconds below a whole minute are dropped. 63000 gives 1050 minutes, so "17:30"; 21600 gives
    // 360, so "6:00", the hour without a leading zero.
    const long long minutes = seconds / 60;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<long long> LaneSettings::readStoredTime(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // Asks for at least one character before the colon and two after it. "17:30" has its colon at
    // 2 and 5 - 2 = 3; "6:5" gives 2 and is refused. Blank text has no colon, so it reads as no
    // time.
    if (colon < 1 || t.size() - colon != 3)
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    const int hours = t.left(colon).toInt(&hoursOk);
    const int minutes = t.mid(colon + 1).toInt(&minutesOk);
    // "24:00" is refused: the last time accepted is "23:59", which gives 86340.
    if (!hoursOk || !minutesOk || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    return hours * 3600LL + minutes * 60LL;
}

QList<int> LaneSettings::lanesRunning(const QString& workout, int lastLane) const
{
    QList<int> running;
    const QString wanted = workout.trimmed();
    // The upper bound of 10 keeps the index inside the array whatever lastLane is. A blank name
    // finds no lane, although empty lanes hold a blank name too.
    for (int n = 1; n <= std::min(lastLane, 10); ++n)
        if (!wanted.isEmpty() && lanes.at(size_t(n)).workout == wanted)
            running.append(n);
    return running;
}

LaneSettings LaneSettings::read(store::Session& session, core::Dialogs& dialogs)
{
    LaneSettings settings;
    // A missing table is the normal state before the first setup, so it gives the defaults without
    // a message.
    if (!QFileInfo::exists(session.tablePath(table)))
        return settings;
    store::Table* t = openShared(session, dialogs);
    if (t == nullptr)
        return settings;
    const int lane = t->field(QStringLiteral("LANE"));
    const int workout = t->field(QStringLiteral("WORKOUT"));
    const int pace = t->field(QStringLiteral("PACE"));
    const int fit = t->field(QStringLiteral("FIT"));
    bool timesRead = false;
    // Sized 11 so that a lane number is its own index; entry 0 stays unused.
    std::array<bool, 11> seen{};
    for (qint64 r = 1; r <= t->recordCount(); ++r) {
        if (t->isDeleted(r))
            continue;
        // The times come from the first record not marked deleted, before its lane number is
        // looked at; write() puts the same times on every lane's record.
        if (!timesRead) {
            settings.start = readStoredTime(t->value(r, t->field(QStringLiteral("PRAC_START"))).toString());
            settings.end = readStoredTime(t->value(r, t->field(QStringLiteral("PRAC_END"))).toString());
            timesRead = true;
        }
        const long long n = qRound64(t->value(r, lane).toDouble());
        // A lane number outside 1 to 10 is passed over, and of two records for one lane the first
        // counts. write() picks its records by the same rule, so both use the same one.
        if (n < 1 || n > 10 || seen.at(size_t(n)))
            continue;
        seen.at(size_t(n)) = true;
        LaneSetting& s = settings.lanes.at(size_t(n));
        s.workout = t->value(r, workout).toString().trimmed();
        s.pace = t->value(r, pace).toString().trimmed();
        s.fit = t->value(r, fit).toBool();
    }
    session.close(table);
    return settings;
}

void LaneSettings::write(store::Session& session, int lastLane, core::Dialogs& dialogs) const
{
    const QString path = session.tablePath(table);
    // Null means the table is missing or was just set aside. Either way the path is free for a new
    // table, which is then opened shared like an existing one.
    store::Table* t = QFileInfo::exists(path) ? openShared(session, dialogs) : nullptr;
    if (t == nullptr) {
        store::Table::create(path, structure());
        t = &session.GF(QStringLiteral("0"), table, false);
    }
    // A time that is not set is written as empty text, which readStoredTime() turns back into no
    // value.
    const QString startText = start ? storedTime(*start) : QString();
    const QString endText = end ? storedTime(*end) : QString();
    try {
        session.inOneUnit([&] {
            // Record numbers start at 1, so 0 can stand for a lane that has no record yet.
            std::array<qint64, 11> records{};
            const int laneField = t->field(QStringLiteral("LANE"));
            for (qint64 r = 1; r <= t->recordCount(); ++r) {
                if (t->isDeleted(r))
                    continue;
                const long long n = qRound64(t->value(r, laneField).toDouble());
                if (n >= 1 && n <= 10 && records.at(size_t(n)) == 0)
                    records.at(size_t(n)) = r;
            }
            // All ten lanes get a record, even those past lastLane, because the practice times go
            // on each of them.
            for (int n = 1; n <= 10; ++n) {
                if (records.at(size_t(n)) == 0) {
                    t->appendRecord({{QStringLiteral("LANE"), n}});
                    // The appended record is the last one, so the count is its number.
                    records.at(size_t(n)) = t->recordCount();
                }
                t->go(records.at(size_t(n)));
                // With lastLane 6, lanes 7 to 10 keep their stored workout, pace and fit, yet
                // still take the new times below.
                if (n <= lastLane) {
                    const LaneSetting& s = lanes.at(size_t(n));
                    t->replace(QStringLiteral("WORKOUT"), s.workout);
                    t->replace(QStringLiteral("PACE"), s.pace);
                    t->replace(QStringLiteral("FIT"), s.fit);
                }
                t->replace(QStringLiteral("PRAC_START"), startText);
                t->replace(QStringLiteral("PRAC_END"), endText);
            }
        });
    } catch (...) {
        session.close(table);
        throw;
    }
    session.close(table);
}

} // namespace vornella::run
