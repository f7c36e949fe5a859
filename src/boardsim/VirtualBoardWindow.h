#pragma once

#include "board/VirtualBoardLink.h"
#include "BoardWindow.h"
#include "core/SysSettings.h"

namespace vornella::boardsim {

// The built-in virtual scoreboard on screen. It shows itself when a screen opens the port mapped
// to `virtual`, takes the board configuration of the settings at that moment, draws every frame
// that arrives, and keeps showing the last frames when the port is released, as a real board does.
// The desktop program makes one: new VirtualBoardWindow(ports.virtualBoard(), settings, mainWindow).
class VirtualBoardWindow : public BoardWindow
{
    Q_OBJECT

public:
    VirtualBoardWindow(board::VirtualBoardLink* link, const core::SysSettings& settings,
                       QWidget* parent = nullptr);

private:
    void opened(int port);
    void closed();

    const core::SysSettings& m_settings;
    QString m_title;
};

} // namespace vornella::boardsim
