#pragma once

#include "core/SysSettings.h"

#include <algorithm>

namespace vornella::run {

// The number of lanes a run screen offers: 1 with only a scroll line, the fixed lines when there
// are any (at most the ten lane files), 0 without lines.
inline int workLines(const core::SysSettings& settings)
{
    if (settings.sys_fixed > 0)
        return std::min(settings.sys_fixed, 10);
    return settings.sys_scroll > 0 ? 1 : 0;
}

} // namespace vornella::run
