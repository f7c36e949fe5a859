#pragma once

#include <array>
#include <QString>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// One row of a set's interval list as the set editor shows it: a stable item identifier and six
// text cells (repeats, distance, stroke and display time centred in 10, 15, 15 and 10 characters;
// seconds right-aligned in 10; "U" or "D"). The totals and the stored rows are made from the cells.
struct IntervalRow
{
    enum class Picture
    {
        None,
        Up,
        Down
    };
    static constexpr std::array<int, 4> kShownWidths{10, 15, 15, 10};

    int id = 0;
    std::array<QString, 6> cells;

    static QString centred(const QString& text, int width);
    // A swim row from the entry panel; displayTime as GETTIME made it.
    static IntervalRow swim(int id, int repeats, int distance, const QString& stroke,
                            const QString& displayTime, long long seconds, bool countDown);
    static IntervalRow rest(int id, const QString& displayTime, long long seconds, bool countDown);
    static IntervalRow pause(int id);
    // The current record of a SET table.
    static IntervalRow fromRecord(int id, const store::Table& set);

    long long repeats() const { return number(0); }
    long long distance() const { return number(1); }
    QString stroke() const { return cells[2].trimmed(); }
    QString displayTime() const { return cells[3].trimmed(); }
    long long seconds() const { return number(4); }
    QString count() const { return cells[5].trimmed(); }
    bool countsDown() const { return count() == QLatin1String("D"); }
    Picture picture() const;
    bool isPause() const { return repeats() == 0 && stroke() == QLatin1String("PAUSE"); }

    // An empty cell counts as 0.
    long long number(int cell) const { return QStringView(cells[size_t(cell)]).trimmed().toLongLong(); }

    bool operator==(const IntervalRow&) const = default;
};

} // namespace vornella::library
