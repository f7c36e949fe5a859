/*
 * Builds a table in a draft file and puts it in place of the target only in finish(). Each append
 * first calls makeRoom(), which writes out the gathered records when one more would not fit, so
 * the current record is still in m_piece and replace() can change it. A position in the draft
 * follows from m_written, while m_count also includes the records in memory. After finish() a
 * further append or replace() throws.
 */
#include "TableWriter.h"

#include "FileNames.h"
#include "StoreError.h"
#include "Table.h"
#include "TableReader.h"

#include <algorithm>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vornella::store {

namespace {

// The records are written in pieces of about this size.
constexpr qsizetype kPiece = 1 << 20;

} // namespace

TableWriter::TableWriter(const QString& path, const Table& like, Durability durability)
    : TableWriter(path, like.structure(), TableHeader::copiedVersion(like.version()), durability,
                  like.codePage().mark())
{}

TableWriter::TableWriter(const QString& path, const TableReader& like, Durability durability)
    : TableWriter(path, like.structure(), TableHeader::copiedVersion(like.version()), durability,
                  like.codePage().mark())
{}

TableWriter::TableWriter(const QString& path, const Structure& structure, unsigned char version,
                         Durability durability, unsigned char codePageMark)
    : m_path(path), m_durability(durability)
{
    // The structure is checked before an earlier draft is removed or a new one created.
    TableHeader::checkStructure(structure, path);
    const bool hasMemo =
        std::any_of(structure.begin(), structure.end(), [](const FieldDef& f) { return f.type == 'M'; });
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    // For a table named orders.dbf the draft is ~copy_orders.dbf in the same folder, so finish()
    // renames within one folder.
    m_draft = folder.filePath(QStringLiteral("~copy_") + info.fileName());
    QFile::remove(m_draft);
    if (!m_file.open(m_draft, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot create the table (") + m_file.errorString() + ')',
                         QDir::toNativeSeparators(path));
    // The destructor does not run for an object whose constructor throws, so the drafts are
    // removed here.
    try {
        const QByteArray image = TableHeader::build(structure, version, hasMemo, codePageMark);
        m_file.writeAt(0, image);
        // The header is read back from the draft, so the field offsets and lengths used below are
        // those of the bytes written.
        m_header = TableHeader::read(m_file, image.size(), m_draft);
        if (hasMemo) {
            const MemoFile::Kind kind = TableHeader::memoKind(version);
            // The name is stored before the file is created, so that removeDrafts() also finds a
            // memo draft that was only partly made.
            m_memoDraft = folder.filePath(QStringLiteral("~copy_") + info.completeBaseName() +
                                          TableHeader::memoSuffix(version));
            MemoFile::create(m_memoDraft, kind);
            m_memo = std::make_unique<MemoFile>();
            if (!m_memo->open(m_memoDraft, kind, false))
                throw StoreError(StoreError::CorruptMemo, QStringLiteral("cannot create the memo file"),
                                 QDir::toNativeSeparators(m_memoDraft));
        }
    } catch (...) {
        removeDrafts();
        throw;
    }
    m_blank = ValueCodec::blankRecord(m_header.fields, m_header.recordLength);
    // Room for a full piece, one record more and the closing byte of finish(), so that appending
    // does not have to move the buffer.
    m_piece.reserve(kPiece + m_header.recordLength + 1);
}

TableWriter::~TableWriter()
{
    if (!m_finished)
        removeDrafts();
}

int TableWriter::fieldIndex(const QString& name) const
{
    return m_header.fieldIndex(name);
}

// The records before the one about to be added go to the draft once a piece is full.
void TableWriter::makeRoom()
{
    if (m_finished)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table is written already"),
                         QDir::toNativeSeparators(m_path));
    // A record longer than kPiece never fits; it then sits in the piece alone until the next
    // append writes it out.
    if (m_piece.size() + m_header.recordLength <= kPiece)
        return;
    // m_written counts whole records, so with a header of 200 bytes, records of 50 and 10 written,
    // the piece starts at byte 700.
    m_file.writeAt(m_header.length + m_written * m_header.recordLength, m_piece);
    m_written += m_piece.size() / m_header.recordLength;
    // The size drops to 0 but the reserved memory is kept for the next piece.
    m_piece.resize(0);
}

void TableWriter::append()
{
    makeRoom();
    // The blank record carries the layout's defaults, so fields that replace() never touches still
    // hold valid bytes.
    m_piece.append(m_blank);
    ++m_count;
}

void TableWriter::appendRecordBytes(const char* record)
{
    // The pointer must give at least recordLength() bytes, since that many are copied without a
    // check.
    makeRoom();
    m_piece.append(record, m_header.recordLength);
    current()[0] = ' ';
    ++m_count;
}

void TableWriter::replace(int field, const QVariant& value)
{
    // The piece is empty before the first append and after finish(), so both cases end here.
    if (m_piece.isEmpty())
        throw StoreError(StoreError::Misuse, QStringLiteral("there is no record to change"),
                         QDir::toNativeSeparators(m_path));
    if (field < 0 || field >= m_header.fields.size())
        throw StoreError(StoreError::FieldNotFound, QStringLiteral("no such field"),
                         QDir::toNativeSeparators(m_path));
    const Field& f = m_header.fields.at(field);
    ValueCodec(m_header.codePage, m_memo.get(), m_draft).encodeInto(f, value, current() + f.offset);
}

void TableWriter::finish()
{
    if (m_finished)
        return;
    try {
        // The closing byte follows the last record directly; in a table without records it stands
        // right after the header.
        m_piece.append('\x1a');
        m_file.writeAt(m_header.length + m_written * m_header.recordLength, m_piece);
        m_piece = QByteArray();
        // The header is written again because the one from the constructor was built before the
        // number of records was known.
        m_file.writeAt(0, m_header.image(m_count));
        const bool flushed = m_durability == Durability::Flushed;
        if (flushed)
            m_file.sync();
        m_file.close();
        if (m_memo) {
            // Memo texts given to replace() are still pending in memory and reach the memo draft
            // only here, before it is flushed and closed.
            if (m_memo->hasPending()) {
                m_memo->file().writeAt(0, m_memo->headerBytes());
                m_memo->file().writeAt(m_memo->pendingOffset(), m_memo->pendingBytes());
                m_memo->acceptPending();
            }
            if (flushed)
                m_memo->file().sync();
            m_memo->close();
            RawFile::replaceFile(
                m_memoDraft, FileNames::sibling(m_path, TableHeader::memoSuffix(m_header.version)), flushed);
        }
        RawFile::replaceFile(m_draft, m_path, flushed);
    } catch (...) {
        // m_finished stays false on this path, so a later append is not refused by makeRoom() as
        // already written, and the destructor calls removeDrafts() once more.
        removeDrafts();
        throw;
    }
    m_finished = true;
}

void TableWriter::removeDrafts()
{
    // The files are closed first because Windows does not delete a file that is held open.
    m_file.close();
    if (m_memo)
        m_memo->close();
    QFile::remove(m_draft);
    if (!m_memoDraft.isEmpty())
        QFile::remove(m_memoDraft);
}

} // namespace vornella::store
