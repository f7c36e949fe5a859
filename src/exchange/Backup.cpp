#include "exchange/Backup.h"

#include <QDir>

namespace vornella::exchange {

QString Backup::archiveName(const QDate& day)
{
    return QStringLiteral("VNBU_") + day.toString(QStringLiteral("MMddyy")) + QStringLiteral(".ZIP");
}

bool Backup::isArchiveName(const QString& fileName)
{
    return fileName.size() >= 9 && fileName.startsWith(QStringLiteral("VNBU_"), Qt::CaseInsensitive) &&
           fileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

ZipReport Backup::backUp(const QString& mainDir, const QString& folder, const QDate& day,
                         const ZipArchive::Progress& progress, QString* archivePath)
{
    const QString archive = QDir(folder).absoluteFilePath(archiveName(day));
    if (archivePath)
        *archivePath = archive;
    return backUpTo(mainDir, archive, progress);
}

ZipReport Backup::backUpTo(const QString& mainDir, const QString& archive,
                           const ZipArchive::Progress& progress)
{
    ZipArchive zip;
    zip.setZipFilename(archive);
    zip.setBasePath(mainDir);
    zip.setFilesToProcess(QStringLiteral("DATA\\*.*"));
    zip.setPreservePaths(true);
    zip.setProgress(progress);
    return zip.zip();
}

} // namespace vornella::exchange
