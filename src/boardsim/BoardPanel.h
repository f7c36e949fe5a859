#pragma once

#include <functional>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace vornella::boardsim {

class BoardView;
class VirtualBoardWindow;

// The virtual scoreboard shown inside the screen that drives it: a view of the same board as the
// separate window, drawn to fit the room the screen leaves it, and the button that opens the
// separate window (for a second monitor) above that screen.
class BoardPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BoardPanel(VirtualBoardWindow* board, QWidget* parent = nullptr);

    // The panel of a board screen that shows the board inside itself, hidden until the port is
    // open: the board's window is told, so that opening the port leaves it as it is. Null without
    // a board.
    static BoardPanel* inside(VirtualBoardWindow* board, QWidget* screen);
    // Shown while the port is open on the virtual board.
    void showWhenDriven();
    // Once, when the screen gives the board up: the board's window shows itself again for the
    // screens that follow, and the separate window opened from the screen goes with it.
    void release();

    BoardView* view() const { return m_view; }
    // The board whose separate window the panel's button opens.
    VirtualBoardWindow* board() const;
    // What the button does in place of showing the separate window above the panel's screen, over
    // the board drawn inside it (a screen that keeps the window in a place of its own).
    void setSeparateWindowOpener(std::function<void()> open) { m_open = std::move(open); }

private:
    void follow();

    QPointer<VirtualBoardWindow> m_board;
    bool m_inside = false;
    BoardView* m_view;
    QPushButton* m_separate;
    std::function<void()> m_open;
};

} // namespace vornella::boardsim
