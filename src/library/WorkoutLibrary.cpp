/*
 * Reads and changes workouts stored as runs of rows that share a name, each row repeating the
 * workout's totals. Most methods first gather record numbers through recordsOf, which clears the
 * filter and the order, and then visit or change those records by number. Changes run inside the
 * session's inOneUnit, after the checks that can turn them down. A row with an empty SET is a
 * placeholder: it holds the name while a workout is built, ends the list when read, and is reused
 * or deleted on saving. SET is only read here, for details, totals and whether a named set still
 * exists.
 */
#include "WorkoutLibrary.h"

#include "DistanceUnit.h"
#include "ExactComparison.h"
#include "SetRows.h"
#include "store/Session.h"
#include "store/Table.h"
#include "StoredText.h"
#include "TableFields.h"
#include "WorkoutTotals.h"

namespace vornella::library {

namespace {

const QString kWorkout = QStringLiteral("WORKOUT");
const QString kSet = QStringLiteral("SET");

} // namespace

WorkoutLibrary::WorkoutLibrary(store::Session& session) : m_session(session) {}

void WorkoutLibrary::open()
{
    m_session.GF(QStringLiteral("0"), kWorkout, true);
    m_session.GF(QStringLiteral("0"), kSet, true);
    m_session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
}

store::Table& WorkoutLibrary::workoutTable()
{
    return m_session.GF(QStringLiteral("0"), kWorkout, true);
}

store::Table& WorkoutLibrary::setTable()
{
    return m_session.GF(QStringLiteral("0"), kSet, true);
}

// Clears WORKOUT's filter and does not put it back, so a caller that needs the table filtered to a
// workout has to call filterTo afterwards. The same holds for copyNameClashes, which works on this
// list.
QStringList WorkoutLibrary::names()
{
    store::Table& workout = workoutTable();
    workout.clearFilter();
    // The unique name tag yields each workout once, in ascending order, without walking the rows of
    // every workout.
    workout.setOrder(QStringLiteral("uniqwork"));
    const int nameField = workout.field(QStringLiteral("NAME"));
    QStringList out;
    for (workout.goTop(); !workout.eof(); workout.skip())
        out << trimmedRight(workout.value(nameField).toString());
    workout.setOrder(QString());
    return out;
}

// Seeks the first row of the name in the workout order and collects record numbers until another
// name turns up, which relies on that order keeping equal names together. The table is left
// without filter or order and off the rows found, so callers go to each record themselves.
QList<qint64> WorkoutLibrary::recordsOf(store::Table& workout, const QString& name)
{
    ExactComparison exact(workout);
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const QString wanted = trimmedRight(name);
    const int nameField = workout.field(QStringLiteral("NAME"));
    QList<qint64> out;
    // A blank name never reaches the seek and gives an empty list, so that saving, copying or
    // removing under it touches no stored row.
    for (bool found = !wanted.isEmpty() && workout.seek(wanted); found && !workout.eof(); workout.skip()) {
        if (trimmedRight(workout.value(nameField).toString()) != wanted)
            break;
        out << workout.recno();
    }
    workout.setOrder(QString());
    return out;
}

void WorkoutLibrary::filterTo(const QString& name)
{
    store::Table& workout = workoutTable();
    workout.setOrder(QString());
    workout.setFilter(holdingTexts(workout, {{QStringLiteral("NAME"), name}}));
    // Setting a filter does not by itself move to a row that passes it, hence the step to the top.
    workout.goTop();
}

// Gathers the records, then visits each by number. An unknown name gives firstRecord 0 and no
// rows, while a workout that has only a placeholder exists but has an empty list.
WorkoutLibrary::StoredWorkout WorkoutLibrary::read(const QString& name)
{
    store::Table& workout = workoutTable();
    StoredWorkout w;
    w.name = trimmedRight(name);
    const QList<qint64> records = recordsOf(workout, name);
    int id = 0;
    for (qint64 recno : records) {
        workout.go(recno);
        // Record numbers start at 1, so 0 means no row has been seen yet. The totals are taken
        // before the placeholder test, so they come from the first record even when its SET is
        // empty.
        if (w.firstRecord == 0) {
            w.firstRecord = recno;
            w.distance = qRound64(workout.number(QStringLiteral("WORK_DIST")));
            w.seconds = qRound64(workout.number(QStringLiteral("WORK_LNGTH")));
        }
        const QString set = trimmedRight(workout.text(QStringLiteral("SET")));
        // A placeholder ends the list: what follows it was never accepted.
        if (set.isEmpty())
            break;
        w.rows << WorkoutRow{++id, set, qRound64(workout.number(QStringLiteral("SET_DIST"))),
                             qRound64(workout.number(QStringLiteral("SET_LENGTH")))};
    }
    // Has to come last, since recordsOf has cleared the filter.
    filterTo(name);
    return w;
}

// The first test that applies decides: blank, the workout's own name, characters the table cannot
// hold, then a name in use. The comparison minds case, so renaming Sprint to SPRINT is not taken
// as keeping the name and goes through the later tests.
WorkoutLibrary::NameCheck WorkoutLibrary::checkName(const QString& typed, const QString& ownName)
{
    NameCheck check;
    check.name = typed.trimmed();
    if (check.name.isEmpty()) {
        check.result = NameCheck::Blank;
        return check;
    }
    if (!ownName.trimmed().isEmpty() && trimmedRight(ownName) == check.name)
        return check;
    store::Table& workout = workoutTable();
    check.refusal = StoredText::refusal(QStringLiteral("the workout name"), check.name, workout);
    if (!check.refusal.isEmpty())
        check.result = NameCheck::Refused;
    else if (!recordsOf(workout, check.name).isEmpty())
        check.result = NameCheck::Used;
    return check;
}

// Only NAME is filled in, and the empty SET is what marks the row as a placeholder. The number
// returned is that of the record the table stands on after the append; a later pack can make it
// stale, which saveNew allows for.
qint64 WorkoutLibrary::addPlaceholder(const QString& name)
{
    store::Table& workout = workoutTable();
    workout.clearFilter();
    workout.setOrder(QString());
    m_session.inOneUnit([&] { workout.appendRecord({{QStringLiteral("NAME"), name.trimmed()}}); });
    return workout.recno();
}

void WorkoutLibrary::dropPlaceholder(const QString& name)
{
    store::Table& workout = workoutTable();
    const QList<qint64> records = recordsOf(workout, name);
    m_session.inOneUnit([&] {
        for (qint64 recno : records) {
            workout.go(recno);
            // Rows that name a set stay, so cancelling cannot take away a stored workout of the
            // same name.
            if (trimmedRight(workout.text(QStringLiteral("SET"))).isEmpty())
                workout.deleteRecord();
        }
    });
}

bool WorkoutLibrary::storable(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows)
{
    // The sets' names come from SET, whose code page may differ from a foreign WORKOUT's.
    bool ok = StoredText::firstRefused(name.trimmed(), workout.codePage()) < 0;
    for (const WorkoutRow& row : rows)
        ok = ok && StoredText::firstRefused(row.set.trimmed(), workout.codePage()) < 0;
    return ok;
}

// The totals are checked as well as each row's own figures, because appendRows writes them into
// every row: sets that fit one by one can still add up to more digits than WORK_DIST or WORK_LNGTH
// has.
bool WorkoutLibrary::fits(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows)
{
    const WorkoutTotals totals = WorkoutTotals::lencalc(rows);
    bool ok = name.trimmed().size() <= width(workout, QStringLiteral("NAME")) &&
              fitsNumber(workout, QStringLiteral("WORK_DIST"), totals.distance) &&
              fitsNumber(workout, QStringLiteral("WORK_LNGTH"), totals.seconds);
    for (const WorkoutRow& row : rows)
        ok = ok && row.set.trimmed().size() <= width(workout, QStringLiteral("SET")) &&
             fitsNumber(workout, QStringLiteral("SET_DIST"), row.distance) &&
             fitsNumber(workout, QStringLiteral("SET_LENGTH"), row.seconds);
    return ok;
}

// Writes the rows in list order, each with the totals of the whole list. With reuseRecord 12 and
// three rows, the first overwrites record 12 and the other two are appended; with 0 all three are
// appended. It opens no unit of work itself, so callers wrap it in one, together with their
// deletions.
void WorkoutLibrary::appendRows(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows,
                                qint64 reuseRecord)
{
    const WorkoutTotals totals = WorkoutTotals::lencalc(rows);
    for (const WorkoutRow& row : rows) {
        const QList<QPair<QString, QVariant>> values{
            {QStringLiteral("NAME"), name.trimmed()},       {QStringLiteral("SET"), row.set.trimmed()},
            {QStringLiteral("SET_DIST"), row.distance},     {QStringLiteral("SET_LENGTH"), row.seconds},
            {QStringLiteral("WORK_DIST"), totals.distance}, {QStringLiteral("WORK_LNGTH"), totals.seconds}};
        if (reuseRecord != 0) {
            workout.go(reuseRecord);
            for (const auto& [field, value] : values)
                workout.replace(field, value);
            // Only the first row may take the placeholder; without this each row would overwrite
            // the one before.
            reuseRecord = 0;
        } else {
            workout.appendRecord(values);
        }
    }
}

// All checks come before the unit of work, so any result but Saved leaves the table's rows as they
// were. A row of this name that already has a set means a finished workout, and the save stops
// with NameUsed.
WorkoutLibrary::SaveResult WorkoutLibrary::saveNew(const QString& name, qint64 placeholderRecord,
                                                   const QList<WorkoutRow>& rows)
{
    if (rows.isEmpty())
        return SaveResult::NoRows;
    store::Table& workout = workoutTable();
    if (!storable(workout, name, rows))
        return SaveResult::TextRefused;
    if (!fits(workout, name, rows))
        return SaveResult::TooLarge;
    if (!missingSets(rows).isEmpty())
        return SaveResult::SetGone;
    // A placeholder of the name takes the first row: the one made for this build where it still
    // stands, else any other, since a re-index packs the table and moves it. A placeholder left
    // standing before the rows would end the workout there when it is read, so the others go.
    QList<qint64> placeholders;
    for (qint64 recno : recordsOf(workout, name)) {
        workout.go(recno);
        if (!trimmedRight(workout.text(QStringLiteral("SET"))).isEmpty())
            return SaveResult::NameUsed;
        placeholders << recno;
    }
    // With placeholders 7 and 9, a placeholderRecord of 9 reuses 9 and deletes 7; a stale 4 reuses
    // 7 and deletes 9. With none left, value(0) gives 0 and every row is appended.
    const qint64 reuse = placeholders.contains(placeholderRecord) ? placeholderRecord : placeholders.value(0);
    placeholders.removeOne(reuse);
    workout.clearFilter();
    m_session.inOneUnit([&] {
        deleteRecords(workout, placeholders);
        appendRows(workout, name, rows, reuse);
    });
    return SaveResult::Saved;
}

WorkoutLibrary::SaveResult WorkoutLibrary::saveEdit(const QString& oldName, const QString& newName,
                                                    const QList<WorkoutRow>& rows)
{
    store::Table& workout = workoutTable();
    // Goes before checkName, whose Refused would otherwise be reported as NameUsed.
    if (!storable(workout, newName, rows))
        return SaveResult::TextRefused;
    if (checkName(newName, oldName).result != NameCheck::Accepted)
        return SaveResult::NameUsed;
    if (!fits(workout, newName, rows))
        return SaveResult::TooLarge;
    if (!missingSets(rows).isEmpty())
        return SaveResult::SetGone;
    // Collected before anything is appended: when the name is unchanged, a later search would find
    // the new rows too and delete them with the old.
    const QList<qint64> old = recordsOf(workout, oldName);
    workout.clearFilter();
    m_session.inOneUnit([&] {
        deleteRecords(workout, old);
        appendRows(workout, newName, rows, 0);
    });
    return SaveResult::Saved;
}

// A prefix test, not equality: Mon clashes with Monday, and an empty text clashes as soon as there
// is one workout.
bool WorkoutLibrary::copyNameClashes(const QString& typed)
{
    const QString prefix = typed.trimmed();
    const QStringList all = names();
    return std::any_of(all.cbegin(), all.cend(), [&](const QString& n) { return n.startsWith(prefix); });
}

bool WorkoutLibrary::copy(const QString& from, const QString& to)
{
    // Only a refused name stops the copy here; whether the name is taken is asked through
    // copyNameClashes.
    if (checkName(to).result == NameCheck::Refused)
        return false;
    store::Table& workout = workoutTable();
    const QList<qint64> records = recordsOf(workout, from);
    // The values are all read before the first append, as appending moves the table off the source
    // rows.
    const QList<QList<QPair<QString, QVariant>>> copies = renamedCopies(workout, records, to.trimmed());
    workout.clearFilter();
    m_session.inOneUnit([&] {
        for (const auto& values : copies)
            workout.appendRecord(values);
    });
    return true;
}

void WorkoutLibrary::remove(const QString& name)
{
    store::Table& workout = workoutTable();
    const QList<qint64> records = recordsOf(workout, name);
    workout.clearFilter();
    m_session.inOneUnit([&] { deleteRecords(workout, records); });
}

QList<qint64> WorkoutLibrary::records(const QString& name)
{
    return recordsOf(workoutTable(), name);
}

// Looks through the whole table, so placeholders of every workout go, not just those of one name.
// They are deleted after the walk so that it is not disturbed, and before the pack so that it can
// drop them. Record numbers kept from earlier may point to other rows afterwards.
void WorkoutLibrary::leave(const void* holder)
{
    store::Table& workout = workoutTable();
    ExactComparison exact(workout);
    workout.clearFilter();
    workout.setOrder(QString());
    const int setField = workout.field(QStringLiteral("SET"));
    QList<qint64> placeholders;
    for (workout.goTop(); !workout.eof(); workout.skip())
        if (trimmedRight(workout.value(setField).toString()).isEmpty())
            placeholders << workout.recno();
    if (!placeholders.isEmpty())
        m_session.inOneUnit([&] { deleteRecords(workout, placeholders); });
    m_session.packUnclaimed(kWorkout, holder);
}

QString WorkoutLibrary::measure()
{
    return distanceUnit(m_session);
}

QStringList WorkoutLibrary::missingSets(const QList<WorkoutRow>& rows)
{
    // A workout finds its sets by name; a row whose set was deleted meanwhile (from the library
    // functions, say) would be stored naming nothing.
    store::Table& set = setTable();
    QStringList missing;
    // A missing set used in several rows is looked up and listed once.
    for (const WorkoutRow& row : rows)
        if (!missing.contains(row.set) && !SetRows::exists(set, row.set))
            missing << row.set;
    set.setOrder(QString());
    return missing;
}

// The totals are read from the set's first row. When no set answers, distance and seconds keep the
// values the caller gave them.
bool WorkoutLibrary::setTotals(const QString& setName, long long& distance, long long& seconds)
{
    store::Table& set = setTable();
    const QList<qint64> records = SetRows::named(set, setName);
    set.setOrder(QString());
    if (records.isEmpty())
        return false;
    set.go(records.first());
    distance = qRound64(set.number(QStringLiteral("SET_DIST")));
    seconds = qRound64(set.number(QStringLiteral("SET_LENGTH")));
    return true;
}

// A set with SET_REP 3, one row of 4 times 100 FREE at 1:30 and SET_DIST 1200 gives "3 X", "4 x
// 100 FREE @ 1:30" and "Total: 1200" followed by the unit. An unknown set gives an empty list.
QStringList WorkoutLibrary::setDetails(const QString& setName)
{
    const QString unit = measure();
    store::Table& set = setTable();
    const QList<qint64> records = SetRows::named(set, setName);
    QStringList lines;
    for (qint64 recno : records) {
        set.go(recno);
        if (lines.isEmpty())
            lines << QString::number(qRound64(set.number(QStringLiteral("SET_REP")))) + QStringLiteral(" X");
        lines << QString::number(qRound64(set.number(QStringLiteral("INT_REP")))) + QStringLiteral(" x ") +
                     QString::number(qRound64(set.number(QStringLiteral("DIST")))) + QLatin1Char(' ') +
                     set.text(QStringLiteral("STROKE")).trimmed() + QStringLiteral(" @ ") +
                     set.text(QStringLiteral("DISP_TIME")).trimmed();
    }
    if (!records.isEmpty()) {
        set.go(records.first());
        lines << QStringLiteral("Total: ") +
                     QString::number(qRound64(set.number(QStringLiteral("SET_DIST")))) + QLatin1Char(' ') +
                     unit;
    }
    set.setOrder(QString());
    return lines;
}

} // namespace vornella::library
