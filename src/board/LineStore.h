#pragma once

#include "core/SysSettings.h"

#include <QByteArray>

namespace vornella::board {

// `line_data` as the frame builders see it: lines 1-12, each the bytes last sent to that line.
// Lines outside that range have no store, and the builders send nothing for them.
namespace LineStore {

constexpr int lines = 12;

inline bool valid(int line)
{
    return line >= 1 && line <= lines;
}

inline QByteArray content(const core::SysSettings& settings, int line)
{
    return valid(line) ? settings.line_data[size_t(line)].toLatin1() : QByteArray();
}

inline void store(core::SysSettings& settings, int line, const QByteArray& content)
{
    if (valid(line))
        settings.line_data[size_t(line)] = QString::fromLatin1(content);
}

} // namespace LineStore

} // namespace vornella::board
