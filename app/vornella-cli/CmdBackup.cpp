/*
 * Backs an installation up into a zip archive in a given folder, or puts such an archive back.
 * Both commands check their one argument first, so a mistyped path is told before the installation
 * is opened. The exchange code does the copying and feeds a progress bar; the report it returns
 * decides between a summary on standard output with status 0 and a message on the error stream
 * with status 1.
 */
#include "CliInstallation.h"
#include "CliProgress.h"
#include "exchange/Backup.h"
#include "exchange/Restore.h"

#include <QDir>
#include <QFileInfo>

namespace vornella::cli {

namespace {

QString sizeText(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace

int runBackup(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("backup"), QStringLiteral("backup takes one folder"));
    const QString folder = args.first();
    // False for a plain file as well as for a missing path, so both are refused here.
    if (!QFileInfo(folder).isDir()) {
        context.err << "vornella-cli: backup: there is no folder " << folder << Qt::endl;
        return 1;
    }
    const auto home = CliInstallation::open(context);
    if (!home)
        return 1;
    QString archive;
    exchange::ZipReport report;
    {
        // The block ends the bar's life before the result is printed: its destructor closes the
        // drawn line, so the summary or the error starts on a line of its own.
        CliProgress progress(context, QStringLiteral("backup"));
        report = exchange::Backup::backUp(
            home->installation.mainDir(), folder, QDate::currentDate(),
            [&](qint64 done, qint64 total) { progress(done, total); }, &archive,
            [&](const QString& message) { context.err << "vornella-cli: backup: " << message << Qt::endl; });
    }
    if (!report.complete()) {
        context.err << "vornella-cli: backup: There were files that were not backed up! " << report.message
                    << Qt::endl;
        return 1;
    }
    context.out << "backed up " << report.filesProcessed << " files (" << sizeText(report.bytesTotal) << ", "
                << sizeText(report.bytesOutput) << " zipped) to " << QDir::toNativeSeparators(archive)
                << Qt::endl;
    return 0;
}

int runRestore(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("restore"), QStringLiteral("restore takes one backup archive"));
    const QString archive = args.first();
    // Only the file name is tested, without its folder; whether the file can be read shows in the
    // restore's report.
    if (!exchange::Backup::isArchiveName(QFileInfo(archive).fileName())) {
        context.err << "vornella-cli: restore: The file you selected is not a VORNELLA2 backup: " << archive
                    << Qt::endl;
        return 1;
    }
    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    exchange::ZipReport report;
    {
        CliProgress progress(context, QStringLiteral("restore"));
        report = exchange::Restore::restore(home->session, archive,
                                            [&](qint64 done, qint64 total) { progress(done, total); });
    }
    // Stands ahead of the check so that the tables are closed on both ways out, complete or not.
    home->session.closeAll();
    if (!report.complete()) {
        context.err << "vornella-cli: restore: There were files that were not restored. " << report.message
                    << Qt::endl;
        return 1;
    }
    context.out << "restored " << report.filesProcessed << " files (" << sizeText(report.bytesTotal)
                << ") from " << QDir::toNativeSeparators(QFileInfo(archive).absoluteFilePath())
                << "; the old data is kept in "
                << QDir::toNativeSeparators(exchange::Restore::previousFolder(home->installation.dataDir()))
                << Qt::endl;
    return 0;
}

} // namespace vornella::cli
