#pragma once

#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/Dialogs.h"
#include "core/ErrorHandler.h"
#include "core/Notices.h"
#include "core/SysSettings.h"
#include "store/Session.h"

class QWidget;

namespace vornella::boardsim {
class VirtualBoardWindow;
}

namespace vornella::ui {

class CapsLock;
class HelpWindow;

// What every screen may use, made once by the program at start-up and handed to each screen it
// opens: the settings, the tables, the user seams, the board and the main window to open over.
struct ProgramContext
{
    core::SysSettings& settings;
    store::Session& session;
    core::Dialogs& dialogs;
    core::Notices& notices;
    core::ErrorHandler& errors;
    board::SerialPorts& ports;
    board::Scoreboard& scoreboard;
    CapsLock& capsLock;
    HelpWindow& help;
    QWidget* mainWindow = nullptr;
    // The virtual scoreboard's window, which the run screens show inside themselves.
    boardsim::VirtualBoardWindow* virtualBoard = nullptr;
    // vornella --deck: every lane screen opens its deck display as it starts its run.
    bool deckWithEveryRun = false;
};

} // namespace vornella::ui
