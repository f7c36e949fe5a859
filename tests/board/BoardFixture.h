/*
 * Turns small integer lists and text bodies into the exact bytes that the expected board frames
 * are compared with.
 */
#pragma once

#include "board/ColBoardProtocol.h"
#include "BoardSettings.h"
#include "core/Sysinit.h"
#include "core/SysSettings.h"

#include <QByteArray>
#include <QString>

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// STX + body + ETX
inline QByteArray zor(const QByteArray& body)
{
    return '\x02' + body + '\x03';
}
