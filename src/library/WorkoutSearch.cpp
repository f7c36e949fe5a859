/*
 * Answers a workout search by gathering the record numbers of the usable WORKOUT rows once and
 * running a pass over that list for each criterion. The member search only fetches the table from
 * the session; the static one does the work. Names are compared in their stored form, and the text
 * of a row is decoded only when it matches.
 */
#include "WorkoutSearch.h"

#include "SearchFields.h"
#include "store/Session.h"
#include "store/Table.h"

namespace vornella::library {

bool WorkoutSearch::Criteria::isEmpty() const
{
    // A name of blanks counts as not given, as the passes trim it the same way.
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
    // Returns before the table is touched, so its filter and order stay as they were.
    if (criteria.isEmpty())
        return out;
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const SearchField name(workout, QStringLiteral("NAME"));
    const SearchField set(workout, QStringLiteral("SET"));
    const SearchField yards(workout, QStringLiteral("WORK_DIST"));
    // The rows of the workouts' sets; a workout being built holds a placeholder that names none.
    std::vector<qint64> records;
    for (qint64 recno : workout.visibleRecords())
        if (!set.stored(recno).empty())
            records.push_back(recno);

    auto decoded = [](const SearchField& field, qint64 recno) {
        return field.text(recno);
    };
    // A row that meets both the name and the yardage criterion is appended twice, once by each
    // pass.
    auto pass = [&](auto&& matches) {
        for (qint64 recno : records)
            if (matches(recno))
                out << Row{decoded(name, recno), decoded(set, recno), yards.number(recno)};
    };

    if (const QString text = criteria.S_WORK.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(workout, text);
        pass([&](qint64 r) { return wanted.foundIn(name.stored(r)); });
    }
    if (const QString text = criteria.S_SET.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(workout, text);
        pass([&](qint64 r) { return wanted.foundIn(set.stored(r)); });
    }
    if (criteria.S_YARDS != 0) {
        const long long wanted = criteria.S_YARDS;
        pass([&](qint64 r) { return yards.number(r) == wanted; });
    }
    return out;
}

} // namespace vornella::library
