#pragma once

#include "run/LaneState.h"

#include <array>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace vornella::ui {

// The pieces the two lane screens (the run screen and the EZ workout) build their rows from: the
// status colours, the display boxes, and the columns that the headings and every lane row share.

// RUN green, PAUSE and NEXT yellow, every other status red.
QColor statusColour(run::LaneStatus status);

// A box the lane shows a value in: read-only, centred, out of the tab order. A large box (the
// running clock) is big and bold enough to read across the deck.
QLineEdit* laneDisplay(QWidget* parent, const QString& name, bool large = false);

// The status box shows the lane's status word on its colour; the row carries a pale tint of it,
// readable from the side of the pool, while the lane is loaded.
void paintStatus(QLineEdit* status, QWidget* row, run::LaneStatus lane, bool loaded, int pointSize);

// The columns of a lane screen: each has a narrowest width, and the columns of names share out the
// rest of the screen's width in their proportions, the same way for the headings and every row,
// so that the screen fits from 1024 pixels up and the columns line up.
class LaneColumns
{
public:
    struct Column
    {
        QString heading;
        int narrowest = 0;
        int share = 0;
    };
    static constexpr int spacing = 4;
    static constexpr int rowMargin = 2;

    explicit LaneColumns(QList<Column> columns);

    int count() const { return int(m_columns.size()); }
    // The headings' row, bold and centred over their columns.
    QHBoxLayout* headings(QWidget* parent);
    // A lane row's layout, spaced as the headings are.
    static QHBoxLayout* rowLayout(QWidget* row);
    // Puts the control into the row under its column, in the order of the columns.
    void add(QHBoxLayout* row, int column, QWidget* control);
    // Shares out the width inside the screen's margins.
    void fit(int width);

private:
    QList<Column> m_columns;
    QList<QList<QWidget*>> m_members;
};

} // namespace vornella::ui
