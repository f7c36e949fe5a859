#pragma once

// Builds zip archives entry by entry, with any name, mode and data, as hostile or merely foreign
// zip tools make them, and lists a folder tree so that a test can prove nothing was written.
#include <algorithm>
#include <cstring>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStringList>
#include <zip.h>

struct ArchiveEntry
{
    QByteArray name;
    QByteArray data;
    // The Unix mode stored in the external attributes; 0 leaves the file-type bits empty.
    unsigned mode = 0100644;
    zip_uint8_t opsys = ZIP_OPSYS_UNIX;
};

inline bool writeArchive(const QString& path, const QList<ArchiveEntry>& entries, int method = ZIP_CM_DEFLATE)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ArchiveEntry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), method, 0);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, entry.opsys,
                                         zip_uint32_t(entry.mode) << 16);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// Every file and folder below root with its size, one line each, sorted.
inline QStringList treeListing(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lines.append(QDir(root).relativeFilePath(it.filePath()) + u' ' +
                     QString::number(it.fileInfo().isDir() ? -1 : it.fileInfo().size()));
    }
    lines.sort();
    return lines;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Changes the uncompressed size of the first entry, in its local header and in the central
// directory alike, so that the archive stays consistent but lies about what the entry holds.
inline bool setFirstEntrySize(const QString& path, quint32 size)
{
    QByteArray bytes = fileBytes(path);
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    if (!bytes.startsWith("PK\x03\x04"))
        return false;
    put(22);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    if (central < 0)
        return false;
    put(central + 24);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An entry of size zero bytes made while the archive is written, never held in memory whole: a
// bomb's gigabyte costs only its compressed megabyte on disk.
inline bool writeZeroArchive(const QString& path, const QByteArray& name, qint64 size)
{
    struct State
    {
        qint64 size;
        qint64 done = 0;
    };
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    auto* state = new State{size};
    zip_source_t* source = zip_source_function(
        archive,
        [](void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t cmd) -> zip_int64_t {
            auto* s = static_cast<State*>(userdata);
            switch (cmd) {
            case ZIP_SOURCE_OPEN:
                s->done = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const auto n = zip_uint64_t(std::min<qint64>(qint64(length), s->size - s->done));
                memset(data, 0, n);
                s->done += qint64(n);
                return zip_int64_t(n);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = zip_uint64_t(s->size);
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_FREE:
                delete s;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
            default:
                return -1;
            }
        },
        state);
    if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}
