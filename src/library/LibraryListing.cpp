/*
 * Copies a SET or WORKOUT table into plain rows by walking it once in index order. Each function
 * clears the filter and picks its order before the walk, then returns to record order, so a caller
 * loses any filter, order and position it had. The set walk drops repeated rows and the workout
 * walk keeps them all.
 */
#include "LibraryListing.h"

#include "store/Table.h"
#include "TableFields.h"

namespace vornella::library {

LibraryListing LibraryListing::sets(store::Table& set)
{
    LibraryListing listing;
    listing.which = Which::Sets;
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const int category = set.field(QStringLiteral("CATEGORY"));
    const int name = set.field(QStringLiteral("NAME"));
    const int distance = set.field(QStringLiteral("SET_DIST"));
    QString lastCategory;
    QString lastName;
    // A first row with blank category and name equals the empty last values; without this flag it
    // would be skipped as a repeat.
    bool first = true;
    // The rows of a set follow each other under catname: the first row of each set stands for it.
    for (set.goTop(); !set.eof(); set.skip()) {
        const QString c = trimmedRight(set.value(category).toString());
        const QString n = trimmedRight(set.value(name).toString());
        if (!first && c == lastCategory && n == lastName)
            continue;
        first = false;
        lastCategory = c;
        lastName = n;
        // The work distance is 0 here, as a set alone belongs to no workout. Doubles are rounded
        // to whole numbers.
        listing.rows.append({c, n, 0, qRound64(set.value(distance).toDouble()), set.recno()});
    }
    set.setOrder(QString());
    return listing;
}

LibraryListing LibraryListing::workouts(store::Table& workout)
{
    LibraryListing listing;
    listing.which = Which::Workouts;
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const int name = workout.field(QStringLiteral("NAME"));
    const int set = workout.field(QStringLiteral("SET"));
    const int workDistance = workout.field(QStringLiteral("WORK_DIST"));
    const int setDistance = workout.field(QStringLiteral("SET_DIST"));
    for (workout.goTop(); !workout.eof(); workout.skip())
        listing.rows.append({trimmedRight(workout.value(name).toString()),
                             trimmedRight(workout.value(set).toString()),
                             qRound64(workout.value(workDistance).toDouble()),
                             qRound64(workout.value(setDistance).toDouble()), workout.recno()});
    workout.setOrder(QString());
    return listing;
}

} // namespace vornella::library
