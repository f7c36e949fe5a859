/*
 * Lists the set and workout libraries, changes many of their entries at once, and makes the
 * reports and message texts that go with this. A bulk change runs in two steps: it first looks up
 * the record numbers of all it will touch and sorts out what must be refused, and then
 * changeRecords writes the whole list in one unit of work. The two set changes return an Outcome,
 * whose refusals the message functions turn into one line a set. The set and workout libraries
 * share the session given to the constructor.
 */
#include "LibraryFunctions.h"

#include "store/Session.h"
#include "store/Table.h"
#include "TableFields.h"
#include "WorkoutPrint.h"

#include <QSet>

namespace vornella::library {

namespace {

using Dialogs = core::Dialogs;

// The sets of the refusals, one line each.
QString oneLineEach(const QList<LibraryFunctions::Refusal>& refused,
                    const std::function<QString(const LibraryFunctions::Refusal&)>& line)
{
    QStringList lines;
    for (const auto& r : refused)
        lines << line(r);
    return lines.join(QLatin1Char('\n'));
}

// Changes the records, all of them or none, in one unit of work.
void changeRecords(store::Session& session, store::Table& table, const QList<qint64>& records,
                   const std::function<void(store::Table&)>& change)
{
    // The filter is cleared before the test for an empty list, so a change with nothing to do
    // clears it too.
    table.clearFilter();
    if (records.isEmpty())
        return;
    // The record numbers were gathered before the first change and hold through the loop, since
    // deleted rows leave the files only in pack. Going by number also keeps the walk independent
    // of the field being changed, such as CATEGORY.
    session.inOneUnit([&] {
        for (qint64 recno : records) {
            table.go(recno);
            change(table);
        }
    });
}

} // namespace

LibraryFunctions::LibraryFunctions(store::Session& session)
    : m_session(session), m_sets(session), m_workouts(session)
{}

void LibraryFunctions::open()
{
    m_sets.open();
}

QList<LibraryFunctions::Set> LibraryFunctions::sets()
{
    QList<Set> out;
    const LibraryListing listing = LibraryListing::sets(m_sets.setTable());
    out.reserve(listing.rows.size());
    for (const LibraryListing::Row& row : listing.rows)
        out.append({row.Name, row.Set, row.record});
    return out;
}

QList<LibraryFunctions::Workout> LibraryFunctions::workouts()
{
    QList<Workout> out;
    const LibraryListing listing = LibraryListing::workouts(m_workouts.workoutTable());
    // The listing holds every row of a workout, its rows together: the first stands for it.
    for (const LibraryListing::Row& row : listing.rows)
        if (out.isEmpty() || out.constLast().name != row.Name)
            out.append({row.Name, row.work_dist, row.record});
    return out;
}

QStringList LibraryFunctions::categories()
{
    return m_sets.categories();
}

LibraryFunctions::Outcome LibraryFunctions::deleteSets(const QList<Set>& chosen)
{
    Outcome outcome;
    QList<qint64> records;
    for (const Set& set : chosen) {
        // The question is asked by name alone, so a set is also kept when the workout was made
        // with its namesake from another category. The workout found becomes the refusal's reason.
        const QString workout = m_sets.workoutUsing(set.name);
        if (!workout.isEmpty()) {
            outcome.refused.append({set, workout});
            continue;
        }
        records << m_sets.records(set.category, set.name);
        outcome.done.append(set);
    }
    // One call for all the chosen sets: if it throws, no outcome reaches the caller, so sets
    // already noted as done are not reported as deleted.
    changeRecords(m_session, m_sets.setTable(), records, [](store::Table& table) { table.deleteRecord(); });
    return outcome;
}

void LibraryFunctions::deleteWorkouts(const QStringList& names)
{
    QList<qint64> records;
    for (const QString& name : names)
        records << m_workouts.records(name);
    changeRecords(m_session, m_workouts.workoutTable(), records,
                  [](store::Table& table) { table.deleteRecord(); });
}

int LibraryFunctions::categoryWidth()
{
    // The width is asked of the table's own field, so the check follows the file and no number is
    // repeated here.
    return width(m_sets.setTable(), QStringLiteral("CATEGORY"));
}

bool LibraryFunctions::categoryFits(const QString& category)
{
    return category.trimmed().size() <= categoryWidth();
}

QString LibraryFunctions::categoryRefusal(const QString& category)
{
    return m_sets.textRefusal(QStringLiteral("the category"), category);
}

LibraryFunctions::Outcome LibraryFunctions::changeCategory(const QList<Set>& chosen, const QString& category)
{
    Outcome outcome;
    const QString target = category.trimmed();
    // A category that cannot be stored refuses every chosen set, even one that is already there,
    // and returns before a record is looked up. The refusals then carry the category as their
    // reason, as those for a taken name do.
    if (!categoryFits(target) || !categoryRefusal(target).isEmpty()) {
        for (const Set& set : chosen)
            outcome.refused.append({set, target});
        return outcome;
    }
    // Two sets of one name in one category would read as one set: a set moves only where its name
    // is free, also of the sets this change has already moved there.
    QSet<QString> namesThere;
    QList<qint64> records;
    for (const Set& set : chosen) {
        // This test has to come before the search for the name: a set already in the category
        // would find itself there and be refused. It counts as done, with nothing to write.
        if (trimmedRight(set.category) == target) {
            outcome.done.append(set);
            continue;
        }
        // Nothing is written until the loop has ended, so the table does not yet show the sets
        // moved by this call; namesThere stands in for them. If FAST is chosen from both A and B
        // for category C, the first is moved and the second refused.
        if (namesThere.contains(set.name) || !m_sets.records(target, set.name).isEmpty()) {
            outcome.refused.append({set, target});
            continue;
        }
        // A set whose rows are no longer found appears in neither list of the outcome, and its
        // name is not held as taken.
        const QList<qint64> rows = m_sets.records(set.category, set.name);
        if (rows.isEmpty())
            continue; // gone meanwhile
        namesThere.insert(set.name);
        records << rows;
        outcome.done.append(set);
    }
    changeRecords(m_session, m_sets.setTable(), records,
                  [&target](store::Table& table) { table.replace(QStringLiteral("CATEGORY"), target); });
    return outcome;
}

QStringList LibraryFunctions::setDisplay(const Set& set)
{
    const SetLibrary::StoredSet stored = m_sets.read(set.category, set.name);
    // A set that is gone gives an empty list, without even the repeats line.
    if (!stored.exists())
        return {};
    QStringList lines{QString::number(stored.setRepeats) + QStringLiteral(" X")};
    // Rests and pauses are written in the same form as swims, with their repeats and distance.
    for (const IntervalRow& row : stored.rows)
        lines << QStringLiteral("   ") + QString::number(row.repeats()) + QStringLiteral(" x ") +
                     QString::number(row.distance()) + QLatin1Char(' ') + row.stroke() +
                     QStringLiteral(" @ ") + row.displayTime();
    lines << QStringLiteral("Total: ") + QString::number(stored.setDistance) + QLatin1Char(' ') +
                 m_workouts.measure();
    return lines;
}

QStringList LibraryFunctions::workoutDisplay(const QString& name)
{
    QStringList lines;
    // One line for each row of the workout, so a set it names twice is shown twice, in the
    // workout's order.
    for (const WorkoutRow& row : m_workouts.read(name).rows)
        lines << row.set;
    return lines;
}

Report LibraryFunctions::setReport(const QList<Set>& chosen)
{
    // An empty choice means the whole library, listed at this moment. The report is given only
    // categories and names, not record numbers.
    const QList<Set> all = chosen.isEmpty() ? sets() : chosen;
    QList<QPair<QString, QString>> names;
    names.reserve(all.size());
    for (const Set& set : all)
        names.append({set.category, set.name});
    return Report::sets(m_sets, names, m_workouts.measure());
}

Report LibraryFunctions::workoutReport(const QString& name)
{
    return Report::workout(WorkoutPrint::prntwork(m_workouts.workoutTable(), m_workouts.setTable(), name,
                                                  QString(), QString(), 1),
                           m_workouts.measure());
}

Report LibraryFunctions::libraryReport(LibraryListing::Which which)
{
    return Report::library(which == LibraryListing::Which::Sets
                               ? LibraryListing::sets(m_sets.setTable())
                               : LibraryListing::workouts(m_workouts.workoutTable()),
                           m_workouts.measure());
}

void LibraryFunctions::pack(const void* holder)
{
    // Record numbers taken before a pack may point to other rows after it, so a firstRecord held
    // from sets or workouts must be read again. Both tables are packed for the same holder.
    m_sets.pack(holder);
    m_session.packUnclaimed(QStringLiteral("WORKOUT"), holder);
}

Dialogs::Message LibraryFunctions::confirmDeleteSets()
{
    return {QStringLiteral("ARE YOU SURE YOU WANT TO DELETE THE SELECTED SETS?"),
            QStringLiteral("DELETING MULTIPLE SETS"), Dialogs::Icon::Stop, Dialogs::Buttons::YesNo,
            Dialogs::Answer::No};
}

Dialogs::Message LibraryFunctions::noCategoryChosen()
{
    return Dialogs::refusal(
        QStringLiteral(
            "CHOOSE A CATEGORY FROM THE LIST, OR CHOOSE NEW CATEGORY AND TYPE ITS NAME. NO SET WAS MOVED."),
        QStringLiteral("CATEGORY NOT CHANGED"));
}

Dialogs::Message LibraryFunctions::confirmDeleteWorkouts()
{
    return {QStringLiteral("ARE YOU SURE YOU WANT TO DELETE THE SELECTED WORKOUTS?"),
            QStringLiteral("DELETING MULTIPLE WORKOUTS"), Dialogs::Icon::Stop, Dialogs::Buttons::YesNo,
            Dialogs::Answer::No};
}

Dialogs::Message LibraryFunctions::setsUsed(const QList<Refusal>& refused)
{
    return {oneLineEach(refused,
                        [](const Refusal& r) {
                            // The name is cut on the right, as stored names may carry trailing
                            // blanks. The reason is not shown, although the refusal holds the
                            // workout's name.
                            return trimmedRight(r.set.name) +
                                   QStringLiteral(" cannot be deleted because it is used in a workout");
                        }),
            QStringLiteral("SET IS USED"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

// The text explains each refusal by a taken name. changeCategory returns the same kind of refusal
// for a category that is too long or cannot be stored, so those cases are to be told apart with
// categoryFits and categoryRefusal and shown by categoryTooLong or categoryRefused.
Dialogs::Message LibraryFunctions::setsNotMoved(const QList<Refusal>& refused, const QString& category)
{
    // Sets may lie in the empty category; without a word for it the line would have a gap where
    // the category stands.
    const QString shown = category.trimmed().isEmpty() ? QStringLiteral("(NO CATEGORY)") : category.trimmed();
    return {oneLineEach(refused,
                        [&shown](const Refusal& r) {
                            return trimmedRight(r.set.name) + QStringLiteral(" was not moved: category ") +
                                   shown + QStringLiteral(" already has a set of that name");
                        }),
            QStringLiteral("CATEGORY NOT CHANGED"), Dialogs::Icon::Stop, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

Dialogs::Message LibraryFunctions::categoryRefused(const QString& refusal)
{
    // The refusal is worded to stand inside a sentence, so its first letter is made a capital
    // here. It must not be empty, or the message would begin with the full stop.
    return {refusal.left(1).toUpper() + refusal.mid(1) + QStringLiteral(". NO SET WAS MOVED."),
            QStringLiteral("CATEGORY NOT CHANGED"), Dialogs::Icon::Stop, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

Dialogs::Message LibraryFunctions::categoryTooLong(int width)
{
    return {QStringLiteral("A CATEGORY NAME HAS AT MOST %1 CHARACTERS. NO SET WAS MOVED.").arg(width),
            QStringLiteral("CATEGORY NOT CHANGED"), Dialogs::Icon::Stop, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

} // namespace vornella::library
