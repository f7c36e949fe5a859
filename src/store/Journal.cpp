#include "Journal.h"

#include "StoreError.h"

#include <array>
#include <atomic>
#include <memory>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
const QString kRefusedPrefix = QStringLiteral("_vnjrefused.");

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
    QString path; // a file of the journal's folder, by its bare name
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
void rollBack(const QString& folder, const QList<Entry>& entries,
              const std::function<void(const QString&)>& putBack = {})
{
    QMap<QString, RawFile*> files;
    std::vector<std::unique_ptr<RawFile>> owned;
    auto fileFor = [&](const QString& name) -> RawFile* {
        auto it = files.find(name);
        if (it != files.end())
            return it.value();
        auto file = std::make_unique<RawFile>();
        RawFile* raw = nullptr;
        // A file swapped for a link since it was checked is not written through.
        if (file->open(QDir(folder).filePath(name), RawFile::Mode::ReadWriteNoLink)) {
            raw = file.get();
            owned.push_back(std::move(file));
        }
        files.insert(name, raw);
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
    if (putBack)
        for (auto& file : owned)
            putBack(file->path());
}

// The files a journal may name: the tables and memo files the store writes, by their bare names in
// the journal's own folder.
bool isStoreFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    const QString suffix = QFileInfo(name).suffix().toUpper();
    return suffix == QLatin1String("DBF") || suffix == QLatin1String("FPT") || suffix == QLatin1String("DBT");
}

// Why the entries of a journal found in folder cannot be applied, or an empty text when they can.
// A real journal only ever holds a file's original length before the images within that length, and
// the files can only have grown since; anything else was not written by a commit.
QString refusal(const QString& folder, const QList<Entry>& entries)
{
    QMap<QString, qint64> originalSize;
    QMap<QString, qint64> currentSize;
    for (const Entry& e : entries) {
        if (!isStoreFileName(e.path))
            return QStringLiteral("it names the file \"%1\", which is not a table or memo file of its folder")
                .arg(e.path);
        if (!currentSize.contains(e.path)) {
            const QFileInfo info(QDir(folder).filePath(e.path));
            if (info.isSymLink() || (info.exists() && !info.isFile()))
                return QStringLiteral("it names %1, which is not a plain file").arg(e.path);
            currentSize.insert(e.path, info.exists() ? info.size() : -1);
        }
        const qint64 size = currentSize.value(e.path);
        if (e.kind == kKindLength) {
            if (originalSize.contains(e.path) && originalSize.value(e.path) != e.offset)
                return QStringLiteral("it gives %1 two original lengths").arg(e.path);
            if (size >= 0 && e.offset > size)
                return QStringLiteral("it gives %1 an original length of %2 bytes, beyond its %3 bytes")
                    .arg(e.path)
                    .arg(e.offset)
                    .arg(size);
            originalSize.insert(e.path, e.offset);
            continue;
        }
        if (!originalSize.contains(e.path))
            return QStringLiteral("it writes into %1 without its original length").arg(e.path);
        if (e.offset > originalSize.value(e.path) - e.bytes.size())
            return QStringLiteral("it writes %1 bytes at %2 into %3, beyond its original length of %4 bytes")
                .arg(e.bytes.size())
                .arg(e.offset)
                .arg(e.path)
                .arg(originalSize.value(e.path));
    }
    return {};
}

std::atomic<int> journalCounter{0};

// The journal of one folder during a commit.
struct FolderJournal
{
    QString folder;
    QList<Entry> entries;
    RawFile file;
    QString draftPath;
    QString path;
    bool placed = false;

    void remove()
    {
        // Removed while still locked: a program (or another session of this one) waiting for the lock
        // to recover the folder must find the journal gone once it gets the lock, never a finished
        // commit's journal that it would roll back.
        QFile::remove(placed ? path : draftPath);
        file.close();
        RawFile::syncFolder(folder);
    }
};

} // namespace

bool Journal::isJournalName(const QString& fileName)
{
    return fileName.startsWith(kPrefix) || fileName.startsWith(kDraftPrefix) ||
           fileName.startsWith(kRefusedPrefix);
}

void Journal::commit(const QString& folder, const QList<FileChange>& changes)
{
    // Each folder gets a journal of its own, naming its files by their bare names: recovery accepts
    // nothing else. The first folder is the one the caller names; its journal is removed last.
    std::vector<std::unique_ptr<FolderJournal>> journals;
    auto journalFor = [&](const QString& dir) -> FolderJournal& {
        for (auto& j : journals)
            if (j->folder == dir)
                return *j;
        journals.push_back(std::make_unique<FolderJournal>());
        journals.back()->folder = dir;
        return *journals.back();
    };
    journalFor(QFileInfo(folder).absoluteFilePath());
    for (const FileChange& change : changes) {
        const QFileInfo info(change.file->path());
        FolderJournal& j = journalFor(info.absolutePath());
        const QString name = info.fileName();
        j.entries.append({kKindLength, name, change.originalSize, {}});
        for (const Write& w : change.writes) {
            const qint64 end = qMin(w.offset + w.bytes.size(), change.originalSize);
            if (end > w.offset)
                j.entries.append({kKindImage, name, w.offset, change.file->readAt(w.offset, end - w.offset)});
        }
    }
    if (journals.front()->entries.isEmpty() && journals.size() > 1)
        journals.erase(journals.begin());

    auto removeAll = [&] {
        for (auto it = journals.rbegin(); it != journals.rend(); ++it)
            (*it)->remove();
    };

    // Each journal is written under a draft name, locked, and renamed into place complete, so that
    // another program never meets a journal of ours that is still being written.
    try {
        for (auto& j : journals) {
            const QDir dir(j->folder);
            const QString unique = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
                                   QString::number(journalCounter.fetch_add(1));
            j->draftPath = dir.filePath(kDraftPrefix + unique);
            j->path = dir.filePath(kPrefix + unique);
            if (!j->file.open(j->draftPath, RawFile::Mode::Create))
                throw StoreError(StoreError::IoFailure,
                                 QStringLiteral("cannot create the journal (") + j->file.errorString() +
                                     QLatin1Char(')'),
                                 QDir::toNativeSeparators(j->draftPath));
            j->file.tryLock(0, 1, RawFile::LockKind::Exclusive);
            QByteArray data(kMagic, 8);
            putU32(data, 0); // entry count, written last
            putU32(data, 0);
            for (const Entry& e : j->entries)
                data += encode(e);
            j->file.writeAt(0, data);
            j->file.sync();
            RawFile::replaceFile(j->draftPath, j->path);
            j->placed = true;
            QByteArray count;
            putU32(count, quint32(j->entries.size()));
            j->file.writeAt(8, count);
            j->file.sync();
        }
    } catch (...) {
        for (auto& j : journals)
            if (j->file.isOpen())
                j->remove();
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
            for (auto& j : journals)
                rollBack(j->folder, j->entries);
            removeAll();
        } catch (...) {
            // The journals stay; the next opening of these folders rolls the unit back.
        }
        throw;
    }
    removeAll();
}

int Journal::recoverFolder(const QString& folder, const Recovery& recovery)
{
    const QDir dir(folder);
    int recovered = 0;
    const QStringList names = dir.entryList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        RawFile journal;
        // A link in the place of a journal is no journal this program wrote.
        if (!journal.open(path, RawFile::Mode::ReadWriteNoLink))
            continue;
        // A live program holds its journal locked for the few milliseconds of its commit.
        QDeadlineTimer deadline(recovery.waitMilliseconds);
        QDeadlineTimer noticeAfter(250);
        bool told = false;
        bool locked = journal.tryLock(0, 1, RawFile::LockKind::Exclusive);
        while (!locked && !deadline.hasExpired()) {
            if (!told && noticeAfter.hasExpired() && recovery.waiting) {
                told = true;
                recovery.waiting(QStringLiteral("ANOTHER PROGRAM IS SAVING (%1) -- WAITING")
                                     .arg(QDir::toNativeSeparators(path)));
            }
            QThread::msleep(5);
            locked = journal.tryLock(0, 1, RawFile::LockKind::Exclusive);
        }
        if (!locked)
            throw StoreError(StoreError::FileInUse,
                             QStringLiteral("another program is saving changes to the tables of this folder "
                                            "and does not finish"),
                             QDir::toNativeSeparators(path));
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
            const QString why = refusal(folder, entries);
            if (!why.isEmpty()) {
                // Not a journal this program wrote: nothing of it is applied, and it is kept under a
                // name recovery does not read, for whoever looks into it.
                journal.close();
                const QString aside = dir.filePath(kRefusedPrefix + name.mid(kPrefix.size()));
                const bool moved = !QFile::exists(aside) && QFile::rename(path, aside);
                const QString message =
                    QStringLiteral("%1: the journal was not applied: %2; %3")
                        .arg(QDir::toNativeSeparators(path), why,
                             moved ? QStringLiteral("it was set aside as ") + QDir::toNativeSeparators(aside)
                                   : QStringLiteral("it was left in place"));
                if (moved)
                    RawFile::syncFolder(folder);
                if (recovery.warn)
                    recovery.warn(message);
                else
                    qWarning("%s", qPrintable(message));
                continue;
            }
            rollBack(folder, entries, recovery.putBack);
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
        if (draft.open(dir.filePath(name), RawFile::Mode::ReadWriteNoLink) &&
            draft.tryLock(0, 1, RawFile::LockKind::Exclusive)) {
            draft.close();
            QFile::remove(dir.filePath(name));
        }
    }
    return recovered;
}

} // namespace vornella::store
