#pragma once

#include "core/Dialogs.h"
#include "core/SysSettings.h"
#include "Message.h"

#include <QByteArray>
#include <QList>

namespace vornella::board {
class Scoreboard;
}

namespace vornella::messages {

// The frames the message board sends to the maker's board, each one text for SENDSTR. TRANSMIT
// sends, with no pause: the scroll line (a running text in pieces of 250 characters between an
// opening "1" frame and sixteen closing spaces, or the fixed text on line 0), then every fixed line
// 1 ... sys_fixed with its alternate page right after it where the flag is set. Lines go out from
// the message whether or not the board shows their rows.
class MessageFrames
{
public:
    static constexpr int pieceLength = 250;
    static constexpr int maxPieces = 4;
    static constexpr int maxScroll = pieceLength * maxPieces;

    struct Transmission
    {
        QList<QByteArray> frames;
        // The running text held more than maxScroll characters the board can show: only the first
        // maxScroll go out.
        bool tooLong = false;
        // The pieces of the running text (0 for a fixed scroll line or an empty text).
        int pieces = 0;
    };

    // The page delay of the SYSCOM record: STX, "8", the character 48 + 2 x delay, ETX. A delay
    // beyond what one character can carry is held to 0 ... 103.
    static QByteArray pageDelay(const core::SysSettings& settings, double page_delay);

    static Transmission transmit(const Message& message, const core::SysSettings& settings);

    // The warning of a running text that is cut, with OK and Cancel; either answer goes on.
    static core::Dialogs::Message tooLongWarning();

    // TRANSMIT: the warning when the text is cut, then every frame; false when the serial layer
    // dropped any of them (the board did not get the message).
    static bool send(board::Scoreboard& board, core::Dialogs& dialogs, const Message& message,
                     const core::SysSettings& settings);
};

} // namespace vornella::messages
