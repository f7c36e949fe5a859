#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

namespace vornella::boardsim {
class BoardPanel;
}

namespace vornella::ui {

// The room a screen leaves on its own monitor for a window beside it (the deck display, the
// board's separate window): the largest rectangle of the desktop that covers none of the screen's
// controls (its lane rows, lists, boxes, buttons and labels, its title bar) nor the main window's
// menu bar. The virtual board drawn inside the screen may be covered: both windows show the same
// lanes.
QRect roomBeside(const QWidget* screen);

// Keeps a window that shares its screen's monitor in that room and in front of the screen: placed
// when it shows, again whenever the screen moves, is resized or lays itself out anew, and whenever
// the window comes back from full screen; raised whenever the window manager brings the screen
// forward (a click anywhere on it, START ALL among them; the screen activated), since openbox puts
// a modal screen above every window of its program, its own transients included. The keys stay
// with the screen. It keeps the window only while the window is shown for the screen (transient
// for it) on the screen's monitor: one the coach takes to another monitor, maximises or minimises
// stays as the coach left it.
class KeptBeside : public QObject
{
    Q_OBJECT

public:
    // The keeper goes with owner: the window (the deck display), or the screen for a window that
    // outlives it (the board's).
    KeptBeside(QWidget* window, QWidget* screen, QObject* owner);
    ~KeptBeside() override;

    // Places the window in the room now.
    void place();
    // Raises the screen's kept windows once the window manager has raised the screen, the one the
    // coach asked for or clicked on last in front of the others (they share the room).
    void raiseSoon();
    // The coach asked for the window again (its button pressed): in front of the screen's others.
    void bringForward();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keeping() const;
    // Once the events of this turn of the event loop are handled: the screen's controls have their
    // places by then.
    void placeSoon();
    // The window's frame: the window manager's once it has drawn one, else a title bar and borders.
    QMargins frame() const;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_screen;
    QPointer<QWindow> m_screenWindow;
    QPointer<QWindow> m_ownWindow;
    QMargins m_placedWith;
    bool m_placing = false;
};

// The separate window that the board drawn inside a screen opens (SEPARATE WINDOW) is kept beside
// the screen as the deck display is, however little room the screen leaves it.
void keepBoardBeside(boardsim::BoardPanel* panel, QWidget* screen);

} // namespace vornella::ui
