/*
 * Keeps memo texts in numbered blocks of one file, reading committed blocks from disk and new ones
 * from a memory buffer. Opening derives the block size and the first free block from the header
 * and the file length; every offset is then a block number times the block size. Appending fills
 * the buffer and hands out block numbers at once, so a memo can be read back before it reaches the
 * disk. The buffer's place depends on the committed next-free block, which therefore stays put
 * until the pending bytes are accepted or discarded.
 */
#include "MemoFile.h"

#include "StoreError.h"

#include <QDir>
#include <QtEndian>

namespace vornella::store {

namespace {

[[noreturn]] void corrupt(const QString& what, const QString& path)
{
    throw StoreError(StoreError::CorruptMemo, what, QDir::toNativeSeparators(path));
}

quint32 be32(const char* p)
{
    return qFromBigEndian<quint32>(p);
}

} // namespace

// An existing file at path is emptied. The block size counts only for Fpt; the other kinds get
// 512-byte blocks.
void MemoFile::create(const QString& path, Kind kind, int blockSize)
{
    RawFile file;
    if (!file.open(path, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure, QStringLiteral("cannot create the memo file"), path);
    QByteArray header(512, '\0');
    if (kind == Kind::Fpt) {
        // Rounds the 512-byte header up to whole blocks: with 64-byte blocks (512 + 63) / 64 gives
        // 8, so the first memo starts at byte 512.
        const quint32 firstFree = quint32((512 + blockSize - 1) / blockSize);
        qToBigEndian<quint32>(firstFree, header.data());
        qToBigEndian<quint16>(quint16(blockSize), header.data() + 6);
    } else {
        qToLittleEndian<quint32>(1, header.data());
        if (kind == Kind::DbaseIV)
            qToLittleEndian<quint16>(512, header.data() + 20);
        else
            header[16] = 0x03;
    }
    file.writeAt(0, header);
    file.sync();
}

bool MemoFile::open(const QString& path, Kind kind, bool readOnly, bool followLinks)
{
    m_kind = kind;
    m_readOnly = readOnly;
    m_followLinks = followLinks;
    if (!m_file.open(path, RawFile::modeFor(readOnly, followLinks)))
        return false;
    m_committedSize = m_file.size();
    const QByteArray header = m_file.readAt(0, 512);
    if (header.size() < 8)
        corrupt(QStringLiteral("the memo file is too short"), path);
    if (kind == Kind::Fpt) {
        m_nextFree = be32(header.constData());
        // Zero would be a divisor in the rounding below, so it counts as a block size of 1.
        m_blockSize = qFromBigEndian<quint16>(header.constData() + 6);
        if (m_blockSize == 0)
            m_blockSize = 1;
    } else {
        m_nextFree = qFromLittleEndian<quint32>(header.constData());
        m_blockSize = 512;
        if (kind == Kind::DbaseIV && header.size() >= 22) {
            const int size = qFromLittleEndian<quint16>(header.constData() + 20);
            // A smaller size in the header is ignored and 512 stays in force.
            if (size >= 64)
                m_blockSize = size;
        }
    }
    // A next-free pointer is repaired to the end of the file (rounded up to a block): one that lies
    // before it would overwrite memos, one beyond it would grow the file by the gap.
    m_diskNextFree = m_nextFree;
    m_warnings.clear();
    // Rounded up, so a partly filled last block counts as used: 1000 bytes in 64-byte blocks give
    // 16, and appending starts at byte 1024. The header's own blocks are the lower limit.
    const qint64 endBlock = (m_committedSize + m_blockSize - 1) / m_blockSize;
    const qint64 headerBlocks = (512 + m_blockSize - 1) / m_blockSize;
    const qint64 end = qMax(endBlock, headerBlocks);
    if (qint64(m_nextFree) > end)
        m_warnings << QStringLiteral(
                          "%1: the next free block (%2) lies beyond the end of the file (block %3); "
                          "new memos go to the end")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(m_nextFree)
                          .arg(end);
    if (qint64(m_nextFree) != end)
        m_nextFree = quint32(end);
    m_pendingNextFree = m_nextFree;
    return true;
}

void MemoFile::reload()
{
    // Pending bytes are placed relative to m_nextFree, which opening recalculates, so nothing is
    // done while some are held.
    if (m_pending.isEmpty())
        open(QString(m_file.path()), m_kind, m_readOnly, m_followLinks);
}

bool MemoFile::changedOnDisk() const
{
    const QByteArray header = m_file.readAt(0, 4);
    if (header.size() < 4)
        return true;
    const quint32 onDisk =
        m_kind == Kind::Fpt ? be32(header.constData()) : qFromLittleEndian<quint32>(header.constData());
    // A longer or shorter file counts as a change, and so does a pointer that moved forward; a
    // pointer that moved back does not. A header too short to read counts as changed too.
    return m_file.size() != m_committedSize || onDisk > m_diskNextFree;
}

QByteArray MemoFile::read(quint32 block) const
{
    // Block 0 holds the header, so as a memo pointer it means that there is no memo.
    if (block == 0)
        return {};
    const qint64 offset = qint64(block) * m_blockSize;
    const qint64 pendingStart = qint64(m_nextFree) * m_blockSize;
    // Takes a range wholly from the buffer or wholly from the file and checks its end before
    // reading, so a damaged length field ends in CorruptMemo and not in a short result.
    auto readBytes = [&](qint64 at, qint64 length) -> QByteArray {
        if (at >= pendingStart && !m_pending.isEmpty()) {
            if (at - pendingStart + length > m_pending.size())
                corrupt(QStringLiteral("a memo lies beyond the end of the memo file"), path());
            return m_pending.mid(at - pendingStart, length);
        }
        if (at + length > m_committedSize)
            corrupt(QStringLiteral("a memo lies beyond the end of the memo file"), path());
        return m_file.readAt(at, length);
    };
    const qint64 total = m_committedSize + m_pending.size();
    // With small blocks several block numbers fall inside the header: at 64 bytes, blocks 1 to 7
    // are refused here.
    if (offset < 512 || offset >= qMax(total, pendingStart + m_pending.size()))
        corrupt(QStringLiteral("a memo pointer lies outside the memo file"), path());

    switch (m_kind) {
    case Kind::Fpt: {
        const QByteArray head = readBytes(offset, 8);
        const quint32 length = be32(head.constData() + 4);
        return readBytes(offset + 8, length);
    }
    case Kind::DbaseIV: {
        const QByteArray head = readBytes(offset, 8);
        if (static_cast<unsigned char>(head[0]) != 0xFF || static_cast<unsigned char>(head[1]) != 0xFF)
            corrupt(QStringLiteral("a memo block has no block header"), path());
        const quint32 length = qFromLittleEndian<quint32>(head.constData() + 4);
        // The stored length includes the 8-byte block header; a smaller one would wrap around in
        // the unsigned subtraction below.
        if (length < 8)
            corrupt(QStringLiteral("a memo block has a wrong length"), path());
        return readBytes(offset + 8, length - 8);
    }
    case Kind::DbaseIII: {
        QByteArray text;
        qint64 at = offset;
        const qint64 end = qMax(m_committedSize, pendingStart + m_pending.size());
        // No length is stored, so the text is searched for its end mark in 512-byte steps. Blocks
        // of this kind are 512 bytes too, so a step that begins before the pending bytes does not
        // run into them. Without a mark the text goes on to the end of the data.
        while (at < end) {
            const qint64 chunk = qMin<qint64>(512, end - at);
            const QByteArray part = readBytes(at, chunk);
            const qsizetype stop = part.indexOf('\x1a');
            if (stop >= 0) {
                text += part.left(stop);
                return text;
            }
            text += part;
            at += chunk;
        }
        return text;
    }
    }
    return {};
}

// Only memory changes here. The number returned is valid once the pending bytes are committed;
// discarding them makes it void.
quint32 MemoFile::append(const QByteArray& data)
{
    QByteArray block;
    switch (m_kind) {
    case Kind::Fpt:
        block.resize(8);
        qToBigEndian<quint32>(1, block.data());
        qToBigEndian<quint32>(quint32(data.size()), block.data() + 4);
        block += data;
        break;
    case Kind::DbaseIV:
        block.resize(8);
        block[0] = char(0xFF);
        block[1] = char(0xFF);
        block[2] = 0x08;
        block[3] = 0x00;
        qToLittleEndian<quint32>(quint32(data.size() + 8), block.data() + 4);
        block += data;
        break;
    case Kind::DbaseIII:
        // Reading stops at the first 0x1A, so data that contains this byte comes back cut there.
        block = data + QByteArray("\x1a\x1a", 2);
        break;
    }
    // Fills up to whole blocks so that the next memo starts on a boundary: 100 bytes of Fpt data
    // plus the 8-byte header need two 64-byte blocks, and the next-free number grows by 2.
    const qint64 padded = (block.size() + m_blockSize - 1) / m_blockSize * m_blockSize;
    block.resize(padded, '\0');
    const quint32 at = m_pendingNextFree;
    m_pending += block;
    m_pendingNextFree = quint32(at + padded / m_blockSize);
    return at;
}

// Gives just the first four bytes of the header, with the pointer as it will be after the commit;
// the block size and the rest of the header are not part of it.
QByteArray MemoFile::headerBytes() const
{
    QByteArray bytes(4, '\0');
    if (m_kind == Kind::Fpt)
        qToBigEndian<quint32>(m_pendingNextFree, bytes.data());
    else
        qToLittleEndian<quint32>(m_pendingNextFree, bytes.data());
    return bytes;
}

// Writes nothing: the pending bytes and the header must already be in the file. The new size is
// worked out first because it needs the old m_nextFree: block 8 of 64 bytes with 128 pending bytes
// gives 640.
void MemoFile::acceptPending()
{
    m_committedSize = qMax(m_committedSize, qint64(m_nextFree) * m_blockSize + m_pending.size());
    m_nextFree = m_pendingNextFree;
    m_diskNextFree = m_pendingNextFree;
    m_pending.clear();
}

// Sets the pointer back as well, so the next append reuses the block numbers handed out since the
// last commit.
void MemoFile::discardPending()
{
    m_pending.clear();
    m_pendingNextFree = m_nextFree;
}

} // namespace vornella::store
