/*
 * Builds the data of a stacked bar chart from a workout, either from the print cursor or straight
 * from the SET table. Both ways start from emptyProfile, open a bar per set, let addRow pile each
 * row's distance onto its stroke, and sort the stroke groups once all bars are filled.
 */
#include "WorkoutProfile.h"

#include "SetRows.h"
#include "store/Table.h"
#include "StrokeGroups.h"

namespace vornella::library {

namespace {

StackedBars emptyProfile(const QString& unit)
{
    StackedBars bars;
    bars.title = QStringLiteral("WORKOUT PROFILE");
    bars.valueTitle = StackedBars::distanceTitle(unit);
    return bars;
}

void addRow(StackedBars& bars, qsizetype bar, long long setRep, long long intRep, long long dist,
            const QString& stroke)
{
    // A row of 4 x 100 in a set swum twice adds 2 x 4 x 100 = 800. The factors become doubles
    // before they are multiplied, so large counts cannot overflow an integer, and a negative set
    // repeat counts as 0.
    if (StrokeGroups::swum(stroke) && dist > 0 && intRep > 0)
        bars.add(bar, stroke, double(std::max(0LL, setRep)) * double(intRep) * double(dist));
}

} // namespace

QString WorkoutProfile::barText(int place, const QString& set)
{
    // Names of up to 10 characters stay whole; a longer one keeps 9 and an ellipsis, trimmed so
    // that no blank stands before it.
    const QString name = set.trimmed();
    return QString::number(place) + QLatin1Char(' ') +
           (name.size() > 10 ? name.left(9).trimmed() + QChar(0x2026) : name);
}

StackedBars WorkoutProfile::of(const WorkoutPrint::Cursor& cursor, const QString& unit)
{
    StackedBars bars = emptyProfile(unit);
    int setno = -1;
    qsizetype bar = -1;
    for (const WorkoutPrint::Row& r : cursor.rows) {
        // The number decides, not the name, so the same set twice in a row gets two bars. Starting
        // from -1 makes the first row open one.
        if (r.setno != setno) {
            setno = r.setno;
            bar = bars.addCategory(barText(int(bars.categories.size()) + 1, r.Set));
        }
        addRow(bars, bar, r.set_rep, r.int_rep, r.dist, r.stroke);
    }
    bars.sortGroups();
    return bars;
}

StackedBars WorkoutProfile::of(store::Table& set, const QStringList& setNames, const QString& unit)
{
    StackedBars bars = emptyProfile(unit);
    const QString order = set.order();
    const store::Table::Filter filter = set.filter();
    const qint64 recno = set.recno();
    const int setRep = set.field(QStringLiteral("SET_REP"));
    const int intRep = set.field(QStringLiteral("INT_REP"));
    const int dist = set.field(QStringLiteral("DIST"));
    const int stroke = set.field(QStringLiteral("STROKE"));
    for (const QString& name : setNames) {
        const qsizetype bar = bars.addCategory(barText(int(bars.categories.size()) + 1, name));
        const QList<qint64> rows = SetRows::named(set, name);
        // The first row's repeat count serves for the whole set. A set without rows keeps its
        // empty bar, and the test keeps first() off an empty list.
        const long long passes = rows.isEmpty() ? 1 : qRound64(set.value(rows.first(), setRep).toDouble());
        for (const qint64 r : rows)
            addRow(bars, bar, passes, qRound64(set.value(r, intRep).toDouble()),
                   qRound64(set.value(r, dist).toDouble()), set.value(r, stroke).toString());
    }
    // The record is put back last, so that resetting order or filter cannot move it afterwards.
    set.setOrder(order);
    set.setFilter(filter);
    set.go(recno); // past the end stays past the end
    bars.sortGroups();
    return bars;
}

} // namespace vornella::library
