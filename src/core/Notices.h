#pragma once

#include <QStringList>

namespace vornella::core {

// The centred notice window DISBMESS: the first lines of a message shown on their own, either
// until a key is pressed (wait) or until the caller removes them. The desktop program shows a
// window; tests record what was shown.
class Notices
{
public:
    virtual ~Notices() = default;

    // Shows 1 to 9 lines. With wait true returns once a key has been pressed and the notice is gone;
    // with wait false returns at once and leaves the notice shown.
    virtual void DISBMESS(const QStringList& lines, bool wait) = 0;
    // Removes a notice shown without a key wait; nothing when none is shown.
    virtual void removeNotice() = 0;
};

} // namespace vornella::core
