/*
 * Finds workouts by name, by set or by exact yardage in the WORKOUT table. The rows are first
 * sorted into two lists, one for the name pass and one for the other two, and each criterion given
 * then runs over its list and appends its matches to a shared result, so a row that meets two
 * criteria appears twice.
 */
#include "WorkoutSearch.h"

#include "SearchFields.h"
#include "store/Session.h"
#include "store/Table.h"

namespace vornella::library {

bool WorkoutSearch::Criteria::isEmpty() const
{
    return S_WORK.trimmed().isEmpty() && S_SET.trimmed().isEmpty() && S_YARDS == 0;
}

WorkoutSearch::WorkoutSearch(store::Session& session) : m_session(session) {}

WorkoutSearch::Cursor WorkoutSearch::search(const Criteria& criteria)
{
    return search(m_session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true), criteria);
}

WorkoutSearch::Cursor WorkoutSearch::search(store::Table& workout, const Criteria& criteria)
{
    Cursor out;
    // Without criteria the table is not touched and keeps its filter and order.
    if (criteria.isEmpty())
        return out;
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const SearchField name(workout, QStringLiteral("NAME"));
    const SearchField set(workout, QStringLiteral("SET"));
    const SearchField yards(workout, QStringLiteral("WORK_DIST"));
    // The rows of the workouts' sets; a workout being built holds a placeholder that names none.
    // A workout of no set at all (saved with none, listed until the editor's Exit) is its
    // placeholder alone, and is found by its name on it.
    std::vector<qint64> records;
    std::vector<qint64> named; // the rows a name pass lists
    const std::vector<qint64> visible = workout.visibleRecords();
    // Name order puts a workout's rows side by side, so each round takes one run of equal names.
    // The run always holds at least its first row, which keeps the loop moving. For a run with set
    // names A, blank and B, both lists get A and B; a run of blanks alone gives its first row to
    // named only.
    for (size_t first = 0; first < visible.size();) {
        size_t end = first;
        bool anySet = false;
        for (; end < visible.size() && name.stored(visible[end]) == name.stored(visible[first]); ++end)
            anySet = anySet || !set.stored(visible[end]).empty();
        if (!anySet)
            named.push_back(visible[first]);
        for (size_t k = first; k < end; ++k)
            if (!set.stored(visible[k]).empty()) {
                records.push_back(visible[k]);
                named.push_back(visible[k]);
            }
        first = end;
    }

    auto decoded = [](const SearchField& field, qint64 recno) {
        return field.text(recno);
    };
    // Matching is done on the stored form of the fields, and text is decoded for the hits alone.
    auto pass = [&](const std::vector<qint64>& over, auto&& matches) {
        for (qint64 recno : over)
            if (matches(recno))
                out << Row{decoded(name, recno), decoded(set, recno), yards.number(recno)};
    };

    if (const QString text = criteria.S_WORK.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(workout, text);
        pass(named, [&](qint64 r) { return wanted.foundIn(name.stored(r)); });
    }
    if (const QString text = criteria.S_SET.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(workout, text);
        pass(records, [&](qint64 r) { return wanted.foundIn(set.stored(r)); });
    }
    if (criteria.S_YARDS != 0) {
        const long long wanted = criteria.S_YARDS;
        pass(records, [&](qint64 r) { return yards.number(r) == wanted; });
    }
    return out;
}

} // namespace vornella::library
