/*
 * Gathers values for a stacked bar chart, with a bar per category and a segment per stroke group.
 * A bar must be added before its values, which add() sums into the stroke's group. Sorting belongs
 * after the last add(), which can append or rename groups.
 */
#include "StackedBars.h"

#include "StrokeGroups.h"

#include <algorithm>

namespace vornella::library {

QString StackedBars::distanceTitle(const QString& unit)
{
    const QString trimmed = unit.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("DISTANCE") : trimmed.toUpper();
}

qsizetype StackedBars::addCategory(const QString& text)
{
    categories.append(text);
    // Keeps each group's values as long as categories, which the unchecked index in add() relies
    // on.
    for (Group& g : groups)
        g.values.append(0.0);
    return categories.size() - 1;
}

void StackedBars::add(qsizetype category, const QString& stroke, double value)
{
    if (category < 0 || category >= categories.size())
        return;
    const QString key = StrokeGroups::key(stroke);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
    if (it == groups.end()) {
        groups.append({key, StrokeGroups::name(stroke), StrokeGroups::colour(key),
                       QList<double>(categories.size(), 0.0)});
        // Appending may move the list's storage, so the iterator is taken afresh.
        it = groups.end() - 1;
    } else if (const QString name = StrokeGroups::name(stroke); name < it->name) {
        // Spelt two ways, the group goes by the same one whichever came first.
        it->name = name;
    }
    it->values[category] += value;
}

void StackedBars::sortGroups()
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.name < b.name; });
}

double StackedBars::total(qsizetype category) const
{
    double sum = 0;
    for (const Group& g : groups)
        sum += g.values.value(category);
    return sum;
}

double StackedBars::largestTotal() const
{
    // Starting from the line keeps it within the result: bars of 30 and 45 with a line at 60 give
    // 60.
    double most = line.value_or(0.0);
    for (qsizetype c = 0; c < categories.size(); ++c)
        most = std::max(most, total(c));
    return most;
}

} // namespace vornella::library
