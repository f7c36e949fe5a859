#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::messages {

// What the board can show of a coach's text (board::PlainText's: the characters 32 ... 126, the
// Windows-1252 letters and signs in their plain forms, control characters removed), the centring
// of the shortcut menu, and the blanks that pad a stored text taken off.
class BoardText
{
public:
    // The text as the board can show it.
    static QByteArray plain(const QString& text);

    // The plain form of one character: itself when the board shows it, a replacement of one or
    // more characters, or nothing.
    static QByteArray plainCharacter(QChar c);

    // The text trimmed of spaces at both ends and centred in width characters: (width - length) / 2
    // spaces on the left (whole part), the rest on the right. A text as wide as width or wider is
    // only trimmed.
    static QString centred(const QString& text, int width);

    // The text without the spaces that pad it on the right (leading spaces are kept): a stored text
    // as the boxes show it, and how names compare.
    static QString withoutTrailingBlanks(QString text);
};

} // namespace vornella::messages
