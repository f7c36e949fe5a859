#pragma once

// The board the benchmarks drive: ten fixed lane lines of sixteen characters on port 2, of the given
// make, as the settings loader leaves them.
#include "board/ColBoardProtocol.h"
#include "core/Sysinit.h"
#include "core/SysSettings.h"

inline vornella::core::SysSettings tenLaneBoard(const QString& code, bool numeric = false)
{
    vornella::core::SysSettings s;
    s.sys_sbmfg = code;
    s.mess_num = numeric;
    s.sys_fixed = 10;
    s.sys_scroll = 0;
    s.sb = 10;
    s.imaxlane = 10;
    s.no_ch_lane = 16;
    s.time_com = 2;
    if (code == QLatin1String("COL"))
        vornella::core::fillColAddresses(s);
    return s;
}
