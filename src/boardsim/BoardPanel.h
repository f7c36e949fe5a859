#pragma once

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

    BoardView* view() const { return m_view; }

private:
    void follow();

    QPointer<VirtualBoardWindow> m_board;
    BoardView* m_view;
    QPushButton* m_separate;
};

} // namespace vornella::boardsim
