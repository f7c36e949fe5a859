#pragma once

#include "run/LaneFile.h"
#include "run/LaneState.h"

#include <array>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QWidget;

namespace vornella::run {
class LaneControl;
}
namespace vornella::boardsim {
class BoardPanel;
class VirtualBoardWindow;
} // namespace vornella::boardsim

namespace vornella::ui {

// The pieces the two lane screens (the run screen and the EZ workout) build their rows from: the
// status colours, the display boxes, and the columns that the headings and every lane row share.

// RUN green, PAUSE and NEXT yellow, every other status red.
QColor statusColour(run::LaneStatus status);

// The lane number's and the status word's font: the screen's, bold and four points larger.
QFont laneFont(QFont font);
// The running clock's font: the screen's, bold, monospaced and three quarters larger.
QFont clockFont(QFont font);
// The narrowest a lane's box may be to show each of the texts whole in the font.
int boxWidthFor(const QFont& font, const QStringList& texts);
// The narrowest the status box and the running clock may be on a screen with the font: every
// status word, and a clock below an hour, whole.
int statusBoxWidth(const QFont& screenFont);
int clockBoxWidth(const QFont& screenFont);

// The longest texts a lane's running clock and its ON box can show over the rows of its file,
// each digit written as 8: a clock counts down from a row's send-off or up to it, a row that
// counts up without one counts on past the hour; a clock from 61 minutes on shows its hours
// ("1:30.00"). Below an hour, "88:88" for both.
struct LaneClockTexts
{
    QString clock = QStringLiteral("88:88");
    QString on = QStringLiteral("88:88");
};
LaneClockTexts longestClockTexts(const run::LaneFile& file);

// A box the lane shows a value in: read-only, centred, out of the tab order. A large box (the
// running clock) is big and bold enough to read across the deck.
QLineEdit* laneDisplay(QWidget* parent, const QString& name, bool large = false);

// A lane's box that shows a name (the run screen's workout). A name wider than the box shows its
// start and "…", and whole as the box's tip; the box's text is the whole name all the same.
class NameDisplay : public QLineEdit
{
    Q_OBJECT

public:
    NameDisplay(QWidget* parent, const QString& name);
    // What the box shows: the name, or its start and "…".
    QString shownText() const;
    // The tip the box shows now: the whole name when it is cut, else the box's own tip.
    QString shownTip() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

// A lane's drop-down list of names (categories, sets). A chosen name wider than the closed list
// shows its start and "…", and the list's tip then shows the whole name above the list's own tip;
// the open list shows every name whole.
class NameList : public QComboBox
{
    Q_OBJECT

public:
    explicit NameList(QWidget* parent);
    // What the closed list shows: the chosen name, or its start and "…".
    QString shownText() const;
    // The tip the list shows now.
    QString shownTip() const;
    // The open list is as wide as its widest name.
    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;
};

// A small control (the hold box) centred in a cell of its column, under its heading.
QWidget* centredCell(QWidget* row, QWidget* control);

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
    // The column under the heading, -1 for none.
    int column(const QString& heading) const;
    // A column's narrowest width changed (a longer clock to show): fit() shares the width anew.
    void setNarrowest(int column, int width);
    // The ON and TIME columns as wide as the longest send-off and clock the screen's loaded lanes
    // can show in its font, never narrower than a clock below an hour; the width shared out anew
    // when either changed.
    void fitClocks(const run::LaneControl& lanes, const QWidget* screen, const QLayout* layout);
    // Shares out the width inside the screen's margins. Where the narrowest widths do not fit, the
    // columns of names give up the difference in their proportions, down to a floor, as they cut
    // their names with "…" anyway.
    void fit(int width);
    // Shares out the screen's width inside the margins of its layout.
    void fitInside(const QWidget* screen, const QLayout* layout);

private:
    QList<Column> m_columns;
    QList<QList<QWidget*>> m_members;
    int m_onNarrowest = 0;
};

// The virtual board shown inside a lane screen, below its lane rows, while the screen drives it;
// the board's own window stays closed until the coach asks for it with the panel's button.
class BoardInside
{
public:
    // Before the screen opens the port: the panel goes into the layout before its last item.
    void place(boardsim::VirtualBoardWindow* board, QWidget* screen, QBoxLayout* layout);
    // Once the port is open: shown when the port turned out to be the virtual board.
    void showIfDriven();
    // Once: the board's window shows itself again for the screens that follow, and the separate
    // window opened from the screen goes with it.
    void release();
    boardsim::BoardPanel* panel() const { return m_panel; }

private:
    boardsim::BoardPanel* m_panel = nullptr;
};

} // namespace vornella::ui
