#pragma once

#include <QList>
#include <QString>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// PLIB, the cursor of a library listing: for the set library one row per set in catname order
// (Name holds the category, Set the set's name), for the workout library every WORKOUT row in order
// of Name, equal names in record order. The tables are left without filter, in record order.
struct LibraryListing
{
    enum class Which
    {
        Sets,
        Workouts
    };

    struct Row
    {
        QString Name;
        QString Set;
        long long work_dist = 0;
        long long set_dist = 0;
        qint64 record = 0; // the row's record: for the set library, the set's first row
    };

    Which which = Which::Sets;
    QList<Row> rows;

    static LibraryListing sets(store::Table& set);
    static LibraryListing workouts(store::Table& workout);
};

} // namespace vornella::library
