#pragma once

#include <QList>
#include <QString>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// Finding a set by its name alone, as workouts name their sets: the rows, in record order, of the
// set that answers to the name. Should copies in two categories share a name, the set whose rows
// come first in the file answers, so that one set is never shown as the rows of two.
struct SetRows
{
    static QList<qint64> named(store::Table& set, const QString& name);
    // Whether any set answers to the name: named() would not be empty.
    static bool exists(store::Table& set, const QString& name);
};

} // namespace vornella::library
