/*
 * Translates export and import requests into ZipArchive calls and boils its ZipReport down to an
 * ArchiveOutcome. Writing maps each table to a name below the data folder; extraction drops that
 * folder again and admits just the exchange tables. Each call sets up its own ZipArchive, so
 * nothing is shared between calls.
 */
#include "ExchangeArchive.h"

#include "ZipArchive.h"

#include <QDir>
#include <QFileInfo>

namespace vornella::exchange {

namespace {

ArchiveOutcome outcomeOf(const ZipReport& report)
{
    ArchiveOutcome out;
    out.ok = report.complete();
    out.filesTotal = report.filesTotal;
    out.filesProcessed = report.filesProcessed;
    out.bytes = report.bytesTotal;
    out.message = report.message;
    // An incomplete report without a message still needs a reason to show, such as "1 of 2 files
    // were processed".
    if (!out.ok && out.message.isEmpty())
        out.message =
            QStringLiteral("%1 of %2 files were processed").arg(report.filesProcessed).arg(report.filesTotal);
    return out;
}

} // namespace

ArchiveOutcome writeExportArchive(const QString& archive, const QString& mainDir, const QString& dataDir,
                                  const QStringList& files, const ArchiveProgress& progress)
{
    // Each table is stored under the data folder's name, as other installations expect.
    QString folder = QDir(mainDir).relativeFilePath(dataDir);
    // The slash is added once per member below, so one left here would double it.
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QList<ZipArchive::Member> members;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // One missing file ends the export before the archive object exists, so an earlier archive
        // stays untouched.
        if (!info.isFile()) {
            ArchiveOutcome out;
            out.message = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(file));
            return out;
        }
        members.append({folder + QLatin1Char('/') + info.fileName(), info.filePath(), QByteArray()});
    }
    ZipArchive zip;
    zip.setZipFilename(archive);
    if (progress)
        zip.setProgress(progress);
    return outcomeOf(zip.zipMembers(members));
}

ArchiveOutcome extractExportArchive(const QString& archive, const QString& targetDir,
                                    const ArchiveProgress& progress)
{
    ZipArchive zip;
    zip.setZipFilename(archive);
    // Entries stored as DATA/EXSET.DBF land directly in targetDir as EXSET.DBF.
    zip.setPreservePaths(false);
    zip.setUnzipToFolder(targetDir);
    zip.setEntryRule(EntryRule::exportTables());
    if (progress)
        zip.setProgress(progress);
    return outcomeOf(zip.unzip());
}

} // namespace vornella::exchange
