/*
 * Trims and centres texts by character count; only the space character counts as a blank, so a tab
 * at either end stays.
 */
#include "BoardText.h"

namespace vornella::messages {

QString BoardText::withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QString BoardText::centred(const QString& text, int width)
{
    QString trimmed = withoutTrailingBlanks(text);
    qsizetype first = 0;
    while (first < trimmed.size() && trimmed.at(first) == QLatin1Char(' '))
        ++first;
    trimmed.remove(0, first);
    const qsizetype spare = width - trimmed.size();
    if (spare <= 0)
        return trimmed;
    // Halving rounds down: 5 characters in a width of 16 leave 11 spaces, 5 on the left and 6 on
    // the right.
    const qsizetype left = spare / 2;
    return QString(left, QLatin1Char(' ')) + trimmed + QString(spare - left, QLatin1Char(' '));
}

} // namespace vornella::messages
