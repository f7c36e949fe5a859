#pragma once

// The scoreboard of one configuration in a fresh installation folder whose port 2 leads to the near
// end of a pseudo-terminal pair, so that a test or a program reads at the far end what the board
// procedures send. mapped() and board.TIMRINIT() are left to the test, which checks both.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "core/SysSettings.h"
#include "PtyPair.h"

#include <QTemporaryDir>

struct PtyBoard
{
    PtyBoard(const PtyPair& pty, vornella::core::SysSettings s)
        : device(pty.near()), settings(std::move(s)), ports(folder.path()), board(settings, ports, dialogs)
    {
        settings.time_com = 2;
    }

    bool mapped() { return ports.portMap().setEntry(2, device); }

    const QString device;
    QTemporaryDir folder;
    vornella::core::SysSettings settings;
    vornella::core::ScriptedDialogs dialogs;
    vornella::board::SerialPorts ports;
    vornella::board::Scoreboard board;
};
