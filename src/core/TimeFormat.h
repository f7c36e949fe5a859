#pragma once

#include <QString>

namespace vornella::core {

// The four conversions between whole seconds and the texts that screens, printouts and board frames
// share. Typed times are not normalised: "1:90" is one minute and ninety seconds.

// Seconds to the lane clock text: 5 characters up to 60 minutes ("␣1:30"), 8 from 61 minutes on
// ("␣1:␣1.01").
QString CONVERT(long long seconds);

// Seconds to the 8-character total text ("␣␣␣␣1:30", "␣1:01:01").
QString HCONVERT(long long seconds);

// The digits a user typed to the display time, right-aligned in 5 characters ("130" -> "␣1:30").
QString GETTIME(const QString& typed);

// A display time to seconds ("1:90" -> 150).
long long Secon(const QString& display);

} // namespace vornella::core
