#pragma once

#include <array>
#include <QString>

namespace vornella::store {
class Table;
}

namespace vornella::messages {

// One MESSAGE record as the screens show it: the scroll line (`scrl_stat` 1 scrolls `scroll`, 2
// shows `sc_fixd`) and, for each fixed line n = 1 ... 10, the first page `l`n, the alternate flag
// `s`n and the alternate page `a`n (index n - 1).
struct Message
{
    static constexpr int lines = 10;
    static constexpr int scrolling = 1;
    static constexpr int fixed = 2;

    QString name;
    int scrl_stat = scrolling;
    QString scroll;
    QString sc_fixd;
    std::array<QString, lines> l{};
    std::array<QString, lines> a{};
    std::array<bool, lines> s{};

    bool operator==(const Message&) const = default;

    // The current record of a MESSAGE table; a blank message at the end of the table.
    static Message read(const store::Table& table);

    // The field names of line n (1 ... 10).
    static QString firstPageField(int n) { return QStringLiteral("L%1").arg(n); }
    static QString alternateField(int n) { return QStringLiteral("A%1").arg(n); }
    static QString flagField(int n) { return QStringLiteral("S%1").arg(n); }
};

} // namespace vornella::messages
