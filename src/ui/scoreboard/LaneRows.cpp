#include "ui/scoreboard/LaneRows.h"

#include "boardsim/BoardPanel.h"
#include "boardsim/VirtualBoardWindow.h"
#include "core/TimeFormat.h"
#include "run/LaneControl.h"
#include "run/LaneRunEngine.h"
#include "ui/scoreboard/KeptBeside.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

namespace vornella::ui {

QColor statusColour(run::LaneStatus status)
{
    switch (status) {
    case run::LaneStatus::RUN:
        return QColor(0, 255, 0);
    case run::LaneStatus::PAUSE:
    case run::LaneStatus::NEXT:
        return QColor(255, 255, 0);
    default:
        return QColor(255, 0, 0);
    }
}

QFont laneFont(QFont font)
{
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    return font;
}

// The size is multiplied before it is divided, because 7 / 4 alone is 1 in integers: 9 points give
// 63 / 4 = 15.
QFont clockFont(QFont font)
{
    // Large enough to read across the deck, small enough for ten lanes on a 720-pixel screen.
    font.setPointSize(font.pointSize() * 7 / 4);
    font.setBold(true);
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

int boxWidthFor(const QFont& font, const QStringList& texts)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The box's frame and the two pixels QLineEdit keeps beside its text, each side, and a pixel
    // for the glyphs' overhang.
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // With a frame of 1 pixel and a widest text of 40 pixels this gives 40 + 2 * 3 + 2 = 48.
    return widest + 2 * (frame + 2) + 2;
}

int statusBoxWidth(const QFont& screenFont)
{
    // The words come from statusText, as those in paintStatus do, so the width follows the
    // wording. A new status has to be added to this list to be measured.
    QStringList words;
    for (run::LaneStatus status : {run::LaneStatus::RUN, run::LaneStatus::STOP, run::LaneStatus::PAUSE,
                                   run::LaneStatus::NEXT, run::LaneStatus::HOLD, run::LaneStatus::DONE})
        words.append(run::statusText(status));
    return boxWidthFor(laneFont(screenFont), words);
}

int clockBoxWidth(const QFont& screenFont)
{
    // The clock's digits are as wide as each other: one text below an hour stands for all.
    return boxWidthFor(clockFont(screenFont), {QStringLiteral("88:88")});
}

LaneClockTexts longestClockTexts(const run::LaneFile& file)
{
    // A text of as many characters, in the widest digit: blanks and digits are 8, colon and point
    // stay.
    const auto widest = [](QString text) {
        for (QChar& c : text)
            if (c.isDigit() || c == QLatin1Char(' '))
                c = QLatin1Char('8');
        return text;
    };
    LaneClockTexts longest;
    long long sendOff = 0;
    bool withoutEnd = false;
    for (qint64 recno = file.rowAfter(0); recno != 0; recno = file.rowAfter(recno)) {
        const run::LaneRow row = file.row(recno);
        // A PAUSE row's clock does not count: the lane waits there for its button.
        if (row.stroke.trimmed() == QLatin1String("PAUSE"))
            continue;
        sendOff = std::max(sendOff, row.time);
        // Counting up, a clock ends a repetition at its send-off; without one it counts on.
        withoutEnd = withoutEnd || (row.countsUp && row.time <= 0);
    }
    const QString on = widest(core::CONVERT(sendOff));
    if (on.size() > longest.on.size())
        longest.on = on;
    longest.clock = longest.on;
    // Past the hour, to a clock of two digits of hours (a lane would run for days to need more).
    const QString hours = widest(core::CONVERT(99 * 3600 + 59 * 60 + 59));
    if (withoutEnd && hours.size() > longest.clock.size())
        longest.clock = hours;
    return longest;
}

namespace {

// A display box: read-only, centred, out of the tab order.
void makeDisplay(QLineEdit* box, const QString& name)
{
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
}

} // namespace

QLineEdit* laneDisplay(QWidget* parent, const QString& name, bool large)
{
    auto* box = new QLineEdit(parent);
    makeDisplay(box, name);
    if (large)
        box->setFont(clockFont(box->font()));
    return box;
}

namespace {

// The tip of a control whose name is cut: the whole name, over the control's own tip if it has one.
QString cutNameTip(const QString& whole, const QString& ownTip)
{
    return ownTip.isEmpty() ? whole : whole + QLatin1Char('\n') + ownTip;
}

// Shows the tip as QWidget does, with the text the control gives for this moment.
bool showTip(QWidget* control, QEvent* event, const QString& tip)
{
    // Ignoring the event lets Qt offer it to the parent widget, while returning true keeps the
    // control's base class from handling it as well.
    if (tip.isEmpty()) {
        event->ignore();
        return true;
    }
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, control, QRect(),
                       control->toolTipDuration());
    return true;
}

} // namespace

NameDisplay::NameDisplay(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    makeDisplay(this, name);
}

// Both the cutting and the drawing use this rectangle, so a cut name fits the place where it is
// drawn.
QRect NameDisplay::textRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // Inside the frame and the text margins, two pixels in from each side as QLineEdit draws.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 0, -2, 0);
}

QString NameDisplay::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

QString NameDisplay::shownTip() const
{
    return shownText() == text() ? toolTip() : cutNameTip(text(), toolTip());
}

bool NameDisplay::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return showTip(this, event, shownTip());
    return QLineEdit::event(event);
}

void NameDisplay::paintEvent(QPaintEvent* event)
{
    // A name that fits is left to QLineEdit. Only a cut one is drawn here, aligned left instead of
    // centred so that its start stands at the box's edge.
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setPen(panel.palette.color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

NameList::NameList(QWidget* parent) : QComboBox(parent) {}

// The style is asked for the edit field alone, so the arrow and the frame are not counted as room
// for the name.
int NameList::textWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label is drawn a pixel in from each side of the edit field.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
           2;
}

QString NameList::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textWidth());
}

QString NameList::shownTip() const
{
    return shownText() == currentText() ? toolTip() : cutNameTip(currentText(), toolTip());
}

void NameList::showPopup()
{
    // Only the view that drops down is widened, by its widest entry and the frame on both sides;
    // the closed list keeps the width of its column.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth());
    QComboBox::showPopup();
}

bool NameList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return showTip(this, event, shownTip());
    return QComboBox::event(event);
}

void NameList::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the chosen name cut to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The cut name goes into the style option only, so currentText() still gives callers the whole
    // one.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QWidget* centredCell(QWidget* row, QWidget* control)
{
    auto* cell = new QWidget(row);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignCenter);
    return cell;
}

void paintStatus(QLineEdit* status, QWidget* row, run::LaneStatus lane, bool loaded, int pointSize)
{
    const QColor colour = statusColour(lane);
    status->setText(run::statusText(lane));
    // The font size is part of the style sheet because a font rule there takes precedence over
    // setFont.
    status->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background-color: %1; color: black; font-weight: bold; font-size: %2pt; }")
            .arg(colour.name())
            .arg(pointSize));
    QPalette p = row->palette();
    // One part status colour to three parts white: red (255, 0, 0) becomes (255, 191, 191). A lane
    // with nothing loaded takes its parent's background instead.
    const QColor tint((colour.red() + 3 * 255) / 4, (colour.green() + 3 * 255) / 4,
                      (colour.blue() + 3 * 255) / 4);
    p.setColor(QPalette::Window, loaded ? tint : row->parentWidget()->palette().color(QPalette::Window));
    row->setPalette(p);
}

// m_columns is declared before m_members and so is already filled when its size is read here;
// m_members starts with one empty list per column.
LaneColumns::LaneColumns(QList<Column> columns) : m_columns(std::move(columns)), m_members(m_columns.size())
{}

QHBoxLayout* LaneColumns::headings(QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->setContentsMargins(rowMargin, 0, rowMargin, 0);
    for (int c = 0; c < count(); ++c) {
        auto* label = new QLabel(m_columns.at(c).heading, parent);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        // The heading joins its column like any control, so fit keeps it as wide as the boxes
        // below.
        add(row, c, label);
    }
    row->addStretch();
    return row;
}

QHBoxLayout* LaneColumns::rowLayout(QWidget* row)
{
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    h->setSpacing(spacing);
    return h;
}

// The layout just appends, so a row's controls must be added in column order. The pointers are
// kept for fit, so a control has to live as long as fit may still be called.
void LaneColumns::add(QHBoxLayout* row, int column, QWidget* control)
{
    control->setFixedWidth(m_columns.at(column).narrowest);
    row->addWidget(control);
    m_members[column].append(control);
}

int LaneColumns::column(const QString& heading) const
{
    for (int c = 0; c < count(); ++c)
        if (m_columns.at(c).heading == heading)
            return c;
    return -1;
}

void LaneColumns::setNarrowest(int column, int width)
{
    if (column >= 0 && column < count())
        m_columns[column].narrowest = width;
}

void LaneColumns::fitClocks(const run::LaneControl& lanes, const QWidget* screen, const QLayout* layout)
{
    const int on = column(QStringLiteral("ON"));
    const int time = column(QStringLiteral("TIME"));
    if (on < 0 || time < 0)
        return;
    const QFont& screenFont = screen->font();
    // The ON box's own narrowest, as the screen made it.
    if (m_onNarrowest == 0)
        m_onNarrowest = m_columns.at(on).narrowest;
    int onWidth = m_onNarrowest;
    int timeWidth = clockBoxWidth(screenFont);
    for (int n = 1; n <= lanes.shownLanes(); ++n) {
        if (!lanes.laneLoaded(n))
            continue;
        const LaneClockTexts longest = longestClockTexts(lanes.engine().laneFile(n));
        onWidth = std::max(onWidth, boxWidthFor(screenFont, {longest.on}));
        timeWidth = std::max(timeWidth, boxWidthFor(clockFont(screenFont), {longest.clock}));
    }
    if (m_columns.at(on).narrowest == onWidth && m_columns.at(time).narrowest == timeWidth)
        return;
    setNarrowest(on, onWidth);
    setNarrowest(time, timeWidth);
    fitInside(screen, layout);
}

void LaneColumns::fit(int width)
{
    int room = width - 2 * rowMargin - (count() - 1) * spacing;
    int shares = 0;
    for (const Column& c : m_columns) {
        room -= c.narrowest;
        shares += c.share;
    }
    // Too narrow for every column at its narrowest (a long clock on a small screen): the columns of
    // names give up what is missing, none below a floor.
    constexpr int floor = 48;
    for (int c = 0; c < count(); ++c) {
        const Column& column = m_columns.at(c);
        int w = column.narrowest + (shares > 0 ? std::max(room, 0) * column.share / shares : 0);
        if (room < 0 && shares > 0 && column.share > 0)
            w = std::max(floor, column.narrowest + (room * column.share - shares + 1) / shares);
        for (QWidget* widget : m_members.at(c))
            if (widget->width() != w || widget->minimumWidth() != w)
                widget->setFixedWidth(w);
    }
}

void LaneColumns::fitInside(const QWidget* screen, const QLayout* layout)
{
    const QMargins margins = layout->contentsMargins();
    fit(screen->width() - margins.left() - margins.right());
}

void BoardInside::place(boardsim::VirtualBoardWindow* board, QWidget* screen, QBoxLayout* layout)
{
    if (m_panel != nullptr)
        return;
    m_panel = boardsim::BoardPanel::inside(board, screen);
    if (!m_panel)
        return;
    layout->insertWidget(layout->count() - 1, m_panel, 1);
    // Its separate window stays beside the screen's controls and in front of the screen.
    keepBoardBeside(m_panel, screen);
}

void BoardInside::showIfDriven()
{
    if (m_panel)
        m_panel->showWhenDriven();
}

void BoardInside::release()
{
    if (m_panel)
        m_panel->release();
}

} // namespace vornella::ui
