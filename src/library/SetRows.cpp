#include "SetRows.h"

#include "store/Table.h"
#include "TableFields.h"

namespace vornella::library {

QList<qint64> SetRows::named(store::Table& set, const QString& name)
{
    // Only the exact setting is put back at the end; the filter stays cleared and the order stays
    // setname.
    const bool wasExact = set.exact();
    set.setExact(true);
    set.clearFilter();
    set.setOrder(QStringLiteral("setname"));
    const QString wanted = trimmedRight(name);
    const int nameField = set.field(QStringLiteral("NAME"));
    const int categoryField = set.field(QStringLiteral("CATEGORY"));
    QList<qint64> out;
    QString category;
    // Rows of one name follow each other in record order within the tag.
    for (bool found = !wanted.isEmpty() && set.seek(wanted); found && !set.eof(); set.skip()) {
        if (trimmedRight(set.value(nameField).toString()) != wanted)
            break;
        const QString c = trimmedRight(set.value(categoryField).toString());
        // Records 3 and 8 in one category and 5 in another give 3 and 8.
        if (out.isEmpty())
            category = c;
        if (c == category)
            out << set.recno();
    }
    set.setExact(wasExact);
    return out;
}

bool SetRows::exists(store::Table& set, const QString& name)
{
    const bool wasExact = set.exact();
    set.setExact(true);
    set.clearFilter();
    set.setOrder(QStringLiteral("setname"));
    const QString wanted = trimmedRight(name);
    // The first row the name finds is enough: it is the first of the set that answers.
    const bool found = !wanted.isEmpty() && set.seek(wanted) &&
                       trimmedRight(set.value(set.field(QStringLiteral("NAME"))).toString()) == wanted;
    set.setExact(wasExact);
    return found;
}

} // namespace vornella::library
