/*
 * Works out how many records of a table file can be read, from the header, the file size and the
 * first byte of the records. readHeader supplies the header the other two need; scan wraps
 * buffered file reads in a flag function and hands it to of, which makes all the decisions. A bad
 * flag among the counted records throws, while trouble after them only adds a warning.
 */
#include "RecordExtent.h"

#include "StoreError.h"

#include <QDir>

namespace vornella::store {

namespace {

[[noreturn]] void corrupt(const QString& what, const QString& path)
{
    throw StoreError(StoreError::CorruptTable, what, QDir::toNativeSeparators(path));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TableHeader RecordExtent::readHeader(const RawFile& file, qint64 fileSize, const QString& path)
{
    TableHeader header = TableHeader::read(file, fileSize, path);
    // The limit is on whole records by file size, not on the header's own count: with a record
    // length of 33, 100 bytes after the header count as 99.
    if ((fileSize - header.length) / header.recordLength * header.recordLength >= kMaxTableBytes)
        corrupt(QStringLiteral("the table is too large"), path);
    return header;
}

RecordExtent RecordExtent::of(const TableHeader& header, qint64 fileSize,
                              const std::function<char(qint64)>& flagOf, const QString& path)
{
    const qint64 headerLength = header.length;
    const qint64 headerCount = header.count;
    const int recordLength = header.recordLength;
    const qint64 available = (fileSize - headerLength) / recordLength;
    auto flagged = [&](qint64 recno) {
        const char flag = flagOf(recno);
        return flag == ' ' || flag == '*';
    };

    RecordExtent e;
    // The header is believed only as far as the file reaches: 10 counted and 8 present leaves 8 to
    // check.
    qint64 count = qMin(headerCount, available);
    for (qint64 r = 1; r <= count; ++r) {
        const char flag = flagOf(r);
        if (flag != ' ' && flag != '*')
            corrupt(QStringLiteral("record %1 does not start with a deletion flag: the header does not "
                                   "describe the records")
                        .arg(r),
                    path);
        if (flag == ' ' && e.firstLive == 0)
            e.firstLive = r;
    }
    QStringList& warnings = e.warnings;
    if (headerCount > available) {
        warnings
            << QStringLiteral(
                   "%1: the header counts %2 records but the file holds %3; the records present were read")
                   .arg(native(path))
                   .arg(headerCount)
                   .arg(available);
    } else {
        // Whole records after the counted ones are what an append leaves when its header update was
        // lost: they are read, and the next commit counts them.
        while (count < available && flagged(count + 1)) {
            // The flag was checked just before, so counting stops at the first record without one:
            // 5 counted, 8 present and record 8 unflagged ends at 7.
            ++count;
            if (e.firstLive == 0 && flagOf(count) == ' ')
                e.firstLive = count;
        }
        if (count > headerCount)
            warnings << QStringLiteral("%1: the header counts %2 records but the file holds %3 whole "
                                       "records; all of them were read")
                            .arg(native(path))
                            .arg(headerCount)
                            .arg(count);
    }
    // A single byte left over raises no warning, which leaves room for the end mark of a DBF file.
    // When count has reached available, the rest is shorter than one record; otherwise it begins
    // at the record that had no flag.
    const qint64 rest = fileSize - headerLength - count * recordLength;
    if (count == available && rest > 1)
        warnings << QStringLiteral("%1: an incomplete record at the end of the file was ignored")
                        .arg(native(path));
    else if (count < available && rest > 1)
        warnings << QStringLiteral("%1: %2 bytes after record %3 are no records and were ignored")
                        .arg(native(path))
                        .arg(rest)
                        .arg(count);
    e.count = count;
    // An empty table gets 1 here, one past its end like a table with only deleted records.
    if (e.firstLive == 0)
        e.firstLive = count + 1;
    return e;
}

RecordExtent RecordExtent::scan(const RawFile& file, const TableHeader& header, qint64 fileSize,
                                const QString& path)
{
    const int recordLength = header.recordLength;
    const qint64 available = (fileSize - header.length) / recordLength;
    // The piece held is the one from the record asked for.
    const qint64 perPiece = qMax<qint64>(1, (64 << 10) / recordLength);
    // A record longer than 64 KiB makes a piece of one record, so the buffer is never too small
    // for it.
    QByteArray piece(perPiece * recordLength, Qt::Uninitialized);
    qint64 pieceFirst = 0;
    qint64 pieceRecords = 0;
    // Loads a new piece when the record lies outside the one held. With 100-byte records a piece
    // is 655 records: record 1 loads 1 to 655, and record 656 of 1000 loads the remaining 345.
    auto flagOf = [&](qint64 recno) {
        if (recno < pieceFirst || recno >= pieceFirst + pieceRecords) {
            pieceFirst = recno;
            pieceRecords = qMin(perPiece, available - recno + 1);
            const qint64 bytes = pieceRecords * recordLength;
            if (file.readInto(header.length + (recno - 1) * recordLength, piece.data(), bytes) != bytes)
                corrupt(QStringLiteral("the table could not be read whole"), path);
        }
        return piece.at((recno - pieceFirst) * recordLength);
    };
    return of(header, fileSize, flagOf, path);
}

} // namespace vornella::store
