#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::messages {

// The centring of the shortcut menu, and the blanks that pad a stored text taken off. What the
// board can show of a coach's text is board::PlainText's, as for every frame.
class BoardText
{
public:
    // The text trimmed of spaces at both ends and centred in width characters: (width - length) / 2
    // spaces on the left (whole part), the rest on the right. A text as wide as width or wider is
    // only trimmed.
    static QString centred(const QString& text, int width);

    // The text without the spaces that pad it on the right (leading spaces are kept): a stored text
    // as the boxes show it, and how names compare.
    static QString withoutTrailingBlanks(QString text);
};

} // namespace vornella::messages
