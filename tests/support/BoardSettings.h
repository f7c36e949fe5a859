/*
 * Builds the settings of one board from a few parameters, so tests need no settings file.
 */
#pragma once

#include "core/Sysinit.h"
#include "core/SysSettings.h"

#include <QString>

// Settings as the settings loader leaves them for one board configuration.
inline vornella::core::SysSettings boardSettings(const QString& code, int fixedLines, int scrollLines = 0,
                                                 bool numeric = false, int lanes = 8, int scrollChars = 32,
                                                 int laneChars = 16)
{
    vornella::core::SysSettings s;
    s.sys_sbmfg = code;
    s.sys_fixed = fixedLines;
    s.sys_scroll = scrollLines;
    s.sb = fixedLines + scrollLines;
    // Without scroll lines this is one more than the sum: 6 fixed lines give 7, while 6 fixed and
    // 2 scrolling give 8.
    s.sb_nl = scrollLines > 0 ? s.sb : s.sb + 1;
    s.imaxlane = lanes;
    s.no_ch_scroll = scrollChars;
    s.no_ch_lane = laneChars;
    s.mess_num = numeric;
    if (code == QLatin1String("COL"))
        vornella::core::fillColAddresses(s);
    return s;
}
