#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::store {

// A file opened for positioned reads and writes, with the durability and locking calls the table
// store needs. Locks are byte-range locks owned by this open file (open-file-description locks on
// Linux, LockFileEx on Windows), so that they hold against every other opener, in this process or
// another, and do not vanish when some other descriptor of the same file is closed.
class RawFile
{
public:
    enum class Mode
    {
        ReadOnly,
        ReadWrite,
        // Refusing a symbolic link in place of the file itself: for a file the store has just
        // checked (recovery writes only into the files it checked, and a table it put back is
        // opened as that file).
        ReadOnlyNoLink,
        ReadWriteNoLink,
        // A new file, or an old one emptied; a link in its place is refused, never followed.
        Create
    };
    enum class LockKind
    {
        Shared,
        Exclusive
    };

    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    RawFile(RawFile&& other) noexcept;
    RawFile& operator=(RawFile&& other) noexcept;

    // Returns false and leaves errorString() set when the file cannot be opened.
    bool open(const QString& path, Mode mode);
    static bool followsLinks(Mode mode) { return mode == Mode::ReadOnly || mode == Mode::ReadWrite; }
    static Mode modeFor(bool readOnly, bool followLinks)
    {
        return readOnly ? (followLinks ? Mode::ReadOnly : Mode::ReadOnlyNoLink)
                        : (followLinks ? Mode::ReadWrite : Mode::ReadWriteNoLink);
    }
    void close();
    bool isOpen() const { return m_handle >= 0; }
    const QString& path() const { return m_path; }
    // After the file was renamed while open: the name it now has.
    void setPath(const QString& path) { m_path = path; }
    QString errorString() const { return m_error; }
    bool missing() const { return m_missing; }

    // These throw StoreError (IoFailure) naming the file.
    qint64 size() const;
    QByteArray readAt(qint64 offset, qint64 length) const;
    // Reads into memory the caller owns; returns how many bytes there were.
    qint64 readInto(qint64 offset, char* data, qint64 length) const;
    void writeAt(qint64 offset, const char* data, qint64 length);
    void writeAt(qint64 offset, const QByteArray& data) { writeAt(offset, data.constData(), data.size()); }
    void truncate(qint64 length);
    void sync();

    // True when path still names this open file (it was not renamed over or removed meanwhile).
    bool isFileAt(const QString& path) const;

    // Non-blocking; false when someone else holds a conflicting lock.
    bool tryLock(qint64 offset, qint64 length, LockKind kind);
    void unlock(qint64 offset, qint64 length);

    // Flushes a folder's entry list, so that a created, renamed or removed file survives a crash.
    static void syncFolder(const QString& folder);
    // Renames over an existing file in one step and flushes the folder (unless told not to: for a
    // scratch file that is not flushed itself).
    static void replaceFile(const QString& from, const QString& to, bool flushFolder = true);

private:
    long long m_handle = -1;
    QString m_path;
    QString m_error;
    bool m_missing = false;
};

} // namespace vornella::store
