/*
 * Lists the library's sets and workouts and copies a chosen part of them into two scratch tables
 * that are then archived. The lists and the selection rule feed a Choice; buildScratch turns that
 * into EXSET and EXWORK, and writeArchive packs those files, so it has to come after buildScratch.
 * The methods share the session's open SET and WORKOUT tables and set filter and order for
 * themselves, so no caller should count on either surviving a call. Names are compared with
 * trailing blanks removed.
 */
#include "LibraryExport.h"

#include "library/TableFields.h"
#include "store/Session.h"
#include "store/Table.h"
#include "TableCopy.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace vornella::exchange {

namespace {

const QString kSet = QStringLiteral("SET");
const QString kWorkout = QStringLiteral("WORKOUT");
const QString kExset = QStringLiteral("EXSET");
const QString kExwork = QStringLiteral("EXWORK");

} // namespace

LibraryExport::LibraryExport(store::Session& session) : m_session(session) {}

QString LibraryExport::exsetPath() const
{
    return m_session.tablePath(kExset);
}

QString LibraryExport::exworkPath() const
{
    return m_session.tablePath(kExwork);
}

// The catname order puts records of one category and name next to each other, so comparing with
// the last entry is enough to drop repeats. Rows FREE/A, FREE/A, KICK/A give two entries. Under
// another order the same set could appear twice.
QList<LibraryExport::SetEntry> LibraryExport::sets()
{
    store::Table& set = m_session.GF(QStringLiteral("0"), kSet, true);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const int category = set.field(QStringLiteral("CATEGORY"));
    const int name = set.field(QStringLiteral("NAME"));
    QList<SetEntry> out;
    for (qint64 r : set.visibleRecords()) {
        SetEntry e{library::trimmedRight(set.value(r, category).toString()),
                   library::trimmedRight(set.value(r, name).toString())};
        if (out.isEmpty() || !(out.last() == e))
            out.append(e);
    }
    return out;
}

// Works like sets(): the order groups the rows of a workout, and the rows after the first are
// skipped. The distance therefore comes from the first row met, rounded to a whole number.
QList<LibraryExport::WorkoutEntry> LibraryExport::workouts()
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const int name = workout.field(QStringLiteral("NAME"));
    const int distance = workout.field(QStringLiteral("WORK_DIST"));
    QList<WorkoutEntry> out;
    for (qint64 r : workout.visibleRecords()) {
        const QString n = library::trimmedRight(workout.value(r, name).toString());
        if (!out.isEmpty() && out.last().name == n)
            continue;
        out.append({n, qRound64(workout.value(r, distance).toDouble())});
    }
    return out;
}

// An empty order means table order, which is the order of the sets within the workout. Names must
// match in case; an unknown workout gives an empty list.
QStringList LibraryExport::setsOf(const QString& workoutName)
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QString());
    const int name = workout.field(QStringLiteral("NAME"));
    const int set = workout.field(QStringLiteral("SET"));
    const QString wanted = library::trimmedRight(workoutName);
    QStringList out;
    for (qint64 r : workout.visibleRecords())
        if (library::trimmedRight(workout.value(r, name).toString()) == wanted)
            out << library::trimmedRight(workout.value(r, set).toString());
    return out;
}

// Goes through the workout table once to gather the set names that the wanted workouts use, then
// returns the positions in setRows that carry one of them. With rows FREE/A, FREE/B, KICK/A and a
// workout that uses A, the result is 0 and 2.
QList<int> LibraryExport::rowsSelectedBy(const QList<SetEntry>& setRows, const QStringList& workoutNames)
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QString());
    const int name = workout.field(QStringLiteral("NAME"));
    const int set = workout.field(QStringLiteral("SET"));
    QSet<QString> wanted;
    for (const QString& w : workoutNames)
        wanted.insert(library::trimmedRight(w));
    QSet<QString> named;
    for (qint64 r : workout.visibleRecords())
        if (wanted.contains(library::trimmedRight(workout.value(r, name).toString())))
            named.insert(library::trimmedRight(workout.value(r, set).toString()));
    QList<int> out;
    for (int i = 0; i < setRows.size(); ++i)
        if (named.contains(setRows.at(i).name))
            out.append(i);
    return out;
}

// Takes both lists as they are, so each set and workout enters the choice once, as buildScratch
// needs.
LibraryExport::Choice LibraryExport::everything()
{
    Choice all;
    all.sets = sets();
    for (const WorkoutEntry& w : workouts())
        all.workouts << w.name;
    return all;
}

// Entries are copied as often as they are listed, so the choice should name each set and workout
// once. Workouts go first because their rows tell which further sets are needed.
LibraryExport::Built LibraryExport::buildScratch(const Choice& choice)
{
    store::Table& set = m_session.GF(QStringLiteral("0"), kSet, true);
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    set.clearFilter();
    workout.clearFilter();
    // The scratch tables may still be open from an earlier export, and their files are about to be
    // made anew.
    m_session.close(kExset);
    m_session.close(kExwork);

    // The records of each name, in table order, found in one pass of each library table.
    QHash<QString, QList<qint64>> workoutRecords;
    {
        workout.setOrder(QString());
        const int name = workout.field(QStringLiteral("NAME"));
        for (qint64 r : workout.visibleRecords())
            workoutRecords[library::trimmedRight(workout.value(r, name).toString())].append(r);
    }
    QHash<QString, QList<qint64>> setRecords; // by name, any category
    {
        set.setOrder(QString());
        const int name = set.field(QStringLiteral("NAME"));
        for (qint64 r : set.visibleRecords())
            setRecords[library::trimmedRight(set.value(r, name).toString())].append(r);
    }
    const int setCategory = set.field(QStringLiteral("CATEGORY"));

    workout.copyStructureTo(exworkPath());
    set.copyStructureTo(exsetPath());
    Built built;
    // All the appends to both tables run as one unit of the session.
    m_session.inOneUnit([&] {
        store::Table& exwork = m_session.GF(QStringLiteral("0"), kExwork, true);
        const TableCopy fromWorkout(workout, exwork);
        QSet<QString> setNamesNeeded;
        QStringList neededInOrder;
        const int exworkSet = exwork.field(QStringLiteral("SET"));
        for (const QString& w : choice.workouts)
            for (qint64 r : workoutRecords.value(library::trimmedRight(w))) {
                fromWorkout.append(r);
                // Without a record number, value reads the current record of EXWORK, which here is
                // the row just appended; this line must stay directly after the append.
                const QString s = library::trimmedRight(exwork.value(exworkSet).toString());
                if (!setNamesNeeded.contains(s)) {
                    setNamesNeeded.insert(s);
                    neededInOrder << s;
                }
            }
        built.workoutRecords = exwork.recordCount();

        store::Table& exset = m_session.GF(QStringLiteral("0"), kExset, true);
        const TableCopy fromSet(set, exset);
        QSet<QString> present;
        for (const SetEntry& e : choice.sets) {
            const QString name = library::trimmedRight(e.name);
            const QString category = library::trimmedRight(e.category);
            // The list found by name covers every category, so the category is checked per record.
            // The name counts as present only if a record was really copied; otherwise a workout
            // can still bring it in below.
            bool any = false;
            for (qint64 r : setRecords.value(name))
                if (library::trimmedRight(set.value(r, setCategory).toString()) == category) {
                    fromSet.append(r);
                    any = true;
                }
            if (any)
                present.insert(name);
        }
        // A set that a chosen workout names goes along, in every category that holds its name.
        for (const QString& s : neededInOrder) {
            // Presence goes by name alone: once FREE/A was chosen, a workout that uses A does not
            // add KICK/A.
            if (present.contains(s))
                continue;
            for (qint64 r : setRecords.value(s))
                fromSet.append(r);
            present.insert(s);
        }
        built.setRecords = exset.recordCount();
    });
    m_session.close(kExset);
    m_session.close(kExwork);
    return built;
}

// Builds nothing itself and packs the tables that buildScratch left in the data folder. Both are
// closed first so that the files can be read from disk.
ArchiveOutcome LibraryExport::writeArchive(const QString& exfile, const ArchiveProgress& progress)
{
    m_session.close(kExset);
    m_session.close(kExwork);
    return writeExportArchive(exfile, m_session.mainDir(), m_session.dataDir(),
                              {QFileInfo(exsetPath()).fileName(), QFileInfo(exworkPath()).fileName()},
                              progress);
}

} // namespace vornella::exchange
