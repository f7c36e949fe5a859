#include "exchange/Backup.h"

#include "core/Installation.h"
#include "exchange/EntryName.h"
#include "store/FileNames.h"
#include "store/Journal.h"
#include "store/RawFile.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <memory>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <vector>

namespace vornella::exchange {

namespace {

// The folder name every backup stores its files under.
const QString kDataEntry = QStringLiteral("DATA");
// How long a backup waits for the tables' commits before it gives up.
constexpr int kLockWaitMilliseconds = 30000;

struct DataFile
{
    QString name;
    QString path;
    bool table = false;
};

ZipReport refusedBackup(const QString& entry, const QString& message)
{
    return ZipReport::stopped(ZipReport::Result::Refused, entry, message);
}

ZipReport failedBackup(const QString& message, const QString& entry = QString())
{
    return ZipReport::stopped(ZipReport::Result::Failed, entry, message);
}

// What the store writes for a moment only: a commit's journal, a new file before it is renamed into
// place. A journal a program left behind is applied to the copy before it is zipped.
bool isPassing(const QString& name)
{
    return name.startsWith(QLatin1String("~new_")) || name.startsWith(QLatin1String("~copy_")) ||
           name.endsWith(QLatin1String(".vndraft"), Qt::CaseInsensitive) ||
           (store::Journal::isJournalName(name) && !name.startsWith(QLatin1String("_vnjournal.")));
}

// Every file of the data folder, a link to a file taken as the file; anything else that is no
// folder (a link to nothing or to a folder, a device, a pipe) refuses the backup, as does a name no
// extraction would accept.
ZipReport listFiles(const QString& data, const QString& archive, QList<DataFile>& files)
{
    const QString own = QFileInfo(archive).absoluteFilePath();
    const QFileInfoList entries = QDir(data).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QString path = entry.absoluteFilePath();
        if (path == own || path == ZipArchive::draftName(own) || isPassing(name))
            continue;
        const bool link = store::FileNames::isLink(path);
        if (!link && entry.isDir())
            continue; // a folder is no file of the data folder
        if (link && !QFileInfo(entry.symLinkTarget()).isFile())
            return refusedBackup(name,
                                 QStringLiteral("The data folder's %1 is a link to %2, which is no file: "
                                                "it cannot be backed up, and nothing was.")
                                     .arg(name, QDir::toNativeSeparators(entry.symLinkTarget())));
        if (!link && !entry.isFile())
            return refusedBackup(name,
                                 QStringLiteral("The data folder's %1 is no file (a device or a pipe): it "
                                                "cannot be backed up, and nothing was.")
                                     .arg(name));
        const EntryName stored = EntryName::check(kDataEntry + u'/' + name);
        if (!stored.problem.isEmpty())
            return refusedBackup(
                name, QStringLiteral("The file %1 of the data folder cannot go into a backup: its "
                                     "name breaks the rule \"%2\". Rename it; nothing was backed up.")
                          .arg(name, stored.problem));
        files.append({name, path, entry.suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0});
    }
    if (files.isEmpty())
        return failedBackup(
            QStringLiteral("The data folder %1 holds no file.").arg(QDir::toNativeSeparators(data)));
    return ZipReport();
}

// The header locks of every table, held (shared) while the tables are copied: no commit is
// written meanwhile, and none waits longer than the copy. All or none are held, so that a commit
// holding one never waits for a backup that holds another.
class TableLocks
{
public:
    // The table whose lock another program holds, or an empty text when all are held.
    QString tryAll(const QList<DataFile>& files)
    {
        m_held.clear();
        m_unreadable.clear();
        for (const DataFile& file : files) {
            if (!file.table)
                continue;
            auto raw = std::make_unique<store::RawFile>();
            if (!raw->open(file.path, store::RawFile::Mode::ReadOnly)) {
                if (!QFileInfo::exists(file.path)) {
                    m_held.clear();
                    return file.path; // gone since it was listed: listed again
                }
                m_unreadable.insert(file.name); // the copy says why
                continue;
            }
            // A pack renames a new file over the old one: the lock must be on the file there now.
            if (!raw->tryLock(store::Table::kHeaderLockOffset, 1, store::RawFile::LockKind::Shared) ||
                !raw->isFileAt(file.path)) {
                m_held.clear();
                return file.path;
            }
            m_held.push_back({file.name, std::move(raw)});
        }
        return QString();
    }

    // The open file of a table held, or nullptr.
    const store::RawFile* fileOf(const QString& name) const
    {
        for (const Held& held : m_held)
            if (held.name == name)
                return held.file.get();
        return nullptr;
    }

    bool holdsEvery(const QList<DataFile>& files) const
    {
        for (const DataFile& file : files)
            if (file.table && !fileOf(file.name) && !m_unreadable.contains(file.name))
                return false;
        return true;
    }

    void release() { m_held.clear(); }

private:
    struct Held
    {
        QString name;
        std::unique_ptr<store::RawFile> file;
    };
    std::vector<Held> m_held;
    QSet<QString> m_unreadable;
};

// Copies the file that is open (a held table) or the one at its path.
bool copyFile(const DataFile& file, const store::RawFile* open, const QString& to, QString* why)
{
    if (!open) {
        QFile::remove(to);
        QFile source(file.path);
        if (source.copy(to))
            return true;
        *why = source.errorString();
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = out.errorString();
        return false;
    }
    try {
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 at = 0;;) {
            const qint64 got = open->readInto(at, chunk.data(), chunk.size());
            if (got <= 0)
                break;
            if (out.write(chunk.constData(), got) != got) {
                *why = out.errorString();
                return false;
            }
            at += got;
        }
    } catch (const store::StoreError& error) {
        *why = QString::fromUtf8(error.what());
        return false;
    }
    if (!out.flush()) {
        *why = out.errorString();
        return false;
    }
    return true;
}

} // namespace

QString Backup::archiveName(const QDate& day)
{
    // Month 3, day 5 of a year ending in 24 gives VNBU_030524.ZIP.
    return QStringLiteral("VNBU_") + day.toString(QStringLiteral("MMddyy")) + QStringLiteral(".ZIP");
}

bool Backup::isArchiveName(const QString& fileName)
{
    // What stands between prefix and ending is not checked, so a renamed archive still passes.
    return fileName.size() >= 9 && fileName.startsWith(QStringLiteral("VNBU_"), Qt::CaseInsensitive) &&
           fileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

ZipReport Backup::backUp(const QString& mainDir, const QString& folder, const QDate& day,
                         const ZipArchive::Progress& progress, QString* archivePath,
                         const std::function<void(const QString&)>& lockWait)
{
    const QString archive = QDir(folder).absoluteFilePath(archiveName(day));
    if (archivePath)
        *archivePath = archive;
    return backUpTo(mainDir, archive, progress, lockWait);
}

ZipReport Backup::backUpTo(const QString& mainDir, const QString& archive,
                           const ZipArchive::Progress& progress,
                           const std::function<void(const QString&)>& lockWait)
{
    const core::Installation installation(mainDir);
    const QString data = installation.dataDir();
    // The copy is made beside the installation's other working files, on the same disk.
    const QString temp = installation.folder(QStringLiteral("TEMP"));
    QString why;
    if (!store::FileNames::makeFolder(installation.mainDir(), temp, &why))
        return failedBackup(QStringLiteral("No copy of the tables can be made: %1.").arg(why));
    const QTemporaryDir copy(QDir(temp).filePath(QStringLiteral("~backup-XXXXXX")));
    if (!copy.isValid())
        return failedBackup(QStringLiteral("No copy of the tables can be made in %1: %2.")
                                .arg(QDir::toNativeSeparators(temp), copy.errorString()));

    // The files are listed again under the locks: a journal listed before may be gone, a table
    // made meanwhile must be locked too.
    TableLocks locks;
    QList<DataFile> files;
    QDeadlineTimer deadline(kLockWaitMilliseconds);
    bool told = false;
    for (;;) {
        QList<DataFile> listed;
        if (ZipReport refusal = listFiles(data, archive, listed); refusal.result != ZipReport::Result::Ok)
            return refusal;
        const QString busy = locks.tryAll(listed);
        if (busy.isEmpty()) {
            if (ZipReport refusal = listFiles(data, archive, files); refusal.result != ZipReport::Result::Ok)
                return refusal;
            if (locks.holdsEvery(files))
                break;
            locks.release();
            files.clear();
        } else {
            if (!told && lockWait)
                lockWait(QStringLiteral("WAITING FOR RECORD NO.    0 IN FILE ") +
                         QDir::toNativeSeparators(busy));
            told = true;
        }
        if (deadline.hasExpired())
            return failedBackup(
                busy.isEmpty()
                    ? QStringLiteral("Other programs keep changing the data folder; nothing was backed up.")
                    : QStringLiteral("Another program keeps the table %1 locked; nothing was backed up.")
                          .arg(QDir::toNativeSeparators(busy)));
        QThread::msleep(busy.isEmpty() ? 1 : 100);
    }
    for (const DataFile& file : std::as_const(files)) {
        if (!copyFile(file, locks.fileOf(file.name), copy.filePath(file.name), &why)) {
            locks.release();
            ZipReport report =
                failedBackup(QStringLiteral("The file %1 of the data folder could not be read: %2. "
                                            "Nothing was backed up.")
                                 .arg(file.name, why));
            report.entry = file.name;
            return report;
        }
    }
    locks.release();

    // A unit of work that a program left unfinished is rolled back in the copy, as opening the
    // tables would: the archive holds the state the last commit left.
    try {
        store::Journal::Recovery recovery;
        recovery.warn = [](const QString&) {
        };
        store::Journal::recoverFolder(copy.path(), recovery);
    } catch (const store::StoreError& error) {
        return failedBackup(
            QStringLiteral("The tables cannot be backed up: %1: %2.").arg(error.message(), error.file()));
    }

    QList<ZipArchive::Member> members;
    for (const DataFile& file : std::as_const(files))
        if (!store::Journal::isJournalName(file.name))
            members.append({kDataEntry + u'/' + file.name, copy.filePath(file.name), QByteArray()});
    ZipArchive zip;
    zip.setZipFilename(archive);
    zip.setProgress(progress);
    return zip.zipMembers(members);
}

} // namespace vornella::exchange
