#include "ui/scoreboard/KeptBeside.h"

#include "boardsim/BoardPanel.h"
#include "boardsim/BoardView.h"
#include "boardsim/VirtualBoardWindow.h"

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

QRect roomBeside(const QWidget* screen)
{
    if (screen == nullptr || screen->screen() == nullptr)
        return {};
    screen = screen->window();
    const QRect desk = screen->screen()->availableGeometry();
    QList<QRect> obstacles;
    for (const QWidget* w : screen->findChildren<QWidget*>())
        if (isControl(w))
            obstacles.append(globalRect(w));
    // The title bar and the borders the window manager drew around the screen, as the native window
    // reads them now.
    const QRect frame =
        screen->windowHandle() != nullptr ? screen->windowHandle()->frameGeometry() : screen->frameGeometry();
    const QRect inside = screen->geometry();
    obstacles.append(QRect(frame.topLeft(), QPoint(frame.right(), inside.top() - 1)));
    // The main window's menu, where the screen leaves it in sight.
    if (const QWidget* main = screen->parentWidget() ? screen->parentWidget()->window() : nullptr)
        if (const auto* menu = main->findChild<QMenuBar*>(); menu != nullptr && menu->isVisible())
            if (!frame.contains(globalRect(menu)))
                obstacles.append(globalRect(menu));
    return largestFree(desk, obstacles);
}

namespace {

// Every window kept beside a screen, the one the coach asked for or clicked on last at the end: a
// screen brought forward raises its windows in this order, so that the last one stays in front.
QList<QPointer<KeptBeside>>& keptInOrder()
{
    static QList<QPointer<KeptBeside>> kept;
    return kept;
}

} // namespace

KeptBeside::KeptBeside(QWidget* window, QWidget* screen, QObject* owner)
    : QObject(owner), m_window(window), m_screen(screen)
{
    window->installEventFilter(this);
    screen->installEventFilter(this);
    // A click anywhere on the screen (START ALL) reaches its window first; the window manager has
    // raised the screen by then, even when it was the active window already. So does a click on
    // the window itself, which the window manager raises.
    screen->winId();
    m_screenWindow = screen->windowHandle();
    if (m_screenWindow)
        m_screenWindow->installEventFilter(this);
    window->winId();
    m_ownWindow = window->windowHandle();
    if (m_ownWindow)
        m_ownWindow->installEventFilter(this);
    keptInOrder().append(this);
}

KeptBeside::~KeptBeside()
{
    keptInOrder().removeAll(this);
}

void KeptBeside::bringForward()
{
    keptInOrder().removeAll(this);
    keptInOrder().append(this);
    raiseSoon();
}

bool KeptBeside::keeping() const
{
    if (!m_window || !m_screen || !m_window->isVisible() || m_window->isMinimized())
        return false;
    const QWindow* own = m_window->windowHandle();
    return own != nullptr && own->transientParent() == m_screenWindow &&
           m_window->screen() == m_screen->screen();
}

QMargins KeptBeside::frame() const
{
    // As the native window reads it now: the widget's copy is brought up to date only when the
    // window moves or is resized, which may come before the window manager has told its frame.
    const QWindow* own = m_window->windowHandle();
    const QMargins drawn = own != nullptr ? own->frameMargins() : QMargins();
    return drawn.isNull() ? QMargins(2, 24, 2, 6) : drawn;
}

void KeptBeside::place()
{
    // A window shown a moment ago may not be visible to the toolkit yet: it is placed all the same.
    if (!m_window || !m_screen || m_window->isFullScreen() || m_window->isMaximized() ||
        (m_window->isVisible() && !keeping()))
        return;
    const QRect room = roomBeside(m_screen);
    if (room.isEmpty())
        return;
    m_placedWith = frame();
    const QRect place = room.marginsRemoved(m_placedWith);
    if (place.width() < 1 || place.height() < 1)
        return;
    m_placing = true;
    m_window->setGeometry(place);
    m_placing = false;
}

void KeptBeside::placeSoon()
{
    QTimer::singleShot(0, this, [this] { place(); });
}

void KeptBeside::raiseSoon()
{
    // The window manager raises the window it activates a moment after the program hears of it, and
    // a modal screen above every window of the program: the window comes forward after it has.
    for (const int ms : {0, 150, 600})
        QTimer::singleShot(ms, this, [this] {
            keptInOrder().removeAll(nullptr);
            for (const QPointer<KeptBeside>& kept : std::as_const(keptInOrder()))
                if (kept->m_screen == m_screen && kept->keeping())
                    kept->m_window->raise();
        });
}

bool KeptBeside::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_screenWindow && watched != nullptr) {
        if (type == QEvent::MouseButtonPress)
            raiseSoon();
    } else if (watched == m_ownWindow && watched != nullptr) {
        if (type == QEvent::MouseButtonPress) {
            keptInOrder().removeAll(this);
            keptInOrder().append(this);
        }
    } else if (watched == m_screen) {
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
            type == QEvent::LayoutRequest || type == QEvent::WindowStateChange)
            placeSoon();
        if (type == QEvent::WindowActivate || type == QEvent::Show)
            raiseSoon();
    } else if (watched == m_window) {
        if (type == QEvent::WindowStateChange && !m_window->isFullScreen() && !m_window->isMaximized()) {
            // Back from full screen (Escape): in the room again, over the screen.
            placeSoon();
            raiseSoon();
        } else if ((type == QEvent::Move || type == QEvent::Resize) && !m_placing &&
                   frame() != m_placedWith) {
            // The window manager has drawn the frame: the window is placed again inside it.
            placeSoon();
        }
    }
    return false;
}

void keepBoardBeside(boardsim::BoardPanel* panel, QWidget* screen)
{
    if (panel == nullptr || panel->board() == nullptr)
        return;
    panel->setSeparateWindowOpener([panel, screen, keeper = QPointer<KeptBeside>()]() mutable {
        boardsim::VirtualBoardWindow* board = panel->board();
        if (board == nullptr)
            return;
        if (!keeper) {
            // However little room the screen leaves, the board takes no more.
            board->view()->setMinimumSize(32, 16);
            keeper = new KeptBeside(board, screen, screen);
        }
        // In the room before the window manager maps it there.
        keeper->place();
        board->showAbove(screen);
        keeper->bringForward();
    });
}

} // namespace vornella::ui
