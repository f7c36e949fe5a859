#pragma once

#include "BoardProtocol.h"
#include "core/Dialogs.h"
#include "core/SysSettings.h"
#include "PortSettings.h"

#include <QByteArray>
#include <QList>

namespace vornella::board {

class SerialPorts;

// The board procedures every screen shares. A screen opens the board with TIMRINIT when it opens,
// composes each frame with the builders of protocol() and hands it to SENDSTR, and releases the
// board when it closes (deinit while timer_ok, or close_port). One object serves the whole program;
// it follows the board configuration of the settings at every call.
class Scoreboard
{
public:
    Scoreboard(core::SysSettings& settings, SerialPorts& ports, core::Dialogs& dialogs);

    // Opens port `time_com` under channel `time_ch` with the line settings of the configured board.
    // On failure tells the user "The selected port for timing did no initialze properly".
    bool TIMRINIT();

    // One frame: as is to the port for ZOR, DAK and KYR; for COL a line number in two characters
    // and an 11-character content, stored as `line_data` and encoded by BCOLI; nothing otherwise.
    // False when the serial layer dropped the frame.
    bool SENDSTR(const QByteArray& text);

    // SENDSTR for each frame of a builder, in order.
    void send(const QList<QByteArray>& frames) { deliver(frames); }

    // SENDSTR for each frame, in order; false when the serial layer dropped any of them (the port
    // is not open, its device is gone, or its queue is full), so that a screen can say the board
    // did not get them. A board that takes nothing (NON) drops nothing.
    bool deliver(const QList<QByteArray>& frames);

    // Clears one line, or with 99 the whole board.
    void SBCLR(int line);

    // Encodes `line_data`(line) of a COL board and writes the 18-byte frame; false when the serial
    // layer dropped it.
    bool BCOLI(int line);

    // Releases the board channel.
    void close_port();

    bool timer_ok() const { return m_timerOk; }

    // The frame builders of the configured board.
    const BoardProtocol& protocol() const { return BoardProtocol::of(m_settings); }

    // The line settings TIMRINIT opens the port with for a board code.
    static PortSettings portSettingsFor(const QString& boardCode);

    static constexpr int wholeBoard = 99;

private:
    QString code() const { return m_settings.sys_sbmfg.trimmed(); }

    core::SysSettings& m_settings;
    SerialPorts& m_ports;
    core::Dialogs& m_dialogs;
    bool m_timerOk = false;
};

} // namespace vornella::board
