/*
 * Packs export tables into a zip archive and unpacks them again, with ZipArchive doing the work.
 * Writing first lists what the file mask would match, so a wanted table that is absent stops the
 * export before zip() runs. Once either direction has run, its report goes through outcomeOf,
 * which gives callers one form of result.
 */
#include "ExchangeArchive.h"

#include "ZipArchive.h"

#include <QDir>

namespace vornella::exchange {

namespace {

// A failure never leaves here without a text: a report of 1 file out of 2 with no message becomes
// "1 of 2 files were processed".
ArchiveOutcome outcomeOf(const ZipReport& report)
{
    ArchiveOutcome out;
    out.ok = report.complete();
    out.filesTotal = report.filesTotal;
    out.filesProcessed = report.filesProcessed;
    out.bytes = report.bytesTotal;
    out.message = report.message;
    if (!out.ok && out.message.isEmpty())
        out.message =
            QStringLiteral("%1 of %2 files were processed").arg(report.filesProcessed).arg(report.filesTotal);
    return out;
}

} // namespace

ArchiveOutcome writeExportArchive(const QString& archive, const QString& mainDir, const QString& dataDir,
                                  const QStringList& fileNames, const ArchiveProgress& progress)
{
    // Every file of the data folder whose name begins with EX goes in, stored under the data
    // folder's name as other installations expect; the two tables must be among them.
    QString folder = QDir(mainDir).relativeFilePath(dataDir);
    // The mask brings its own separator, so "DATA/" has to become "DATA" to give "DATA\EX*.*".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    ZipArchive zip;
    zip.setZipFilename(archive);
    zip.setBasePath(mainDir);
    zip.setFilesToProcess(folder + QStringLiteral("\\EX*.*"));
    zip.setPreservePaths(true);
    if (progress)
        zip.setProgress(progress);
    QStringList names;
    zip.previewFiles(&names);
    for (const QString& wanted : fileNames) {
        bool found = false;
        // Only the part after the last slash is compared, without regard to case, so
        // "DATA/exset.dbf" satisfies "EXSET.DBF".
        for (const QString& n : names)
            found = found || n.section(QLatin1Char('/'), -1).compare(wanted, Qt::CaseInsensitive) == 0;
        if (!found) {
            ArchiveOutcome out;
            out.message = QStringLiteral("%1 is missing from the data folder").arg(wanted);
            return out;
        }
    }
    return outcomeOf(zip.zip());
}

ArchiveOutcome extractExportArchive(const QString& archive, const QString& targetDir,
                                    const ArchiveProgress& progress)
{
    ZipArchive zip;
    zip.setZipFilename(archive);
    zip.setPreservePaths(false);
    zip.setUnzipToFolder(targetDir);
    zip.setEntryRule(EntryRule::exportTables());
    if (progress)
        zip.setProgress(progress);
    return outcomeOf(zip.unzip());
}

} // namespace vornella::exchange
