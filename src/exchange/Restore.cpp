#include "exchange/Restore.h"

#include "store/FileNames.h"
#include "store/Journal.h"
#include "store/RawFile.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <vector>

namespace vornella::exchange {

namespace {

QString withoutSeparator(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool renameFolder(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Makes fresh the data folder and keeps the data folder's old content as previous. Where the
// system exchanges two folders in one step, no moment is without a whole data folder.
bool swapIn(const QString& data, const QString& fresh, const QString& previous)
{
    const QString parent = QFileInfo(data).absolutePath();
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    if (::renameat2(AT_FDCWD, QFile::encodeName(fresh).constData(), AT_FDCWD,
                    QFile::encodeName(data).constData(), RENAME_EXCHANGE) == 0) {
        store::RawFile::syncFolder(parent);
        // The old data is kept under its own name; were this rename cut short it stays whole in the
        // scratch folder until the next restore clears it.
        renameFolder(fresh, previous);
        store::RawFile::syncFolder(parent);
        return true;
    }
#endif
    if (!renameFolder(data, previous))
        return false;
    store::RawFile::syncFolder(parent);
    if (!renameFolder(fresh, data)) {
        renameFolder(previous, data);
        store::RawFile::syncFolder(parent);
        return false;
    }
    store::RawFile::syncFolder(parent);
    return true;
}

void reopen(store::Session& session)
{
    session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
    session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
    session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
}

// Every table of the extracted folder opens and reads; the tables of start-up are all there.
QString checkTables(const QString& folder)
{
    for (const QString& table : Restore::requiredTables()) {
        if (!QFileInfo::exists(store::FileNames::resolve(folder, table + QStringLiteral(".DBF"))))
            return QStringLiteral("The backup holds no table %1.").arg(table);
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.suffix().compare(QStringLiteral("DBF"), Qt::CaseInsensitive) != 0)
            continue;
        try {
            const std::unique_ptr<store::Table> table =
                store::Table::open(file.absoluteFilePath(), store::Table::Access::Exclusive);
            for (qint64 recno = 1; recno <= table->recordCount(); ++recno)
                table->rawRecord(recno);
            // A table that opens only with a repair (a count out of step with its records, a
            // missing end) is no true copy of one moment: it is not restored.
            if (!table->warnings().isEmpty()) {
                QString why = table->warnings().first();
                const QString prefix =
                    QDir::toNativeSeparators(file.absoluteFilePath()) + QStringLiteral(": ");
                if (why.startsWith(prefix))
                    why = why.mid(prefix.size());
                return QStringLiteral("The table %1 of the backup is damaged: %2. It is no true copy of the "
                                      "library.")
                    .arg(file.fileName(), why);
            }
        } catch (const std::exception& error) {
            return QStringLiteral("The table %1 of the backup cannot be opened: %2")
                .arg(file.fileName(), QString::fromUtf8(error.what()));
        }
    }
    return QString();
}

// Every folder the restored settings name lies below the installation folder: the message board
// and the error log would otherwise read and write wherever a doctored backup points.
QString checkFolders(const QString& folder, const QString& mainDir)
{
    try {
        const auto syscom = store::Table::open(
            store::FileNames::resolve(folder, QStringLiteral("SYSCOM.DBF")), store::Table::Access::ReadOnly);
        const int directory = syscom->fieldIndex(QStringLiteral("DIRECTORY"));
        for (qint64 recno = 1; directory >= 0 && recno <= syscom->recordCount(); ++recno) {
            if (syscom->isDeleted(recno))
                continue;
            const QString value = syscom->value(recno, directory).toString().trimmed();
            if (store::FileNames::resolveBelow(mainDir, value).isEmpty())
                return QStringLiteral(
                           "Record %1 of the backup's SYSCOM names the folder %2, which lies outside "
                           "the installation folder.")
                    .arg(recno)
                    .arg(value);
        }
    } catch (const std::exception& error) {
        return QStringLiteral("The table SYSCOM of the backup cannot be read: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    return QString();
}

// What the store writes for a moment only, never carried from one data folder into another.
bool isPassing(const QString& name)
{
    return store::Journal::isJournalName(name) || name.startsWith(QLatin1String("~new_")) ||
           name.startsWith(QLatin1String("~copy_")) ||
           name.endsWith(QLatin1String(".vndraft"), Qt::CaseInsensitive);
}

// Puts into fresh every file of the old data folder that the backup does not hold (names matched
// without regard to case), so that the error log and tables made since the backup stay; a link
// stays a link. Returns why it failed, or an empty text.
QString carryOver(const QString& data, const QString& fresh)
{
    QSet<QString> restored;
    for (const QString& name :
         QDir(fresh).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        restored.insert(name.toCaseFolded());
    const QFileInfoList old =
        QDir(data).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : old) {
        const QString name = entry.fileName();
        if (restored.contains(name.toCaseFolded()) || isPassing(name))
            continue;
        const QString to = QDir(fresh).filePath(name);
        if (store::FileNames::isLink(entry.absoluteFilePath())) {
            if (!QFile::link(entry.symLinkTarget(), to))
                return QStringLiteral("The link %1 cannot be kept.").arg(name);
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.absoluteFilePath(), to))
                return QStringLiteral("The file %1 of the data folder cannot be kept.").arg(name);
        }
    }
    store::RawFile::syncFolder(fresh);
    return QString();
}

ZipReport refused(ZipReport report, const QString& message)
{
    report.result = ZipReport::Result::Refused;
    report.message = message;
    report.filesSkipped = report.filesTotal;
    report.filesProcessed = 0;
    report.bytesSkipped = report.bytesTotal;
    report.bytesProcessed = 0;
    return report;
}

} // namespace

const QStringList& Restore::requiredTables()
{
    static const QStringList tables = {QStringLiteral("SET"), QStringLiteral("WORKOUT"),
                                       QStringLiteral("SYSCOM"), QStringLiteral("WORKXX"),
                                       QStringLiteral("LNSETXX")};
    return tables;
}

QString Restore::scratchFolder(const QString& dataDir)
{
    return withoutSeparator(dataDir) + QStringLiteral(".restoring");
}

QString Restore::previousFolder(const QString& dataDir)
{
    return withoutSeparator(dataDir) + QStringLiteral(".before-restore");
}

bool Restore::finishInterrupted(const QString& dataDir)
{
    const QString data = withoutSeparator(dataDir);
    const QString previous = previousFolder(dataDir);
    if (QFileInfo::exists(data) || store::FileNames::isLink(data) || store::FileNames::isLink(previous) ||
        !QFileInfo(previous).isDir())
        return false;
    const bool back = renameFolder(previous, data);
    store::RawFile::syncFolder(QFileInfo(data).absolutePath());
    return back;
}

ZipReport Restore::restore(store::Session& session, const QString& archive,
                           const ZipArchive::Progress& progress)
{
    if (session.inWork()) {
        ZipReport busy;
        busy.result = ZipReport::Result::Refused;
        busy.message = QStringLiteral("A change of the library is not finished yet.");
        return busy;
    }
    const QString data = withoutSeparator(session.dataDir());
    const QString scratch = scratchFolder(data);
    const QString previous = previousFolder(data);
    // The folders the restore makes, empties and removes are its own: one that is a link is never
    // followed (its target may lie anywhere), and the restore stops before anything changes.
    for (const QString& folder : {data, scratch, previous})
        if (store::FileNames::isLink(folder))
            return refused(ZipReport(),
                           QStringLiteral("%1 is a link, which a restore never follows; remove it "
                                          "first. Nothing was restored.")
                               .arg(QDir::toNativeSeparators(folder)));
    QString why;
    if (!store::FileNames::removeFolder(scratch, &why)) // what an interrupted restore left
        return refused(ZipReport(), why + QStringLiteral(". Nothing was restored."));
    auto removeScratch = [&] {
        store::FileNames::removeFolder(scratch);
    };

    ZipArchive zip;
    zip.setZipFilename(archive);
    zip.setEntryRule(EntryRule::dataFolder());
    zip.setPreservePaths(false);
    zip.setUnzipToFolder(scratch);
    zip.setProgress(progress);
    // unzip proves the whole archive before it writes anything; a refused one leaves the scratch
    // folder empty, and it goes.
    ZipReport report;
    if (!QDir().mkdir(scratch)) {
        report.result = ZipReport::Result::Failed;
        report.message =
            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(scratch));
        return report;
    }
    report = zip.unzip();
    if (!report.complete()) {
        removeScratch();
        return report;
    }
    // What a store writes for a moment only (an older backup may hold a draft) is no data, and a
    // unit of work left unfinished in the backup's tables is rolled back before they are read.
    for (const QString& name : QDir(scratch).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isPassing(name) && !name.startsWith(QLatin1String("_vnjournal.")))
            QFile::remove(QDir(scratch).filePath(name));
    try {
        store::Journal::recoverFolder(scratch, store::Journal::Recovery{[](const QString&) {}, {}, 0});
    } catch (const store::StoreError& error) {
        removeScratch();
        return refused(report,
                       QStringLiteral("The backup holds a damaged journal: %1.").arg(error.message()));
    }
    QString problem = checkTables(scratch);
    if (problem.isEmpty())
        problem = checkFolders(scratch, session.mainDir());
    if (!problem.isEmpty()) {
        removeScratch();
        return refused(report, problem);
    }

    // No other program may hold the tables while their folder changes under it. A table the
    // session has open is held by no one else; the others are held here until the swap is done.
    std::vector<std::unique_ptr<store::Table>> held;
    try {
        for (const QString& table : requiredTables().mid(0, 3)) {
            const QString path = store::FileNames::resolve(data, table + QStringLiteral(".DBF"));
            if (session.areaOf(table) == 0 && QFileInfo::exists(path))
                held.push_back(store::Table::open(path, store::Table::Access::Exclusive));
        }
    } catch (const store::StoreError& error) {
        held.clear();
        removeScratch();
        return refused(report, QStringLiteral("The tables are in use by another program: %1")
                                   .arg(QString::fromUtf8(error.what())));
    }

    if (const QString problem = carryOver(data, scratch); !problem.isEmpty()) {
        held.clear();
        removeScratch();
        report.result = ZipReport::Result::Failed;
        report.message = problem + QStringLiteral(" Nothing was restored.");
        report.filesSkipped = report.filesTotal;
        report.filesProcessed = 0;
        return report;
    }

    session.closeAll();
    auto fail = [&](const QString& message) {
        held.clear();
        removeScratch();
        reopen(session);
        report.result = ZipReport::Result::Failed;
        report.message = message;
        report.filesSkipped = report.filesTotal;
        report.filesProcessed = 0;
        return report;
    };
    if (!store::FileNames::removeFolder(previous, &why))
        return fail(why + u'.');
    if (!swapIn(data, scratch, previous))
        return fail(QStringLiteral("The data folder cannot be replaced."));
    held.clear();
    try {
        reopen(session);
    } catch (const std::exception& error) {
        // The checked tables would not open as the program opens them: the old data comes back.
        session.closeAll();
        store::FileNames::removeFolder(scratch);
        if (renameFolder(data, scratch) && renameFolder(previous, data))
            store::FileNames::removeFolder(scratch);
        store::RawFile::syncFolder(QFileInfo(data).absolutePath());
        return fail(
            QStringLiteral("The restored tables cannot be opened: %1").arg(QString::fromUtf8(error.what())));
    }
    return report;
}

} // namespace vornella::exchange
