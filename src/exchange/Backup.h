#pragma once

#include "exchange/ZipArchive.h"

#include <QDate>
#include <QString>

namespace vornella::exchange {

// The backup of the data folder: every file directly in it, stored under "DATA/", in the archive
// VNBU_MMDDYY.ZIP of the chosen folder. The archive is written to a draft and renamed into place
// only when every file went in; a backup that missed a file leaves no archive and an archive of
// the same name already there untouched.
class Backup
{
public:
    // "VNBU_" + month, day and two-digit year + ".ZIP".
    static QString archiveName(const QDate& day);
    // The restore's test of a file name (without folder): "VNBU_" first and ".zip" last, compared
    // without regard to case.
    static bool isArchiveName(const QString& fileName);

    // Zips the data folder of the installation mainDir into folder; archivePath receives the
    // archive's full name.
    static ZipReport backUp(const QString& mainDir, const QString& folder, const QDate& day,
                            const ZipArchive::Progress& progress = {}, QString* archivePath = nullptr);
    // The same into an archive the coach named (a second backup of the day kept beside the first).
    static ZipReport backUpTo(const QString& mainDir, const QString& archive,
                              const ZipArchive::Progress& progress = {});
};

} // namespace vornella::exchange
