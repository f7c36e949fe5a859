#include "Journal.h"

#include "StoreError.h"

#include <array>
#include <atomic>
#include <memory>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QThread>
#include <vector>

namespace vornella::store {

namespace {

constexpr char kMagic[8] = {'V', 'N', 'J', 'R', 'N', 'L', '0', '1'};
constexpr qint64 kHeaderSize = 16; // magic, entry count, reserved
constexpr quint32 kKindLength = 1;
constexpr quint32 kKindImage = 2;
const QString kPrefix = QStringLiteral("_vnjournal.");
const QString kDraftPrefix = QStringLiteral("_vnjdraft.");

quint32 crc32(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : data)
        c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putU64(QByteArray& out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

struct Entry
{
    quint32 kind = 0;
    QString path; // relative to the journal's folder
    qint64 offset = 0;
    QByteArray bytes;
};

QByteArray encode(const Entry& e)
{
    QByteArray body;
    putU32(body, e.kind);
    const QByteArray path = e.path.toUtf8();
    putU32(body, quint32(path.size()));
    body += path;
    putU64(body, quint64(e.offset));
    putU32(body, quint32(e.bytes.size()));
    body += e.bytes;
    putU32(body, crc32(body));
    return body;
}

// Parses entries from data; returns false when an entry is cut short or its checksum is wrong.
bool decode(const QByteArray& data, quint32 count, QList<Entry>& entries)
{
    qsizetype at = kHeaderSize;
    auto need = [&](qsizetype n) {
        return at + n <= data.size();
    };
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype start = at;
        Entry e;
        if (!need(8))
            return false;
        e.kind = qFromLittleEndian<quint32>(data.constData() + at);
        const quint32 pathLength = qFromLittleEndian<quint32>(data.constData() + at + 4);
        at += 8;
        if (!need(qsizetype(pathLength) + 12))
            return false;
        e.path = QString::fromUtf8(data.constData() + at, pathLength);
        at += pathLength;
        e.offset = qint64(qFromLittleEndian<quint64>(data.constData() + at));
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + at + 8);
        at += 12;
        if (!need(qsizetype(length) + 4))
            return false;
        e.bytes = data.mid(at, length);
        at += length;
        const quint32 stored = qFromLittleEndian<quint32>(data.constData() + at);
        if (crc32(data.mid(start, at - start)) != stored)
            return false;
        at += 4;
        if ((e.kind != kKindLength && e.kind != kKindImage) || e.offset < 0 || e.path.isEmpty())
            return false;
        entries.append(e);
    }
    return true;
}

// Writes the before-images back and cuts every file to its original length. Safe to repeat.
void rollBack(const QString& folder, const QList<Entry>& entries)
{
    QMap<QString, RawFile*> files;
    std::vector<std::unique_ptr<RawFile>> owned;
    auto fileFor = [&](const QString& relative) -> RawFile* {
        auto it = files.find(relative);
        if (it != files.end())
            return it.value();
        auto file = std::make_unique<RawFile>();
        RawFile* raw = nullptr;
        if (file->open(QDir(folder).filePath(relative), RawFile::Mode::ReadWrite)) {
            raw = file.get();
            owned.push_back(std::move(file));
        }
        files.insert(relative, raw);
        return raw;
    };
    for (const Entry& e : entries) {
        RawFile* file = fileFor(e.path);
        if (!file)
            continue; // a file that no longer exists has nothing to put back
        if (e.kind == kKindImage)
            file->writeAt(e.offset, e.bytes);
        else if (file->size() > e.offset)
            file->truncate(e.offset);
    }
    for (auto& file : owned)
        file->sync();
}

std::atomic<int> journalCounter{0};

} // namespace

bool Journal::isJournalName(const QString& fileName)
{
    return fileName.startsWith(kPrefix) || fileName.startsWith(kDraftPrefix);
}

void Journal::commit(const QString& folder, const QList<FileChange>& changes)
{
    const QDir dir(folder);
    QList<Entry> entries;
    for (const FileChange& change : changes) {
        const QString relative = dir.relativeFilePath(change.file->path());
        entries.append({kKindLength, relative, change.originalSize, {}});
        for (const Write& w : change.writes) {
            const qint64 end = qMin(w.offset + w.bytes.size(), change.originalSize);
            if (end > w.offset)
                entries.append(
                    {kKindImage, relative, w.offset, change.file->readAt(w.offset, end - w.offset)});
        }
    }

    // The journal is written under a draft name, locked, and renamed into place complete, so that
    // another program never meets a journal of ours that is still being written.
    const QString unique = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
                           QString::number(journalCounter.fetch_add(1));
    const QString draftPath = dir.filePath(kDraftPrefix + unique);
    const QString path = dir.filePath(kPrefix + unique);
    RawFile journal;
    if (!journal.open(draftPath, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot create the journal (") + journal.errorString() +
                             QLatin1Char(')'),
                         QDir::toNativeSeparators(draftPath));
    journal.tryLock(0, 1, RawFile::LockKind::Exclusive);

    bool placed = false;
    auto removeJournal = [&] {
        journal.close();
        QFile::remove(placed ? path : draftPath);
        RawFile::syncFolder(folder);
    };

    try {
        QByteArray data(kMagic, 8);
        putU32(data, 0); // entry count, written last
        putU32(data, 0);
        for (const Entry& e : entries)
            data += encode(e);
        journal.writeAt(0, data);
        journal.sync();
        RawFile::replaceFile(draftPath, path);
        placed = true;
        QByteArray count;
        putU32(count, quint32(entries.size()));
        journal.writeAt(8, count);
        journal.sync();
    } catch (...) {
        removeJournal();
        throw;
    }

    try {
        for (const FileChange& change : changes)
            for (const Write& w : change.writes)
                change.file->writeAt(w.offset, w.bytes);
        for (const FileChange& change : changes)
            change.file->sync();
    } catch (...) {
        try {
            rollBack(folder, entries);
            removeJournal();
        } catch (...) {
            // The journal stays; the next opening of this folder rolls the unit back.
        }
        throw;
    }
    removeJournal();
}

int Journal::recoverFolder(const QString& folder)
{
    const QDir dir(folder);
    int recovered = 0;
    const QStringList names = dir.entryList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        RawFile journal;
        if (!journal.open(path, RawFile::Mode::ReadWrite))
            continue;
        // A live program holds its journal locked for the few milliseconds of its commit.
        QDeadlineTimer deadline(3000);
        bool locked = journal.tryLock(0, 1, RawFile::LockKind::Exclusive);
        while (!locked && !deadline.hasExpired()) {
            QThread::msleep(5);
            locked = journal.tryLock(0, 1, RawFile::LockKind::Exclusive);
        }
        if (!locked)
            continue;
        if (!QFile::exists(path))
            continue; // committed and removed while we waited
        const QByteArray data = journal.readAt(0, journal.size());
        const bool ours = data.size() >= kHeaderSize && data.startsWith(QByteArray(kMagic, 8));
        const quint32 count = ours ? qFromLittleEndian<quint32>(data.constData() + 8) : 0;
        if (count > 0) {
            QList<Entry> entries;
            if (!decode(data, count, entries))
                throw StoreError(StoreError::CorruptTable,
                                 QStringLiteral("the journal of an interrupted change is damaged; the "
                                                "tables of this folder may be incomplete"),
                                 QDir::toNativeSeparators(path));
            rollBack(folder, entries);
            ++recovered;
        }
        // Without a count the unit never reached the tables: the journal is simply dropped.
        journal.close();
        QFile::remove(path);
        RawFile::syncFolder(folder);
    }
    // A draft never reached the tables; one that nobody holds was left by a program that is gone.
    for (const QString& name : dir.entryList({kDraftPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        RawFile draft;
        if (draft.open(dir.filePath(name), RawFile::Mode::ReadWrite) &&
            draft.tryLock(0, 1, RawFile::LockKind::Exclusive)) {
            draft.close();
            QFile::remove(dir.filePath(name));
        }
    }
    return recovered;
}

} // namespace vornella::store
