#include "Message.h"

#include "BoardText.h"
#include "store/Table.h"

#include <cmath>

namespace vornella::messages {

Message Message::read(const store::Table& table)
{
    Message m;
    if (table.eof() || table.bof() || table.recno() < 1 || table.recno() > table.recordCount())
        return m;
    // Text fields as stored lose their padding: the boxes show what was typed.
    m.name = BoardText::withoutTrailingBlanks(table.text(QStringLiteral("NAME")));
    const double stat = table.number(QStringLiteral("SCRL_STAT"));
    // Anything but 1 is sent as the fixed text, and so shown as it.
    m.scrl_stat = std::isfinite(stat) && std::lround(stat) == scrolling ? scrolling : fixed;
    m.scroll = table.text(QStringLiteral("SCROLL"));
    m.sc_fixd = BoardText::withoutTrailingBlanks(table.text(QStringLiteral("SC_FIXD")));
    for (int n = 1; n <= lines; ++n) {
        m.l[size_t(n - 1)] = BoardText::withoutTrailingBlanks(table.text(firstPageField(n)));
        m.a[size_t(n - 1)] = BoardText::withoutTrailingBlanks(table.text(alternateField(n)));
        m.s[size_t(n - 1)] = table.logical(flagField(n));
    }
    return m;
}

} // namespace vornella::messages
