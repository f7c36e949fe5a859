/*
 * Gives one open file byte-range reads, writes, locks and flushes at explicit offsets, with one
 * implementation for Windows and one for POSIX systems. Opening and locking report failure by
 * their return value, while reading, writing, resizing and flushing throw a StoreError. The object
 * owns its handle, with -1 for closed, and moving passes that ownership on. No operation relies on
 * a current file position, so calls need no seek before them, but all except opening and closing a
 * file, and the static folder and replace helpers, need an open handle.
 */
#include "RawFile.h"

#include "StoreError.h"

#include <cerrno>
#include <cstring>
#include <QDir>
#include <QFileInfo>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vornella::store {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Adds the text of errno as it stands at the time of the call to the message.
[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw StoreError(StoreError::IoFailure, what + QStringLiteral(" (") + systemError() + QLatin1Char(')'),
                     QDir::toNativeSeparators(path));
}

} // namespace

RawFile::~RawFile()
{
    close();
}

// The source is left with -1, so its destructor does not close the handle that now belongs here.
RawFile::RawFile(RawFile&& other) noexcept
    : m_handle(std::exchange(other.m_handle, -1)), m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error)), m_missing(other.m_missing)
{}

RawFile& RawFile::operator=(RawFile&& other) noexcept
{
    // Moving an object onto itself would otherwise close the very handle it is meant to keep.
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        m_missing = other.m_missing;
    }
    return *this;
}

#if defined(_WIN32)

// The handle is stored as an integer so that both platforms share one member.
static HANDLE h(long long handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

bool RawFile::open(const QString& path, Mode mode)
{
    close();
    m_path = path;
    // Create falls into the read and write case, so a new file can be read back through the same
    // handle.
    const DWORD access =
        mode == Mode::ReadOnly || mode == Mode::ReadOnlyNoLink ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD disposition = mode == Mode::Create ? CREATE_ALWAYS : OPEN_EXISTING;
    const bool noLink = !followsLinks(mode);
    // Opens a link itself and not its target; only then can the attribute check below see that it
    // is one.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                              flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Tells a file or folder that is not there from one that exists but cannot be opened.
        m_missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        m_error = QStringLiteral("cannot open (error %1)").arg(code);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    // In the no-link modes a file whose attributes cannot be read is refused as well. When links
    // are followed, the query is skipped.
    if (noLink && (!GetFileInformationByHandle(file, &info) ||
                   (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(file);
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    m_handle = reinterpret_cast<long long>(file);
    return true;
}

// May be called repeatedly; open and the destructor both call it without checking first.
void RawFile::close()
{
    if (m_handle >= 0)
        CloseHandle(h(m_handle));
    m_handle = -1;
}

qint64 RawFile::size() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h(m_handle), &size))
        fail(QStringLiteral("cannot read the size of"), m_path);
    return size.QuadPart;
}

qint64 RawFile::readInto(qint64 offset, char* data, qint64 length) const
{
    OVERLAPPED at{};
    // The structure carries the offset in two 32-bit halves: 0x100000010 becomes Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    // Starting at or past the end of the file is not an error; it yields 0 bytes.
    if (!ReadFile(h(m_handle), data, DWORD(length), &got, &at) && GetLastError() != ERROR_HANDLE_EOF)
        fail(QStringLiteral("cannot read"), m_path);
    return got;
}

void RawFile::writeAt(qint64 offset, const char* data, qint64 length)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD put = 0;
    // A write that stores fewer bytes than asked for counts as failed, though part of the range
    // may already have changed.
    if (!WriteFile(h(m_handle), data, DWORD(length), &put, &at) || put != DWORD(length))
        fail(QStringLiteral("cannot write"), m_path);
}

// Sets the length without moving a file position; a length beyond the present end makes the file
// longer.
void RawFile::truncate(qint64 length)
{
    FILE_END_OF_FILE_INFO info;
    info.EndOfFile.QuadPart = length;
    if (!SetFileInformationByHandle(h(m_handle), FileEndOfFileInfo, &info, sizeof info))
        fail(QStringLiteral("cannot truncate"), m_path);
}

void RawFile::sync()
{
    if (!FlushFileBuffers(h(m_handle)))
        fail(QStringLiteral("cannot flush"), m_path);
}

bool RawFile::tryLock(qint64 offset, qint64 length, LockKind kind)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    // Fails at once when another handle holds a conflicting lock, so waiting and trying again are
    // up to the caller.
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(h(m_handle), flags, 0, DWORD(length), DWORD(length >> 32), &at);
}

// The range must be the same as the one locked; Windows does not release part of a lock.
void RawFile::unlock(qint64 offset, qint64 length)
{
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    UnlockFileEx(h(m_handle), 0, DWORD(length), DWORD(length >> 32), &at);
}

// Compares the identity of the files, not their names, and so notices when the path has come to
// name another file while this one stayed open. A path that cannot be opened gives false.
bool RawFile::isFileAt(const QString& path) const
{
    BY_HANDLE_FILE_INFORMATION mine;
    if (!GetFileInformationByHandle(h(m_handle), &mine))
        return false;
    // Access 0 asks for the attributes only, so this needs no right to read the contents.
    HANDLE other = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION theirs;
    const bool same = GetFileInformationByHandle(other, &theirs) &&
                      mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                      mine.nFileIndexHigh == theirs.nFileIndexHigh &&
                      mine.nFileIndexLow == theirs.nFileIndexLow;
    CloseHandle(other);
    return same;
}

void RawFile::syncFolder(const QString&)
{
    // NTFS journals its directory changes itself.
}

void RawFile::replaceFile(const QString& from, const QString& to, bool flushFolder)
{
    if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | (flushFolder ? MOVEFILE_WRITE_THROUGH : 0)))
        throw StoreError(StoreError::IoFailure, QStringLiteral("cannot replace the file"), to);
}

#else

bool RawFile::open(const QString& path, Mode mode)
{
    close();
    m_path = path;
    int flags = O_CLOEXEC;
    if (mode == Mode::ReadOnly || mode == Mode::ReadOnlyNoLink)
        flags |= O_RDONLY;
    else if (mode == Mode::Create)
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else
        flags |= O_RDWR;
    if (!followsLinks(mode))
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    if (fd < 0) {
        m_missing = errno == ENOENT;
        m_error = errno == ELOOP && !followsLinks(mode) ? QStringLiteral("a link stands in place of the file")
                                                        : systemError();
        return false;
    }
    struct stat info;
    // A folder can be opened for reading like a file, so the type is checked on the open
    // descriptor, which cannot be swapped for another file in between.
    if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    m_handle = fd;
    return true;
}

void RawFile::close()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
}

qint64 RawFile::size() const
{
    struct stat info;
    if (fstat(int(m_handle), &info) != 0)
        fail(QStringLiteral("cannot read the size of"), m_path);
    return info.st_size;
}

// pread may return less than asked for, so the loop goes on until the range is full or the file
// ends. The result is below length only at the end of the file.
qint64 RawFile::readInto(qint64 offset, char* data, qint64 length) const
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = pread(int(m_handle), data + done, size_t(length - done), offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("cannot read"), m_path);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void RawFile::writeAt(qint64 offset, const char* data, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t put = pwrite(int(m_handle), data + done, size_t(length - done), offset + done);
        if (put < 0) {
            // A signal interrupted the call before it wrote anything, so the same range is tried
            // again.
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("cannot write"), m_path);
        }
        done += put;
    }
}

void RawFile::truncate(qint64 length)
{
    if (ftruncate(int(m_handle), length) != 0)
        fail(QStringLiteral("cannot truncate"), m_path);
}

void RawFile::sync()
{
    // Flushes the data and what is needed to read it back, such as a new length, but not
    // necessarily the timestamps.
    if (fdatasync(int(m_handle)) != 0)
        fail(QStringLiteral("cannot flush"), m_path);
}

bool RawFile::tryLock(qint64 offset, qint64 length, LockKind kind)
{
    // The empty braces set every field to zero; the lock command used below requires l_pid to be
    // 0.
    struct flock lock
    {
    };
    lock.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    // This lock belongs to the open file description, not to the process. Two separate opens in
    // one program therefore exclude each other, and closing one does not drop the lock of the
    // other, as it would with classic POSIX locks.
    return fcntl(int(m_handle), F_OFD_SETLK, &lock) == 0;
}

void RawFile::unlock(qint64 offset, qint64 length)
{
    struct flock lock
    {
    };
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    fcntl(int(m_handle), F_OFD_SETLK, &lock);
}

// Device and inode together identify a file. stat follows links, so a link to this file also gives
// true.
bool RawFile::isFileAt(const QString& path) const
{
    struct stat mine;
    struct stat theirs;
    return fstat(int(m_handle), &mine) == 0 && ::stat(QFile::encodeName(path).constData(), &theirs) == 0 &&
           mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

// A new or renamed entry is stored in the folder, not in the file, so flushing the file alone does
// not make its name survive a power failure.
void RawFile::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("cannot open the folder"), folder);
    const int rc = fsync(fd);
    ::close(fd);
    if (rc != 0)
        fail(QStringLiteral("cannot flush the folder"), folder);
}

void RawFile::replaceFile(const QString& from, const QString& to, bool flushFolder)
{
    // The rename is atomic: others find either the old file or the new one under the name. Both
    // paths must be on the same file system.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(QStringLiteral("cannot replace the file"), to);
    // Must follow the rename, as it is the changed entry in the target's folder that has to reach
    // the disk.
    if (flushFolder)
        syncFolder(QFileInfo(to).absolutePath());
}

#endif

// Returns fewer bytes than asked for at the end of the file and an empty array beyond it, so
// callers check the size: 512 bytes asked of a 100-byte file give 100.
QByteArray RawFile::readAt(qint64 offset, qint64 length) const
{
    QByteArray data(length, Qt::Uninitialized);
    data.resize(readInto(offset, data.data(), length));
    return data;
}

} // namespace vornella::store
