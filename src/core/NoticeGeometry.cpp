#include "NoticeGeometry.h"

#include <cmath>

namespace vornella::core {

NoticeGeometry NoticeGeometry::of(const QStringList& lines, bool wait, int db_cc, int db_rc)
{
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    double w = double(longest);
    if (wait && w < 27)
        w = 27;
    const double n = double(lines.size());
    // INT() of the original truncates toward zero; the centre lies far enough from the edge that the
    // operands stay positive for any line that fits a screen.
    auto integer = [](double v) {
        return int(std::trunc(v));
    };
    NoticeGeometry g;
    g.firstColumn = integer(db_cc - w / 2 - 2) - 1;
    g.lastColumn = integer(db_cc + w / 2 + 1) + 1;
    g.firstRow = integer(db_rc - n / 2 - 1) - 1;
    g.lastRow = integer(db_rc + n / 2) + 1;
    return g;
}

} // namespace vornella::core
