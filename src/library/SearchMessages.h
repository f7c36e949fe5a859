#pragma once

#include "core/Dialogs.h"

namespace vornella::library {

// What the search screens tell the coach, in the system's own words.
struct SearchMessages
{
    // A search that found no row (also one with no criterion).
    static core::Dialogs::Message noMatch();
    // A result picked after its set or workout left the library, or while the screen that opened the
    // search is busy with something else.
    static core::Dialogs::Message setGone();
    static core::Dialogs::Message workoutGone();
    static core::Dialogs::Message callerBusy();
};

} // namespace vornella::library
