/*
 * Turns a message into byte frames for the scoreboard and hands them over as one ordered list.
 * Texts pass through board::PlainText before they are measured, so cuts and padding count the
 * bytes that go out, not the characters typed. Sending builds all the frames first, because
 * building them is what finds out whether the warning is due.
 */
#include "MessageFrames.h"

#include "board/PlainText.h"
#include "board/Scoreboard.h"
#include "BoardText.h"

#include <algorithm>
#include <cmath>

namespace vornella::messages {

namespace {

// Every frame opens with STX and its command.
QByteArray opening(const core::SysSettings& settings, char command)
{
    QByteArray out;
    out += settings.stx;
    out += command;
    return out;
}

// A fixed-line frame: STX, the command, the line character 48 + line, column "0", the text cut or
// padded with spaces to width, ETX.
QByteArray lineFrame(const core::SysSettings& settings, char command, int line, const QString& text,
                     int width)
{
    const int characters = std::max(width, 0);
    QByteArray out = opening(settings, command);
    out.reserve(characters + 5);
    out += char(48 + line);
    out += '0';
    out += board::PlainText::plain(text).leftJustified(characters, ' ', true);
    out += settings.etx;
    return out;
}

} // namespace

QByteArray MessageFrames::pageDelay(const core::SysSettings& settings, double page_delay)
{
    // 103 is the last delay that fits one byte: 48 + 2 x 103 = 254, while 104 would give 256 and
    // wrap to 0. A delay of 2.5 rounds to 3 and is sent as 54; NaN and infinity count as 0.
    const int delay = std::isfinite(page_delay) ? int(std::clamp(std::lround(page_delay), 0L, 103L)) : 0;
    QByteArray out = opening(settings, '8');
    out += char(48 + 2 * delay);
    out += settings.etx;
    return out;
}

MessageFrames::Transmission MessageFrames::transmit(const Message& message, const core::SysSettings& settings)
{
    Transmission t;
    t.frames.reserve(2 * Message::lines + maxPieces + 2);
    if (message.scrl_stat == Message::scrolling) {
        // The pieces are counted on the text the board gets, so that none goes out empty.
        const QByteArray text = board::PlainText::plain(message.scroll);
        t.tooLong = text.size() > maxScroll;
        const qsizetype sent = std::min<qsizetype>(text.size(), maxScroll);
        t.frames.append(opening(settings, '1'));
        // A text of 600 bytes goes out as 250, 250 and 100. An empty text adds no piece, yet the
        // opening and closing frames are still sent.
        for (qsizetype at = 0; at < sent; at += pieceLength) {
            t.frames.append(text.mid(at, std::min<qsizetype>(pieceLength, sent - at)));
            ++t.pieces;
        }
        // The opening and the pieces carry no ETX of their own; this frame ends the running text,
        // so it must follow the last piece.
        t.frames.append(QByteArray(16, ' ') + settings.etx);
    } else {
        t.frames.append(lineFrame(settings, '2', 0, message.sc_fixd, settings.no_ch_scroll));
    }
    // The clamp also keeps n - 1 inside the message's ten-element arrays, whatever the settings
    // hold.
    const int lines = std::clamp(settings.sys_fixed, 0, Message::lines);
    for (int n = 1; n <= lines; ++n) {
        t.frames.append(lineFrame(settings, '2', n, message.l[size_t(n - 1)], settings.no_ch_lane));
        if (message.s[size_t(n - 1)])
            t.frames.append(lineFrame(settings, 'A', n, message.a[size_t(n - 1)], settings.no_ch_lane));
    }
    return t;
}

core::Dialogs::Message MessageFrames::tooLongWarning()
{
    return {QStringLiteral("THIS MESSAGE IS TO LONG ONLY THE FIRST 1000 CHARACTERS WILL BE SHOWN"),
            QStringLiteral("Message board"), core::Dialogs::Icon::Exclamation,
            core::Dialogs::Buttons::OkCancel, core::Dialogs::Answer::Ok};
}

bool MessageFrames::send(board::Scoreboard& board, core::Dialogs& dialogs, const Message& message,
                         const core::SysSettings& settings)
{
    const Transmission t = transmit(message, settings);
    if (t.tooLong)
        dialogs.ask(tooLongWarning());
    return board.deliver(t.frames);
}

} // namespace vornella::messages
