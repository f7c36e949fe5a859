#pragma once

#include "exchange/ZipArchive.h"

#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
}

namespace vornella::exchange {

// Restores a backup without ever writing over the tables in use. The archive is extracted into a
// scratch folder beside the data folder (DATA.restoring) and every table there is opened and read;
// only then are the session's tables closed and the two folders swapped in one step, the old data
// kept as DATA.before-restore until the next restore, and the program's tables reopened. A damaged
// archive, a failed check or a kill at any moment leaves the old data whole and in use.
class Restore
{
public:
    // The tables a restored data folder must hold, as the program opens them at start-up.
    static const QStringList& requiredTables();

    static QString scratchFolder(const QString& dataDir);
    static QString previousFolder(const QString& dataDir);

    // Restores archive into the session's data folder. The tables the session had open are closed;
    // WORKOUT and SET (exclusive) and SYSCOM (shared) are open again afterwards, on the restored
    // data when it succeeded, on the old data otherwise. Nothing is left in the scratch folder.
    static ZipReport restore(store::Session& session, const QString& archive,
                             const ZipArchive::Progress& progress = {});

    // Where a swap was cut short on a system without an atomic exchange of folders (no data folder,
    // the old one beside it), puts the old data back. Returns true when it did.
    static bool finishInterrupted(const QString& dataDir);
};

} // namespace vornella::exchange
