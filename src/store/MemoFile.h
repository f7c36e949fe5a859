#pragma once

#include "CodePage.h"
#include "RawFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vornella::store {

// The memo file of a table: FoxPro FPT (big-endian header and block headers), dBase III DBT (text
// ended by 0x1A) or dBase IV DBT (a length in each block). New memos are always appended and the
// record's pointer changed afterwards; no block is ever overwritten in place. Appends are held in
// memory until the table's unit of work commits them.
class MemoFile
{
public:
    enum class Kind
    {
        Fpt,
        DbaseIII,
        DbaseIV
    };

    static void create(const QString& path, Kind kind, int blockSize = 64);

    // Throws on a corrupt header; without followLinks, a link in the place of the file is refused.
    bool open(const QString& path, Kind kind, bool readOnly, bool followLinks = true);
    void close() { m_file.close(); }
    // Reads the header again, for blocks another program appended; only without pending appends.
    void reload();
    // True when another program appended to the file since it was opened or reloaded.
    bool changedOnDisk() const;
    const QString& path() const { return m_file.path(); }
    Kind kind() const { return m_kind; }
    // What opening repaired (a next-free pointer beyond the end of the file).
    const QStringList& warnings() const { return m_warnings; }

    // Throws StoreError (CorruptMemo) when the block lies outside the file or is malformed.
    QByteArray read(quint32 block) const;
    // Returns the block number of the new memo.
    quint32 append(const QByteArray& data);

    // The pending changes of the current unit of work.
    bool hasPending() const { return !m_pending.isEmpty(); }
    qint64 committedSize() const { return m_committedSize; }
    QByteArray headerBytes() const;
    const QByteArray& pendingBytes() const { return m_pending; }
    qint64 pendingOffset() const { return qint64(m_nextFree) * m_blockSize; }
    RawFile& file() { return m_file; }
    void acceptPending();
    void discardPending();

private:
    RawFile m_file;
    Kind m_kind = Kind::Fpt;
    bool m_readOnly = false;
    bool m_followLinks = true;
    int m_blockSize = 512;
    quint32 m_nextFree = 0;     // as committed
    qint64 m_committedSize = 0; // file length before the pending appends
    QByteArray m_pending;       // appended bytes, starting at m_nextFree * m_blockSize
    quint32 m_pendingNextFree = 0;
    quint32 m_diskNextFree = 0; // the pointer as the file's header holds it
    QStringList m_warnings;
};

} // namespace vornella::store
