#pragma once

#include "RawFile.h"
#include "TableHeader.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace vornella::store {

// What a table file holds by its header and its size: the records that are whole and start with a
// deletion flag, the first of them that is not deleted, and what was repaired on the way (a header
// count beyond the records present, whole records beyond a count that is too small, a torn last
// record). A file whose records do not start with a deletion flag throws StoreError naming it.
struct RecordExtent
{
    qint64 count = 0;
    qint64 firstLive = 0; // count + 1 when every record is deleted
    QStringList warnings;

    // No table the store holds is larger.
    static constexpr qint64 kMaxTableBytes = qint64(1) << 31;

    // The header of the file, refused when it describes more records than the store holds.
    static TableHeader readHeader(const RawFile& file, qint64 fileSize, const QString& path);
    // flagOf gives the first byte of a record; records are asked for in increasing order.
    static RecordExtent of(const TableHeader& header, qint64 fileSize,
                           const std::function<char(qint64)>& flagOf, const QString& path);
    // The same, the flags read from the file in pieces of 64 KiB: small enough to leave no mark on
    // the memory used.
    static RecordExtent scan(const RawFile& file, const TableHeader& header, qint64 fileSize,
                             const QString& path);
};

} // namespace vornella::store
