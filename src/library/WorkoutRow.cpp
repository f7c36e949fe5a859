/*
 * Pads numbers on the left to 10 characters; longer ones stay whole.
 */
#include "WorkoutRow.h"

namespace vornella::library {

QString WorkoutRow::numberCell(long long value)
{
    return QString::number(value).rightJustified(10, QLatin1Char(' '));
}

} // namespace vornella::library
