#pragma once

#include "Field.h"
#include "MemoFile.h"
#include "RawFile.h"
#include "TableHeader.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vornella::store {

// A table read record after record, from the first to the last, without being held in memory: for
// one pass over a whole table that is not opened for use (checking a table brought in from
// outside, copying it). It refuses what Table::open refuses and reads the same records (with the
// same repairs, told in warnings()); values are decoded as Table::value decodes them.
class TableReader
{
public:
    explicit TableReader(const QString& path);
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    const QString& path() const { return m_path; }
    unsigned char version() const { return m_header.version; }
    const QList<Field>& fields() const { return m_header.fields; }
    Structure structure() const;
    int fieldIndex(const QString& name) const;
    int recordLength() const { return m_header.recordLength; }
    const CodePage& codePage() const { return m_header.codePage; }
    qint64 recordCount() const { return m_count; }
    const QStringList& warnings() const { return m_warnings; }

    // Moves to the next record (the first at the start); false after the last.
    bool next();
    qint64 recno() const { return m_recno; }
    // The current record's bytes, deletion flag first.
    const char* record() const
    {
        return m_piece.constData() + (m_recno - m_pieceFirst) * m_header.recordLength;
    }
    bool isDeleted() const { return record()[0] == '*'; }
    QVariant value(int field) const;

private:
    QString m_path;
    RawFile m_file;
    std::unique_ptr<MemoFile> m_memo;
    TableHeader m_header;
    qint64 m_count = 0;
    QStringList m_warnings;
    QByteArray m_piece; // the records from m_pieceFirst on
    qint64 m_pieceFirst = 1;
    qint64 m_pieceRecords = 0;
    qint64 m_recno = 0;
};

} // namespace vornella::store
