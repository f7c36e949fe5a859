#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::board {

// What a board can show of a text: the characters 32 ... 126 only. The Windows-1252 letters and
// signs it cannot show become their plain forms first (é e, ß ss, “ ” "), and what has no plain
// form, line breaks, DEL and every other control character included, is removed without a space in
// its place. Every frame builder takes its texts through here, so that no frame carries a control
// byte inside its text.
class PlainText
{
public:
    // The text as the board can show it.
    static QByteArray plain(const QString& text);

    // The plain form of one character: itself when the board shows it, a replacement of one or
    // more characters, or nothing.
    static QByteArray plainCharacter(QChar c);

    // Bytes already composed for a frame's text, each byte the board cannot show (a control byte,
    // below 32 or from 127 up) turned into a space so that the fields keep their places.
    static QByteArray printable(QByteArray text);
};

} // namespace vornella::board
