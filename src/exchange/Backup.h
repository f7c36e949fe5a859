#pragma once

#include "exchange/ZipArchive.h"

#include <functional>
#include <QDate>
#include <QString>

namespace vornella::exchange {

// The backup of the data folder: every file directly in it, stored under "DATA/", in the archive
// VNBU_MMDDYY.ZIP of the chosen folder. The files are first copied into a private folder below TEMP
// while the header lock of every table is held, the lock every commit is written under, so that the
// archive holds one committed state of the library however busy other programs are; a commit waits
// no longer than the copy. A link to a file is backed up as the file; anything else that is no file
// or folder, or a file whose name no extraction would accept, refuses the backup, named. The archive
// is written to a draft and renamed into place only when every file went in; a backup that missed a
// file leaves no archive and an archive of the same name already there untouched.
class Backup
{
public:
    // "VNBU_" + month, day and two-digit year + ".ZIP".
    static QString archiveName(const QDate& day);
    // The restore's test of a file name (without folder): "VNBU_" first and ".zip" last, compared
    // without regard to case.
    static bool isArchiveName(const QString& fileName);

    // Zips the data folder of the installation mainDir into folder; archivePath receives the
    // archive's full name. lockWait is told once (RL's message) when a commit of another program
    // keeps the backup waiting.
    static ZipReport backUp(const QString& mainDir, const QString& folder, const QDate& day,
                            const ZipArchive::Progress& progress = {}, QString* archivePath = nullptr,
                            const std::function<void(const QString&)>& lockWait = {});
    // The same into an archive the coach named (a second backup of the day kept beside the first).
    static ZipReport backUpTo(const QString& mainDir, const QString& archive,
                              const ZipArchive::Progress& progress = {},
                              const std::function<void(const QString&)>& lockWait = {});
};

} // namespace vornella::exchange
