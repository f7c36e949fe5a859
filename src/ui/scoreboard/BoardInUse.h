#pragma once

#include <QString>

namespace vornella::ui {

struct ProgramContext;

// What a board screen needs to itself while it is open: the board's port, and the lane tables in
// work areas 11 to 20 (the setup's and the run screen's lane files, the EZ workout's scratch lane
// tables), which two screens open at once would take from under each other.
enum class BoardNeeds
{
    Board,
    Lanes,
    BoardAndLanes,
};

// True when another open screen holds what the screen captioned `caption` needs: the coach is told
// which, and that screen comes forward; nothing else happens.
bool refusedWhileInUse(ProgramContext& context, const QString& caption, BoardNeeds needs);

} // namespace vornella::ui
