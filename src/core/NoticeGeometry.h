#pragma once

#include <QStringList>

namespace vornella::core {

// Where the notice window stands, in character cells of the main window: centred on the cell
// (db_cc, db_rc), as wide as its longest line (at least 27 when it waits for a key, to leave room
// for the prompt) and one row a line.
struct NoticeGeometry
{
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;

    int columns() const { return lastColumn - firstColumn + 1; }
    int rows() const { return lastRow - firstRow + 1; }

    static NoticeGeometry of(const QStringList& lines, bool wait, int db_cc, int db_rc);
};

} // namespace vornella::core
