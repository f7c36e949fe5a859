/*
 * Lets the user type one interval for a chosen lane in a popup and passes lane and text to the
 * loader given at construction. The loader's answer steers what follows: an empty string clears
 * and closes the popup, any other text is shown as the reason and the popup stays open. The lane
 * list has to be filled through setLanes before a lane can be picked.
 */
#include "ui/scoreboard/IntervalTyping.h"

#include "ui/shell/ScreenWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vornella::ui {

// The button is a child of the screen, not of the popup, so it stays in sight while the popup is
// hidden; place() measures from it and its siblings.
IntervalTyping::IntervalTyping(Load load, QWidget* screen)
    : QFrame(screen, Qt::Popup), m_load(std::move(load)),
      m_button(ui::button(screen, "cmdTYPE", QStringLiteral("TYPE INTERVAL")))
{
    setObjectName(QStringLiteral("fraTYPE"));
    // A popup is a window of its own: it takes the screen's lettering by hand.
    setFont(screen->font());
    setFrameShape(QFrame::StyledPanel);
    m_button->setToolTip(
        QStringLiteral("TYPE ONE INTERVAL FOR A LANE AS YOU WRITE IT, FOR EXAMPLE 8 x 50 FREE @ :45"));
    connect(m_button, &QPushButton::clicked, this, &IntervalTyping::popUp);

    QLabel* caption = label(this, "lblTYPE", QStringLiteral("TYPE AN INTERVAL FOR"));
    m_lane = named(new QComboBox(this), "cmbTYPELANE");
    m_lane->setToolTip(QStringLiteral("THE LANE THE TYPED INTERVAL GOES TO"));
    chooseOnlyFromOpenList(m_lane);
    m_line = named(new QLineEdit(this), "txtTYPE");
    m_line->setToolTip(QStringLiteral("Type one interval as you write it, for example 8 x 50 FREE @ :45, "
                                      "10x100 back @ 130 down or :30 REST; it counts up unless it ends in "
                                      "DOWN. Enter loads it into the lane, which then waits for its lane "
                                      "button."));
    m_line->setPlaceholderText(QStringLiteral("8 x 50 FREE @ :45"));
    m_line->setMaxLength(80);
    m_line->setMinimumWidth(m_line->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    caption->setBuddy(m_line);
    connect(m_line, &QLineEdit::returnPressed, this, &IntervalTyping::enter);
    m_error = refusalLabel(this, "lblTYPEERROR");
    m_error->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(m_lane, 0, 1);
    grid->addWidget(m_line, 0, 2);
    grid->addWidget(m_error, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

void IntervalTyping::setLanes(int count)
{
    const int chosen = m_lane->currentData().toInt();
    m_lane->clear();
    for (int n = 1; n <= std::max(count, 1); ++n)
        m_lane->addItem(QStringLiteral("LANE %1").arg(n), n);
    // A chosen lane that is no longer listed falls back to the first: with lane 8 chosen and six
    // lanes now shown, findData gives -1 and max makes it index 0, LANE 1.
    m_lane->setCurrentIndex(std::max(m_lane->findData(chosen), 0));
}

void IntervalTyping::popUp()
{
    // A free lane of 0 is not in the list, so findData gives -1 and the earlier choice stands.
    if (m_freeLane && m_line->text().isEmpty())
        if (const int free = m_freeLane(); m_lane->findData(free) >= 0)
            m_lane->setCurrentIndex(m_lane->findData(free));
    m_error->clear();
    m_error->hide();
    place();
    show();
    m_line->setFocus();
    m_line->selectAll();
}

void IntervalTyping::place()
{
    // The height must be settled first, since the popup's top is reckoned from it.
    adjustSize();
    // Just above the button's row (a neighbour taller than the button, such as a hint on two lines,
    // stays in sight), inside the screen the window is on.
    const QRect button = m_button->geometry();
    int top = button.top();
    for (const QWidget* beside : m_button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (beside != this && !beside->isWindow() && beside->isVisible() &&
            beside->geometry().top() <= button.bottom() && beside->geometry().bottom() >= button.top())
            top = std::min(top, beside->geometry().top());
    QPoint at = m_button->parentWidget()->mapToGlobal(QPoint(button.left(), top)) - QPoint(0, height());
    if (const QScreen* screen = m_button->screen()) {
        const QRect room = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: on a desktop from 0 to 1279 a popup 400
        // wide may start at 880 at most. The inner max keeps clamp's bounds in order when the
        // popup is wider than the desktop.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width() + 1)));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height() + 1)));
    }
    move(at);
}

void IntervalTyping::enter()
{
    const QString why = m_load(m_lane->currentData().toInt(), m_line->text());
    if (why.isEmpty()) {
        // An empty line lets the next popUp offer a free lane again.
        m_line->clear();
        hide();
        return;
    }
    // The line stays as typed, to be mended; nothing was loaded.
    m_error->setText(why);
    m_error->show();
    // The reason adds a row, so the popup is moved up to stay above the button.
    place();
}

void IntervalTyping::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The typed text is kept and comes back selected at the next popUp.
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vornella::ui
