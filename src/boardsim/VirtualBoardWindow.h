#pragma once

#include "board/VirtualBoardLink.h"
#include "BoardWindow.h"
#include "core/SysSettings.h"

#include <QPointer>

namespace vornella::boardsim {

// The built-in virtual scoreboard on screen. It shows itself when a screen opens the port mapped
// to `virtual`, takes the board configuration of the settings at that moment, draws every frame
// that arrives, and keeps showing the last frames when the port is released, as a real board does.
// A screen that shows the board inside itself (BoardPanel) keeps the window from showing itself;
// the panel's button then opens it above that screen, over the board inside it. Wherever it opens,
// it opens above the screen that drives the board and leaves the keyboard with that screen.
// The desktop program makes one: new VirtualBoardWindow(ports.virtualBoard(), settings, mainWindow).
class VirtualBoardWindow : public BoardWindow
{
    Q_OBJECT

public:
    VirtualBoardWindow(board::VirtualBoardLink* link, const core::SysSettings& settings,
                       QWidget* parent = nullptr);

    // While a screen shows the board inside itself, opening the port leaves the window as it is.
    void setShownInside(bool inside);
    bool isShownInside() const { return m_inside > 0; }
    // Shows the window above driver (transient for it, so that the driver cannot hide it), without
    // taking the keyboard from it. Given a place on the desktop (the room of the board drawn inside
    // the driver), the window's frame takes it, so as to hide none of the driver's controls.
    void showAbove(QWidget* driver, const QRect& place = QRect());
    // Hides the window when driver was the screen it was shown above.
    void hideFrom(QWidget* driver);
    // The port is open and the frames come here.
    bool isDriven() const;

private:
    void opened(int port);
    void closed();

    board::VirtualBoardLink* m_link;
    const core::SysSettings& m_settings;
    QString m_title;
    int m_inside = 0;
    QPointer<QWidget> m_driver;
};

} // namespace vornella::boardsim
