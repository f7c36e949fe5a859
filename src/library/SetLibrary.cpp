/*
 * Reads and edits the SET table, in which each interval of a set is a row and a set's rows share a
 * category and a name, and keeps the WORKOUT rows that name a set in step with it. The methods
 * work on tables fetched from the session and share their order, filter and position, so a method
 * picks the order it needs before it seeks. Edits first gather record numbers through an index and
 * then change the rows in one inOneUnit call. Saving makes its checks before the first write.
 * Reading, saving, copying and recategorizing end with the SET table filtered to the set in hand.
 */
#include "SetLibrary.h"

#include "core/TimeFormat.h"
#include "ExactComparison.h"
#include "SetRows.h"
#include "store/Session.h"
#include "store/Table.h"
#include "StoredText.h"
#include "TableFields.h"

#include <QSet>

namespace vornella::library {

namespace {

// These name the tables. WORKOUT also has a field called SET, holding the name of the set a row
// uses, and the code below spells that field out as its own literal.
const QString kSet = QStringLiteral("SET");
const QString kWorkout = QStringLiteral("WORKOUT");

} // namespace

SetLibrary::SetLibrary(store::Session& session) : m_session(session) {}

void SetLibrary::open()
{
    m_session.GF(QStringLiteral("0"), kWorkout, true);
    m_session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    m_session.GF(QStringLiteral("0"), kSet, true);
}

store::Table& SetLibrary::setTable()
{
    return m_session.GF(QStringLiteral("0"), kSet, true);
}

store::Table& SetLibrary::workoutTable()
{
    return m_session.GF(QStringLiteral("0"), kWorkout, true);
}

// The filter goes first, because one left by filterTo could hide the rows there are and make a
// full table look empty. The caller loses the set the table was placed on.
bool SetLibrary::isEmpty()
{
    store::Table& set = setTable();
    set.clearFilter();
    set.setOrder(QString());
    set.goTop();
    return set.eof();
}

// The uniqcat order is still selected on return. It shows one row for a category, so whatever
// walks the table next must select its own order.
QStringList SetLibrary::categories()
{
    store::Table& set = setTable();
    set.clearFilter();
    // The unique category tag yields each category once, in ascending order, without reading every
    // row of a category.
    set.setOrder(QStringLiteral("uniqcat"));
    QStringList out;
    for (set.goTop(); !set.eof(); set.skip())
        out << trimmedRight(set.text(QStringLiteral("CATEGORY")));
    return out;
}

QStringList SetLibrary::setNames(const QString& category)
{
    store::Table& set = setTable();
    ExactComparison exact(set);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const QString wanted = trimmedRight(category);
    QStringList out;
    // A prefix seek finds the first row of the category in the combined key; rows of longer
    // categories that share the prefix are passed over.
    set.setExact(false);
    if (!set.seek(wanted))
        return out;
    set.setExact(true);
    for (; !set.eof(); set.skip()) {
        const QString c = trimmedRight(set.text(QStringLiteral("CATEGORY")));
        // With FREE wanted, a row of FREE IM still begins with it and is passed over by the next
        // test, while a row of IM ends the walk.
        if (!c.startsWith(wanted))
            break;
        if (c != wanted)
            continue;
        const QString name = trimmedRight(set.text(QStringLiteral("NAME")));
        // The combined key keeps the rows of one set together, so comparing with the last name is
        // enough: a set of five rows adds its name once.
        if (out.isEmpty() || out.constLast() != name)
            out << name;
    }
    return out;
}

// Pads the category to its field width so that the name starts where the combined key has it: in a
// field of 10, FREE is followed by six blanks and then the name. A category wider than the field
// is cut for the key, but the comparison with its full text then fails and the list is empty. The
// table is left unfiltered in catname order, so a caller that wants the set filtered calls
// filterTo afterwards.
QList<qint64> SetLibrary::recordsOf(store::Table& set, const QString& category, const QString& name)
{
    ExactComparison exact(set);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const QString key =
        trimmedRight(category).leftJustified(width(set, QStringLiteral("CATEGORY")), QLatin1Char(' '), true) +
        trimmedRight(name);
    QList<qint64> out;
    // Rows of one key follow each other in record order.
    for (bool found = set.seek(key); found && !set.eof(); set.skip()) {
        if (trimmedRight(set.text(QStringLiteral("CATEGORY"))) != trimmedRight(category) ||
            trimmedRight(set.text(QStringLiteral("NAME"))) != trimmedRight(name))
            break;
        out << set.recno();
    }
    return out;
}

void SetLibrary::filterTo(const QString& category, const QString& name)
{
    store::Table& set = setTable();
    // value(0) is the first record number, or 0 when the set has no rows, which the overload below
    // takes as not found.
    filterTo(set, category, name, recordsOf(set, category, name).value(0));
}

// A firstRecord of 0 means that the set has no rows. The table is then sent one past its last
// record, so that it does not stay on a row of another set.
void SetLibrary::filterTo(store::Table& set, const QString& category, const QString& name, qint64 firstRecord)
{
    set.setOrder(QString());
    // The name first: it tells rows apart sooner than the category.
    set.setFilter(
        holdingTexts(set, {{QStringLiteral("NAME"), name}, {QStringLiteral("CATEGORY"), category}}));
    // Placed on the set's first row as its index found it rather than by walking the table to it.
    set.go(firstRecord == 0 ? set.recordCount() + 1 : firstRecord);
}

// Numbers the rows from 1 in record order. A set that is not in the library comes back with its
// category and name but no rows.
SetLibrary::StoredSet SetLibrary::read(const QString& category, const QString& name)
{
    store::Table& set = setTable();
    StoredSet s;
    s.category = trimmedRight(category);
    s.name = trimmedRight(name);
    const QList<qint64> records = recordsOf(set, category, name);
    int id = 0;
    for (qint64 recno : records) {
        set.go(recno);
        // The set's own figures are repeated on its rows, as save writes them, so the first row is
        // enough. The id is still 0 only on that row.
        if (id == 0) {
            s.setRepeats = qRound64(set.number(QStringLiteral("SET_REP")));
            s.setDistance = qRound64(set.number(QStringLiteral("SET_DIST")));
            s.setLength = qRound64(set.number(QStringLiteral("SET_LENGTH")));
            s.setLengthText = set.text(QStringLiteral("D_SETLEN")).trimmed();
        }
        s.rows << IntervalRow::fromRecord(++id, set);
    }
    filterTo(set, category, name, records.value(0));
    return s;
}

// Checks in order: blank, unchanged, not storable, used. The search for a used name covers all
// categories, because workouts refer to a set by name alone.
SetLibrary::NameCheck SetLibrary::checkName(const QString& typed, const QString& ownName)
{
    NameCheck check;
    check.name = typed.trimmed();
    if (check.name.isEmpty()) {
        check.result = NameCheck::Blank;
        return check;
    }
    // A set that keeps its name passes here. Without this the search below would find the set's
    // own rows and report the name as used.
    if (!ownName.trimmed().isEmpty() && check.name == trimmedRight(ownName))
        return check;
    store::Table& set = setTable();
    check.refusal = StoredText::refusal(QStringLiteral("the set name"), check.name, set);
    if (!check.refusal.isEmpty()) {
        check.result = NameCheck::Refused;
        return check;
    }
    ExactComparison exact(set);
    set.clearFilter();
    set.setOrder(QStringLiteral("setname"));
    for (bool found = set.seek(check.name); found && !set.eof(); set.skip()) {
        if (trimmedRight(set.text(QStringLiteral("NAME"))) != check.name)
            break;
        check.result = NameCheck::Used;
        check.usedInCategory = trimmedRight(set.text(QStringLiteral("CATEGORY"))).trimmed();
        return check;
    }
    return check;
}

// Where several categories hold a set of this name, the first record that SetRows::named gives
// decides which one answers to it. The result is empty when no set has the name.
QString SetLibrary::answeringCategory(const QString& name)
{
    store::Table& set = setTable();
    const QList<qint64> records = SetRows::named(set, name);
    if (records.isEmpty())
        return QString();
    set.go(records.first());
    return trimmedRight(set.text(QStringLiteral("CATEGORY")));
}

// Walks the rows in name order and closes a group when the name changes. With A in FREE, A in KICK
// and B in FREE, the result is A with FREE and KICK; B has one category and is left out.
QList<QPair<QString, QStringList>> SetLibrary::sharedNames()
{
    store::Table& set = setTable();
    ExactComparison exact(set);
    set.clearFilter();
    set.setOrder(QStringLiteral("setname"));
    QList<QPair<QString, QStringList>> out;
    QString name;
    QStringList categories;
    auto flush = [&] {
        if (categories.size() > 1) {
            categories.sort();
            out.append({name, categories});
        }
    };
    for (set.goTop(); !set.eof(); set.skip()) {
        const QString n = trimmedRight(set.text(QStringLiteral("NAME")));
        const QString c = trimmedRight(set.text(QStringLiteral("CATEGORY")));
        if (n != name) {
            flush();
            name = n;
            categories.clear();
        }
        // Rows of one name need not come grouped by category, so the whole list is searched and
        // not just its last entry.
        if (!categories.contains(c))
            categories << c;
    }
    // No change of name follows the last group, so it has to be closed here.
    flush();
    set.setOrder(QString());
    return out;
}

// Leaves the workout table unfiltered in workset order. Callers get a finished list, so they can
// change the order or the SET field while they go through it.
QList<qint64> SetLibrary::workoutRecordsNaming(store::Table& workout, const QString& setName)
{
    ExactComparison exact(workout);
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workset"));
    QList<qint64> out;
    for (bool found = workout.seek(trimmedRight(setName)); found && !workout.eof(); workout.skip()) {
        if (trimmedRight(workout.text(QStringLiteral("SET"))) != trimmedRight(setName))
            break;
        out << workout.recno();
    }
    return out;
}

// Works out ahead of any write what the workouts' totals would become, with the new figures in
// place of the stored ones wherever a row names the set. If a workout holds A at 400, B at 600 and
// A again, and A becomes 500, the distance tested is 500 + 600 + 500 = 1600. Each workout is
// tested once, however often it uses the set.
bool SetLibrary::workoutsFit(store::Table& workout, const QString& name, long long setDistance,
                             long long setLength)
{
    QSet<QString> names;
    for (qint64 recno : workoutRecordsNaming(workout, name)) {
        workout.go(recno);
        names.insert(trimmedRight(workout.text(QStringLiteral("NAME"))));
    }
    ExactComparison exact(workout);
    workout.setOrder(QStringLiteral("workout"));
    for (const QString& w : names) {
        long long distance = 0;
        long long length = 0;
        for (bool found = workout.seek(w); found && !workout.eof(); workout.skip()) {
            if (trimmedRight(workout.text(QStringLiteral("NAME"))) != w)
                break;
            const bool holdsSet = trimmedRight(workout.text(QStringLiteral("SET"))) == trimmedRight(name);
            distance += holdsSet ? setDistance : qRound64(workout.number(QStringLiteral("SET_DIST")));
            length += holdsSet ? setLength : qRound64(workout.number(QStringLiteral("SET_LENGTH")));
        }
        if (!fitsNumber(workout, QStringLiteral("WORK_DIST"), distance) ||
            !fitsNumber(workout, QStringLiteral("WORK_LNGTH"), length))
            return false;
    }
    workout.setOrder(QString());
    return true;
}

// Gives the set's new totals to the workout rows that name it, then adds up each workout touched
// and writes the sums on all its rows. Rows are found by the set's present name, so a rename must
// reach the workout table first.
void SetLibrary::workchk(store::Table& workout, const QString& name, long long setDistance,
                         long long setLength)
{
    ExactComparison exact(workout);
    const QList<qint64> rows = workoutRecordsNaming(workout, name);
    for (qint64 recno : rows) {
        workout.go(recno);
        // A row that already has both figures is skipped, and its workout is not added up again on
        // its account.
        if (qRound64(workout.number(QStringLiteral("SET_DIST"))) == setDistance &&
            qRound64(workout.number(QStringLiteral("SET_LENGTH"))) == setLength)
            continue;
        workout.replace(QStringLiteral("SET_DIST"), setDistance);
        workout.replace(QStringLiteral("SET_LENGTH"), setLength);
        const QString workoutName = trimmedRight(workout.text(QStringLiteral("NAME")));
        workout.setOrder(QStringLiteral("workout"));
        QList<qint64> members;
        // The sums are taken from the stored rows, so a workout that uses the set twice comes
        // right on the second pass. When A goes from 400 to 500 and stands there twice, the first
        // pass sums 500 + 400 = 900, and the second, with both rows changed, writes 1000.
        long long distance = 0;
        long long length = 0;
        for (bool found = workout.seek(workoutName); found && !workout.eof(); workout.skip()) {
            if (trimmedRight(workout.text(QStringLiteral("NAME"))) != workoutName)
                break;
            members << workout.recno();
            distance += qRound64(workout.number(QStringLiteral("SET_DIST")));
            length += qRound64(workout.number(QStringLiteral("SET_LENGTH")));
        }
        for (qint64 member : members) {
            workout.go(member);
            workout.replace(QStringLiteral("WORK_DIST"), distance);
            workout.replace(QStringLiteral("WORK_LNGTH"), length);
        }
    }
    workout.clearFilter();
    workout.setOrder(QString());
}

QString SetLibrary::textRefusal(const QString& what, const QString& text)
{
    return StoredText::refusal(what, text.trimmed(), setTable());
}

// Returns the first refusal met, category before name before the rows in order, or an empty text
// when the table can hold them all.
QString SetLibrary::textRefusal(const Draft& draft)
{
    QString why = textRefusal(QStringLiteral("the category"), draft.category);
    if (why.isEmpty())
        why = textRefusal(QStringLiteral("the set name"), draft.name);
    for (const IntervalRow& row : draft.rows) {
        if (!why.isEmpty())
            break;
        why = textRefusal(QStringLiteral("the stroke"), row.stroke());
        if (why.isEmpty())
            why = textRefusal(QStringLiteral("the send-off"), row.displayTime());
    }
    return why;
}

// Stores a new set when oldName is blank, and otherwise replaces the rows of the set known by
// oldCategory and oldName. Each refusal returns before the unit below, so a refused draft leaves
// both tables' rows as they were.
SetLibrary::SaveResult SetLibrary::save(const Draft& draft, bool* renameCarried)
{
    // Cleared before the checks, so that every early return reports that no workout rows were
    // renamed. The pointer may be null.
    if (renameCarried)
        *renameCarried = false;
    // Swim and rest rows are counted at least once; pause rows not at all.
    const bool hasInterval = std::any_of(draft.rows.cbegin(), draft.rows.cend(),
                                         [](const IntervalRow& row) { return row.repeats() > 0; });
    if (!hasInterval)
        return SaveResult::NoRows;
    // Nothing is stored that the table would hold otherwise than as typed ("?" for a letter its code
    // page lacks, two such names merged into one).
    if (!textRefusal(draft).isEmpty())
        return SaveResult::TextRefused;

    store::Table& workout = workoutTable();
    store::Table& set = setTable();
    const QString category = draft.category.trimmed();
    const QString name = draft.name.trimmed();
    const SetTotals totals = SetTotals::lencalc(draft.rows, draft.setRepeats);
    const QString lengthText = core::HCONVERT(totals.seconds).trimmed();

    // Numbers and texts are measured against their fields here, since one misfit found halfway
    // through the writes would come after the old rows were deleted.
    bool fits = fitsNumber(set, QStringLiteral("SET_REP"), draft.setRepeats) &&
                fitsNumber(set, QStringLiteral("SET_DIST"), totals.distance) &&
                fitsNumber(set, QStringLiteral("SET_LENGTH"), totals.seconds) &&
                lengthText.size() <= width(set, QStringLiteral("D_SETLEN"));
    for (const IntervalRow& row : draft.rows)
        fits = fits && fitsNumber(set, QStringLiteral("INT_REP"), row.repeats()) &&
               fitsNumber(set, QStringLiteral("DIST"), row.distance()) &&
               fitsNumber(set, QStringLiteral("TIME"), row.seconds()) &&
               row.stroke().size() <= width(set, QStringLiteral("STROKE")) &&
               row.displayTime().size() <= width(set, QStringLiteral("DISP_TIME"));
    // A change of category alone is not a rename: the workout rows hold the set's name and need no
    // new one.
    const bool renamed = !draft.oldName.trimmed().isEmpty() && draft.oldName.trimmed() != name;
    // A rename is tested under both names, because workouts may already name the new one and those
    // using the old one may be carried over to it.
    fits = fits && workoutsFit(workout, name, totals.distance, totals.seconds) &&
           (!renamed || workoutsFit(workout, draft.oldName.trimmed(), totals.distance, totals.seconds));
    if (!fits)
        return SaveResult::TooLarge;
    // A new set never lands in the rows of a stored one, nor a rename on a name another set holds.
    if (checkName(name, draft.oldName).result == NameCheck::Used)
        return SaveResult::NameUsed;
    // Workouts find a set by its name alone. Where an older library holds a second set of the name
    // in another category, the workouts belong to the one that answers to it: a renamed set takes
    // its workout rows along, and a saved set gives them its totals, only when it is that one. A
    // new set's name is no other set's (the name check above), so it answers to it.
    const bool isNew = draft.oldName.trimmed().isEmpty();
    // A renamed set is looked up by its old name, which the workouts still use. This has to happen
    // before the old rows are deleted; afterwards a set of the same name in another category would
    // answer instead.
    const QString answered = isNew ? QString() : answeringCategory(renamed ? draft.oldName : name);
    const bool answers = answered.isEmpty() || answered == trimmedRight(draft.oldCategory);
    const bool carry = renamed && answers;

    // Taken before the append, which adds at the end: with 120 records the first new row is 121.
    // Only a new set relies on it below.
    const qint64 firstNewRecord = set.recordCount() + 1;
    // The order matters: the old rows go before the new ones are added, since under an unchanged
    // category and name both would have the same key, and the workout rows take the new name
    // before workchk looks for it.
    m_session.inOneUnit([&] {
        if (!draft.oldName.trimmed().isEmpty())
            deleteRecords(set, recordsOf(set, draft.oldCategory, draft.oldName));
        for (const IntervalRow& row : draft.rows)
            set.appendRecord({{QStringLiteral("CATEGORY"), category},
                              {QStringLiteral("NAME"), name},
                              {QStringLiteral("SET_REP"), draft.setRepeats},
                              {QStringLiteral("INT_REP"), row.repeats()},
                              {QStringLiteral("DIST"), row.distance()},
                              {QStringLiteral("STROKE"), row.stroke()},
                              {QStringLiteral("DISP_TIME"), row.displayTime()},
                              {QStringLiteral("TIME"), row.seconds()},
                              {QStringLiteral("COUNT"), row.count()},
                              {QStringLiteral("SET_DIST"), totals.distance},
                              {QStringLiteral("SET_LENGTH"), totals.seconds},
                              {QStringLiteral("D_SETLEN"), lengthText}});
        if (carry) {
            // The list is complete before the first replace. Changing SET moves a row within the
            // workset order, which would upset a walk still under way.
            for (qint64 recno : workoutRecordsNaming(workout, draft.oldName.trimmed())) {
                workout.go(recno);
                workout.replace(QStringLiteral("SET"), name);
            }
        }
        // If FREE and KICK both hold a set A and the one in FREE answers, saving A in KICK under
        // the same name leaves the workouts' totals alone. After a rename the new name belongs to
        // this set only, so workouts that already use it get its totals.
        if (answers || renamed)
            workchk(workout, name, totals.distance, totals.seconds);
    });
    // The rows of a new set are the ones just appended (when they read back as the names given);
    // another set's are found by its key.
    store::Table& saved = setTable();
    saved.go(firstNewRecord);
    if (isNew && trimmedRight(saved.text(QStringLiteral("CATEGORY"))) == category &&
        trimmedRight(saved.text(QStringLiteral("NAME"))) == name)
        filterTo(saved, category, name, firstNewRecord);
    else
        filterTo(category, name);
    if (renameCarried)
        *renameCarried = carry;
    return SaveResult::Saved;
}

// Moves one set, or with wholeCategory all rows of the old category. In that case the name only
// says which set the table is placed on afterwards. Returns false, with nothing changed, when the
// table cannot hold the new category's text.
bool SetLibrary::changeCategory(const QString& oldCategory, const QString& newCategory, const QString& name,
                                bool wholeCategory)
{
    if (!textRefusal(QStringLiteral("the category"), newCategory).isEmpty())
        return false;
    store::Table& set = setTable();
    QList<qint64> records;
    if (wholeCategory) {
        ExactComparison exact(set);
        set.clearFilter();
        set.setOrder(QStringLiteral("CATSEEK"));
        const QString old = trimmedRight(oldCategory);
        for (bool found = set.seek(old); found && !set.eof(); set.skip()) {
            if (trimmedRight(set.text(QStringLiteral("CATEGORY"))) != old)
                break;
            records << set.recno();
        }
    } else {
        records = recordsOf(set, oldCategory, name);
    }
    // The records were gathered beforehand because CATEGORY is part of the key walked above, and a
    // row rewritten during that walk would move within it.
    m_session.inOneUnit([&] {
        for (qint64 recno : records) {
            set.go(recno);
            set.replace(QStringLiteral("CATEGORY"), newCategory.trimmed());
        }
    });
    filterTo(newCategory.trimmed(), name);
    return true;
}

// Stricter than checkName within the one category, as a stored name that merely begins with the
// typed one clashes too: SPRINT clashes with SPRINT 2. A blank entry clashes as soon as the
// category holds a set.
bool SetLibrary::copyNameClashes(const QString& category, const QString& typed)
{
    const QString prefix = typed.trimmed();
    const QStringList names = setNames(category);
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return n.startsWith(prefix); });
}

// The copy stays in the category of its source, but its name must be free in the whole library.
bool SetLibrary::copy(const QString& category, const QString& from, const QString& to)
{
    if (checkName(to).result != NameCheck::Accepted)
        return false;
    store::Table& set = setTable();
    const QList<qint64> records = recordsOf(set, category, from);
    // The new rows' values are put together from the source records first, so that the unit below
    // does nothing but append.
    const QList<QList<QPair<QString, QVariant>>> copies = renamedCopies(set, records, to.trimmed());
    m_session.inOneUnit([&] {
        for (const auto& values : copies)
            set.appendRecord(values);
    });
    filterTo(category, to.trimmed());
    return true;
}

// Gives the workout of the first row found to use the set, or an empty text when there is none.
// The set is matched by name only, whatever its category.
QString SetLibrary::workoutUsing(const QString& name)
{
    store::Table& workout = workoutTable();
    const QList<qint64> rows = workoutRecordsNaming(workout, name);
    QString found;
    if (!rows.isEmpty()) {
        workout.go(rows.first());
        found = workout.text(QStringLiteral("NAME")).trimmed();
    }
    workout.setOrder(QString());
    return found;
}

// Deletes the set's rows only. Workout rows that name the set stay as they are, so a caller that
// must not leave them behind asks workoutUsing first.
void SetLibrary::remove(const QString& category, const QString& name)
{
    store::Table& set = setTable();
    const QList<qint64> records = recordsOf(set, category, name);
    m_session.inOneUnit([&] { deleteRecords(set, records); });
}

// Like other lookups by key, this drops the filter and leaves the table in catname order.
QList<qint64> SetLibrary::records(const QString& category, const QString& name)
{
    return recordsOf(setTable(), category, name);
}

bool SetLibrary::pack(const void* holder)
{
    // A table this program does not hold open is not opened for it: another program may have it.
    return m_session.packUnclaimed(QStringLiteral("SET"), holder);
}

} // namespace vornella::library
