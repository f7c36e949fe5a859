#pragma once

#include <functional>
#include <QString>
#include <QStringList>

namespace vornella::exchange {

// What an export or an import asked of an archive came to: whether every file was written or
// taken, the counts of the completion report, and a message that names the entry and the rule
// when the archive was refused.
struct ArchiveOutcome
{
    bool ok = false;
    int filesTotal = 0;
    int filesProcessed = 0;
    qint64 bytes = 0;
    QString message;
};

// Bytes done out of bytes in all, while an archive is written or read.
using ArchiveProgress = std::function<void(qint64 done, qint64 total)>;

// The export archive's two tables, by the names the reader finds them by.
namespace ExportEntries {
inline const QString kSets = QStringLiteral("EXSET.DBF");
inline const QString kWorkouts = QStringLiteral("EXWORK.DBF");
} // namespace ExportEntries

// Writes the files into the archive, each stored as DATA\<its name> (the data folder's name below
// the installation folder); the archive is written under a draft name and put in place only when
// whole.
ArchiveOutcome writeExportArchive(const QString& archive, const QString& mainDir, const QString& dataDir,
                                  const QStringList& files, const ArchiveProgress& progress = {});

// Extracts the export archive's two tables, without their folder names, into the target folder.
// Every entry is checked first: an archive that holds anything else, or breaks a rule of safe
// extraction, is refused whole and nothing is written.
ArchiveOutcome extractExportArchive(const QString& archive, const QString& targetDir,
                                    const ArchiveProgress& progress = {});

} // namespace vornella::exchange
