/*
 * Decides whether a text may go into a table and words the reason when it may not. A refusal
 * starts with firstRefused finding the position; named and shown then make that character
 * readable, and message turns the finished clause into a sentence for a dialog. The table overload
 * only looks up the code page. The text itself is never altered.
 */
#include "StoredText.h"

#include "store/CodePage.h"
#include "store/Table.h"

namespace vornella::library {

bool StoredText::isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 32 || (u >= 127 && u < 160);
}

qsizetype StoredText::firstRefused(QStringView text, const store::CodePage& codePage)
{
    // The whole text is searched for controls before the code page is asked, so a control is
    // reported even when a character the page lacks stands before it.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isControl(text.at(i)))
            return i;
    return codePage.firstUnheld(text);
}

QString StoredText::shown(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The pictures lie in the order of the codes: 3 becomes 0x2403.
        if (u < 32)
            out += QChar(char16_t(0x2400 + u));
        else if (u == 127)
            out += QChar(char16_t(0x2421));
        else if (isControl(c))
            out += QChar(char16_t(0xFFFD));
        else
            out += c;
    }
    return out;
}

QString StoredText::named(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    if (isControl(c))
        return QStringLiteral("the control character U+%1 (%2)")
            .arg(int(c.unicode()), 4, 16, QLatin1Char('0'))
            .arg(shown(text.mid(at, 1)));
    // A character beyond U+FFFF takes two units; cutting between them would leave half a character
    // in the message.
    const qsizetype length = c.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return text.mid(at, length).toString();
}

QString StoredText::refusal(const QString& what, QStringView text, const store::CodePage& codePage)
{
    const qsizetype at = firstRefused(text, codePage);
    if (at < 0)
        return QString();
    // Past this branch the text holds no control at all, so it can be quoted unchanged.
    if (isControl(text.at(at)))
        return QStringLiteral("%1 %2 holds %3, which no text of the library may hold")
            .arg(what, shown(text), named(text, at));
    return QStringLiteral("%1 %2 holds %3, which the library's code page (%4) cannot hold")
        .arg(what, text.toString(), named(text, at), codePage.name());
}

core::Dialogs::Message StoredText::message(const QString& refusal)
{
    return core::Dialogs::refusal(refusal.left(1).toUpper() + refusal.mid(1) + QLatin1Char('.'),
                                  QStringLiteral("ERROR... Character the library cannot hold"));
}

QString StoredText::refusal(const QString& what, QStringView text, const store::Table& table)
{
    return refusal(what, text, table.codePage());
}

} // namespace vornella::library
