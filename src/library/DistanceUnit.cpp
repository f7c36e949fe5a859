/*
 * Reads the distance unit from the top SYSCOM record and turns unit names into caption words.
 */
#include "DistanceUnit.h"

#include "store/Session.h"
#include "store/Table.h"

namespace vornella::library {

QString distanceUnit(store::Session& session)
{
    store::Table& syscom = session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    syscom.goTop();
    // A table with no record counts like a blank MEASURE.
    const QString unit = syscom.eof() ? QString() : syscom.text(QStringLiteral("MEASURE")).trimmed();
    return unit.isEmpty() ? QStringLiteral("YARDS") : unit;
}

QString unitWord(const QString& unit)
{
    const QString lower = unit.trimmed().toLower();
    // at(0) needs a character, so blank text returns first; " METERS " gives "Meters".
    return lower.isEmpty() ? lower : lower.at(0).toUpper() + lower.mid(1);
}

} // namespace vornella::library
