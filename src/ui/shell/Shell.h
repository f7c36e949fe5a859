#pragma once

#include <QString>

namespace vornella::ui {

// The desktop shell: GOURL hands a web address to the desktop's URL handler (the browser). Only
// http and https addresses are handed on, so that an address never starts a local program.
class Shell
{
public:
    // True when the desktop accepted the address; callers may ignore it.
    static bool GOURL(const QString& address);
    static bool isWebAddress(const QString& address);
};

} // namespace vornella::ui
