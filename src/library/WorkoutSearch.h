#pragma once

#include <QList>
#include <QString>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::library {

// The workout search: one pass over the WORKOUT rows (workout-name order) for each criterion given,
// in the order workout name, set, yardage, every matching row appended to the result cursor WSRCH.
// As in the set search the passes are not combined, and a workout is listed once for every one of
// its sets that matches: a name or yardage match lists each set it holds. The placeholder row of a
// workout being built names no set and is not listed. The names are found anywhere in the stored
// text, case-sensitive.
class WorkoutSearch
{
public:
    struct Criteria
    {
        QString S_WORK;
        QString S_SET;
        long long S_YARDS = 0; // 0: no yardage criterion
        bool isEmpty() const;
    };

    struct Row
    {
        QString workout;
        QString setNAME;
        long long DIST = 0; // the workout's work_dist
        bool operator==(const Row&) const = default;
    };

    using Cursor = QList<Row>;

    explicit WorkoutSearch(store::Session& session);

    // Runs the passes; WORKOUT is left in workout-name order without filter.
    Cursor search(const Criteria& criteria);
    static Cursor search(store::Table& workout, const Criteria& criteria);

private:
    store::Session& m_session;
};

} // namespace vornella::library
