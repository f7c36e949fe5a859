#include "ui/scoreboard/DeckRoom.h"

#include "boardsim/BoardView.h"

#include <algorithm>
#include <QEvent>
#include <QList>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vornella::ui {

namespace {

// A control the coach reads or works: a visible widget of the window with no visible widget inside
// it (a box, a list, a button, a label: one that is empty now may show something in a moment), the
// board drawn inside the screen aside.
bool isControl(const QWidget* w)
{
    if (w->isWindow() || !w->isVisible())
        return false;
    for (const QObject* o : w->children())
        if (o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow() &&
            static_cast<const QWidget*>(o)->isVisible())
            return false;
    for (const QWidget* up = w; up != nullptr && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const boardsim::BoardView*>(up) != nullptr)
            return false;
    return true;
}

QRect globalRect(const QWidget* w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// The largest rectangle inside bounds that meets none of the obstacles. Its top is the top of the
// bounds or just below an obstacle, its bottom the bottom of the bounds or just above one; across,
// it is the widest gap the obstacles of that band leave.
QRect largestFree(const QRect& bounds, QList<QRect> obstacles)
{
    QList<int> tops{bounds.top()};
    QList<int> bottoms{bounds.bottom()};
    for (QRect& o : obstacles) {
        o = o.intersected(bounds);
        if (o.isEmpty())
            continue;
        tops.append(o.bottom() + 1);
        bottoms.append(o.top() - 1);
    }
    obstacles.removeIf([](const QRect& o) { return o.isEmpty(); });
    std::sort(obstacles.begin(), obstacles.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (QList<int>* edges : {&tops, &bottoms}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    QRect best;
    qint64 bestArea = 0;
    for (const int top : tops) {
        for (const int bottom : bottoms) {
            if (bottom < top || top > bounds.bottom())
                continue;
            const int height = bottom - top + 1;
            if (qint64(bounds.width()) * height <= bestArea)
                continue;
            // The widest gap across the band, the obstacles taken from the left.
            int from = bounds.left();
            auto consider = [&](int to) {
                const qint64 area = qint64(to - from) * height;
                if (to > from && area > bestArea) {
                    bestArea = area;
                    best = QRect(from, top, to - from, height);
                }
            };
            for (const QRect& o : obstacles) {
                if (o.bottom() < top || o.top() > bottom)
                    continue;
                consider(o.left());
                from = std::max(from, o.right() + 1);
            }
            consider(bounds.right() + 1);
        }
    }
    return best;
}

} // namespace

QRect deckRoom(const QWidget* screen)
{
    if (screen == nullptr || screen->screen() == nullptr)
        return {};
    screen = screen->window();
    const QRect desk = screen->screen()->availableGeometry();
    QList<QRect> obstacles;
    for (const QWidget* w : screen->findChildren<QWidget*>())
        if (isControl(w))
            obstacles.append(globalRect(w));
    // The title bar and the borders the window manager drew around the screen.
    const QRect frame = screen->frameGeometry();
    const QRect inside = screen->geometry();
    obstacles.append(QRect(frame.topLeft(), QPoint(frame.right(), inside.top() - 1)));
    // The main window's menu, where the screen leaves it in sight.
    if (const QWidget* main = screen->parentWidget() ? screen->parentWidget()->window() : nullptr)
        if (const auto* menu = main->findChild<QMenuBar*>(); menu != nullptr && menu->isVisible())
            if (!frame.contains(globalRect(menu)))
                obstacles.append(globalRect(menu));
    return largestFree(desk, obstacles);
}

DeckBeside::DeckBeside(QWidget* deck, QWidget* screen) : QObject(deck), m_deck(deck), m_screen(screen)
{
    deck->installEventFilter(this);
    screen->installEventFilter(this);
    // A click anywhere on the screen (START ALL) reaches its window first; the window manager has
    // raised the screen by then, even when it was the active window already.
    screen->winId();
    m_screenWindow = screen->windowHandle();
    if (m_screenWindow)
        m_screenWindow->installEventFilter(this);
}

QMargins DeckBeside::frame() const
{
    const QRect outer = m_deck->frameGeometry();
    const QRect inner = m_deck->geometry();
    const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return drawn.isNull() ? QMargins(2, 24, 2, 6) : drawn;
}

void DeckBeside::place()
{
    if (!m_screen || m_deck->isFullScreen() || m_deck->isMinimized())
        return;
    const QRect room = deckRoom(m_screen);
    if (room.isEmpty())
        return;
    m_placedWith = frame();
    const QRect place = room.marginsRemoved(m_placedWith);
    if (place.width() < 1 || place.height() < 1)
        return;
    m_placing = true;
    m_deck->setGeometry(place);
    m_placing = false;
}

void DeckBeside::placeSoon()
{
    QTimer::singleShot(0, this, [this] { place(); });
}

void DeckBeside::raiseSoon()
{
    // The window manager raises the window it activates a moment after the program hears of it, and
    // a modal screen above every window of the program: the deck comes forward after it has.
    for (const int ms : {0, 150, 600})
        QTimer::singleShot(ms, this, [this] {
            if (m_deck->isVisible() && !m_deck->isMinimized())
                m_deck->raise();
        });
}

bool DeckBeside::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_screenWindow && watched != nullptr) {
        if (type == QEvent::MouseButtonPress)
            raiseSoon();
    } else if (watched == m_screen) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
            type == QEvent::LayoutRequest || type == QEvent::WindowStateChange)
            placeSoon();
        if (type == QEvent::WindowActivate || type == QEvent::Show)
            raiseSoon();
    } else if (watched == m_deck) {
        if (type == QEvent::WindowStateChange && !m_deck->isFullScreen()) {
            // Back from full screen (Escape): in the room again, over the screen.
            placeSoon();
            raiseSoon();
        } else if ((type == QEvent::Move || type == QEvent::Resize) && !m_placing &&
                   frame() != m_placedWith) {
            // The window manager has drawn the frame: the deck is placed again inside it.
            placeSoon();
        }
    }
    return false;
}

} // namespace vornella::ui
