/*
 * Opens the timing channel with the settings for the board's make and sends frames to it. TIMRINIT
 * comes first, then deliver passes each frame to SENDSTR, which sends it as it is or, for COL,
 * stores its content and has BCOLI encode it from the store. close_port gives the channel back and
 * resets the flag TIMRINIT set.
 */
#include "Scoreboard.h"

#include "ColBoardProtocol.h"
#include "LineStore.h"
#include "SerialPorts.h"

namespace vornella::board {

Scoreboard::Scoreboard(core::SysSettings& settings, SerialPorts& ports, core::Dialogs& dialogs)
    : m_settings(settings), m_ports(ports), m_dialogs(dialogs)
{}

PortSettings Scoreboard::portSettingsFor(const QString& boardCode)
{
    const QString c = boardCode.trimmed();
    // The values are baud, data bits, parity code, stop bits and the two buffer sizes. KYR has 7
    // data bits and COL 8, both with even parity; a COL byte is thus 11 bits, and an 18-byte frame
    // takes about 20 ms.
    if (c == QLatin1String("KYR"))
        return {9600, 7, 2, 1, 1024, 128};
    if (c == QLatin1String("COL"))
        return {9600, 8, 2, 1, 1024, 128};
    return {9600, 8, 0, 1, 1024, 128};
}

bool Scoreboard::TIMRINIT()
{
    const PortSettings p = portSettingsFor(code());
    const int result = m_ports.w8250_init(m_settings.time_ch, m_settings.time_com, p.baud, p.dataBits,
                                          p.parityCode, p.stopBits, p.inputBufferSize, p.outputBufferSize);
    if (result == 0) {
        m_timerOk = true;
        return true;
    }
    // A device the system refuses this user gets its reason and the remedy beside the usual words.
    QString text = QStringLiteral("The selected port for timing did no initialze properly");
    if (result == SerialPorts::Refused)
        text += QStringLiteral("\n\n") + m_ports.lastError() + QLatin1Char('.');
    m_dialogs.ask({text, QStringLiteral("Error on COM port") + QString::number(m_settings.time_com),
                   core::Dialogs::Icon::Stop, core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok});
    m_timerOk = false;
    return false;
}

bool Scoreboard::SENDSTR(const QByteArray& text)
{
    const QString c = code();
    if (c == QLatin1String("ZOR") || c == QLatin1String("DAK") || c == QLatin1String("KYR"))
        return m_ports.c_puts(m_settings.time_ch, text) == 0;
    // For other makes there is nothing to send, which counts as success.
    if (c != QLatin1String("COL"))
        return true;
    // A write that names no line the board has cannot be addressed and is dropped.
    bool ok = false;
    const QByteArray lineText = text.left(2);
    const int line = lineText.trimmed().toInt(&ok);
    // toInt would accept "+3" as 3, so a leading plus is refused separately.
    if (!ok || lineText.trimmed().startsWith('+') || !LineStore::valid(line))
        return false;
    // From 13 bytes on, the last 11 are the content; a shorter text is padded with blanks on the
    // right.
    const QByteArray content = text.size() >= 2 + ColBoardProtocol::contentLength
                                   ? text.right(ColBoardProtocol::contentLength)
                                   : text.mid(2).leftJustified(ColBoardProtocol::contentLength, ' ');
    // Must come before BCOLI, which encodes what the store holds.
    LineStore::store(m_settings, line, content);
    return BCOLI(line);
}

bool Scoreboard::deliver(const QList<QByteArray>& frames)
{
    bool all = true;
    // SENDSTR stands first so that it still runs after an earlier frame has failed.
    for (const QByteArray& f : frames)
        all = SENDSTR(f) && all;
    return all;
}

void Scoreboard::SBCLR(int line)
{
    if (line != wholeBoard) {
        send(protocol().clearLine(m_settings, line));
        return;
    }
    const QString c = code();
    const bool scrollLine = m_settings.sys_scroll > 0;
    // With 6 fixed and 2 scroll lines the count is 8: ZOR clears 0 to 7, the others 1 to 8.
    // Without scroll lines ZOR clears 0 to 6.
    const int count = scrollLine ? m_settings.sys_fixed + m_settings.sys_scroll : m_settings.sys_fixed;
    if (c == QLatin1String("ZOR")) {
        // With a scroll line, line 0 is the scroll line and 1 ... sys_fixed the fixed lines. Without
        // one, the lane frames still use line 0 for a single-lane run and lines 1 ... sys_fixed
        // otherwise, so all of those are cleared.
        const int last = scrollLine ? count - 1 : m_settings.sys_fixed;
        for (int i = 0; i <= last; ++i)
            send(protocol().clearLine(m_settings, i));
        return;
    }
    if (c != QLatin1String("KYR") && c != QLatin1String("COL") && c != QLatin1String("DAK"))
        return;
    for (int i = 0; i < count; ++i)
        send(protocol().clearLine(m_settings, i + 1));
    // The extra panel lies outside the counted lines, and testCharacterStep writes to it under the
    // same condition.
    if (c == QLatin1String("COL") && m_settings.sb > m_settings.imaxlane)
        send(protocol().clearLine(m_settings, ColBoardProtocol::extraPanelLine));
}

bool Scoreboard::BCOLI(int line)
{
    const QByteArray frame = ColBoardProtocol::encode(m_settings, line);
    // A line without an address pair gives an empty frame; nothing is sent and the result is true.
    return frame.isEmpty() || m_ports.c_puts(m_settings.time_ch, frame) == 0;
}

void Scoreboard::close_port()
{
    m_ports.deinit_port(m_settings.time_ch);
    m_timerOk = false;
}

} // namespace vornella::board
