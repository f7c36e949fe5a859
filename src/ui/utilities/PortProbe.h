#pragma once

#include "board/SerialPorts.h"

namespace vornella::ui {

// The port probe of the settings screen: opens a port as the scoreboard would and closes it again
// at once, to tell whether it is free (0), in use (-111), missing (-117) or short of memory (-118).
// The probe uses channel handles of its own, so that it never takes or releases the channel of a
// board screen that is open meanwhile, and it does not open a port mapped to the virtual scoreboard
// (which would bring the board's window up): that port is free exactly when the virtual board is.
class PortProbe
{
public:
    static constexpr int firstChannel = 100;

    static int probe(board::SerialPorts& ports, int port);
};

} // namespace vornella::ui
