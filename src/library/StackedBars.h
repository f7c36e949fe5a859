#pragma once

#include <optional>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::library {

// What a chart of distances by stroke shows, before any chart is drawn: one bar per category (a
// day, a week, a set of a workout), each stacked by stroke group in the groups' order, and
// optionally one level drawn across as a line (the season's weekly average). The screens draw it
// with Qt Charts, the printed reports through Report::paintChart.
struct StackedBars
{
    struct Group
    {
        QString key;  // StrokeGroups::key
        QString name; // StrokeGroups::name
        QColor colour;
        QList<double> values; // one per category
    };

    QString title;
    QStringList categories; // unique texts, one per bar
    QList<Group> groups;
    std::optional<double> line;
    QString lineName;
    QString valueTitle; // the unit of the values ("YARDS")

    // The values' title for distances in the pool's unit: the unit in capitals, or DISTANCE when
    // none is set.
    static QString distanceTitle(const QString& unit);

    // Adds a category and returns its index; every group gets a 0 for it.
    qsizetype addCategory(const QString& text);
    // Adds value to the stroke's group in the category, making the group where there is none yet.
    void add(qsizetype category, const QString& stroke, double value);
    // Groups in name order, so that charts of one period and another stack alike.
    void sortGroups();
    double total(qsizetype category) const;
    double largestTotal() const;
    bool isEmpty() const { return categories.isEmpty(); }
};

} // namespace vornella::library
