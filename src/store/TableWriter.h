#pragma once

#include "MemoFile.h"
#include "RawFile.h"
#include "TableHeader.h"
#include "ValueCodec.h"

#include <memory>
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace vornella::store {

class Table;
class TableReader;

// A new table written record after record without being held in memory, for copies of many
// records into a table of their own (the export's tables): the records go to a draft beside the
// file in pieces of about a megabyte, and finish() writes the header's count, flushes the draft and
// renames it into place, so the file is whole or not there. A writer destroyed before finish()
// removes its drafts. Memos go to the draft's memo file, held until finish() as a commit holds
// them.
class TableWriter
{
public:
    // Whether finish() flushes the file to the disk before it takes its place: a scratch table that
    // is made again whenever it is needed may do without.
    enum class Durability
    {
        Flushed,
        Scratch
    };

    // A table of the structure, format and code page that a copy of `like` takes
    // (Table::copyStructureTo): its texts go across as they are, never through "?" for a letter
    // another code page lacks.
    TableWriter(const QString& path, const Table& like, Durability durability = Durability::Flushed);
    TableWriter(const QString& path, const TableReader& like, Durability durability = Durability::Flushed);
    TableWriter(const QString& path, const Structure& structure, unsigned char version, Durability durability,
                unsigned char codePageMark = CodePage::Windows1252Mark);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    const QList<Field>& fields() const { return m_header.fields; }
    int fieldIndex(const QString& name) const;
    int recordLength() const { return m_header.recordLength; }
    const CodePage& codePage() const { return m_header.codePage; }
    qint64 recordCount() const { return m_count; }

    // A blank record at the end, made current.
    void append();
    // A record of this layout (its fields, widths and code page, no memo), byte for byte after its
    // deletion flag: the copy is a live record.
    void appendRecordBytes(const char* record);
    // A value of the current record, as Table::replace writes it.
    void replace(int field, const QVariant& value);

    void finish();

private:
    char* current() { return m_piece.data() + m_piece.size() - m_header.recordLength; }
    void makeRoom();
    void removeDrafts();

    QString m_path;
    QString m_draft;
    QString m_memoDraft;
    RawFile m_file;
    std::unique_ptr<MemoFile> m_memo;
    TableHeader m_header;
    QByteArray m_blank;
    QByteArray m_piece;   // records not written yet, the current one last
    qint64 m_written = 0; // records in the draft
    qint64 m_count = 0;
    Durability m_durability;
    bool m_finished = false;
};

} // namespace vornella::store
