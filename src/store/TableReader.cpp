/*
 * Reads a table front to back while holding only one piece of its records. The constructor fixes
 * the header, the record count, the warnings and the memo file; next() then steps through the
 * records and refills m_piece when it runs past it. record(), isDeleted() and value() look only at
 * the record next() last moved to, so next() must return true before they are used.
 */
#include "TableReader.h"

#include "RecordExtent.h"
#include "StoreError.h"
#include "ValueCodec.h"

#include <algorithm>
#include <QDir>

namespace vornella::store {

namespace {

// The records are read in pieces of about this size.
constexpr qint64 kPiece = 1 << 20;

} // namespace

TableReader::TableReader(const QString& path) : m_path(path)
{
    if (!m_file.open(path, RawFile::Mode::ReadOnly)) {
        if (m_file.missing())
            throw StoreError(StoreError::FileMissing, QStringLiteral("the table file does not exist"),
                             QDir::toNativeSeparators(path));
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot open the table (") + m_file.errorString() + ')',
                         QDir::toNativeSeparators(path));
    }
    const qint64 fileSize = m_file.size();
    m_header = RecordExtent::readHeader(m_file, fileSize, path);
    const RecordExtent extent = RecordExtent::scan(m_file, m_header, fileSize, path);
    // The count comes from the scan of the file, and next() stops by it.
    m_count = extent.count;
    m_warnings = extent.warnings;
    m_memo = m_header.openMemo(path, true, true);
    if (m_memo)
        m_warnings += m_memo->warnings();
}

Structure TableReader::structure() const
{
    return structureOf(m_header.fields);
}

int TableReader::fieldIndex(const QString& name) const
{
    return m_header.fieldIndex(name);
}

bool TableReader::next()
{
    if (m_recno >= m_count)
        return false;
    ++m_recno;
    // m_pieceRecords starts at 0, so the very first call loads a piece.
    if (m_recno >= m_pieceFirst + m_pieceRecords) {
        m_pieceFirst = m_recno;
        // With records of 100 bytes a piece holds 10485; a record longer than kPiece still gets a
        // piece of one, and the last piece stops at the final record.
        m_pieceRecords = std::min(std::max<qint64>(1, kPiece / m_header.recordLength), m_count - m_recno + 1);
        const qint64 bytes = m_pieceRecords * m_header.recordLength;
        m_piece.resize(bytes);
        if (m_file.readInto(m_header.length + (m_recno - 1) * m_header.recordLength, m_piece.data(), bytes) !=
            bytes)
            throw StoreError(StoreError::CorruptTable, QStringLiteral("the table could not be read whole"),
                             QDir::toNativeSeparators(m_path));
    }
    return true;
}

QVariant TableReader::value(int index) const
{
    // Before the first next(), or for an index out of range, the result is an invalid QVariant.
    if (m_recno < 1 || index < 0 || index >= m_header.fields.size())
        return {};
    const Field& f = m_header.fields.at(index);
    return ValueCodec(m_header.codePage, m_memo.get(), m_path).decode(f, record() + f.offset, m_recno);
}

} // namespace vornella::store
