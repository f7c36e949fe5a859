#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::messages {

// What the board can show of a coach's text, the centring of the shortcut menu, and the blanks that
// pad a stored text taken off. The board shows the characters 32 ... 127 only: the Windows-1252
// letters and signs it cannot show become their plain forms first (é e, ß ss, “ ” "), and what has
// no plain form, line breaks and other control characters included, is removed without a space in
// its place.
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
