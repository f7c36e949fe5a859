#pragma once

#include "RawFile.h"

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace vornella::store {

// The rollback journal of one unit of work. Before any table file is touched, the journal holds the
// original length of every file the unit changes and the before-image of every byte range it
// overwrites, each entry with a checksum and the entry count written last. The tables are then
// written and flushed; removing the journal is the commit. A journal found later (the process died
// mid-way) is rolled back: the before-images are written back and the files cut to their lengths.
// A journal names only files of its own folder, by their bare names; one that names anything else,
// or whose sizes and offsets do not fit the files it names, is set aside untouched, never applied.
class Journal
{
public:
    struct Write
    {
        qint64 offset = 0;
        QByteArray bytes;
    };
    struct FileChange
    {
        RawFile* file = nullptr;
        qint64 originalSize = 0;
        QList<Write> writes;
    };

    // Writes the journal into folder, applies the changes durably and removes the journal. On a
    // failure the files are put back as they were and the StoreError is passed on.
    static void commit(const QString& folder, const QList<FileChange>& changes);

    // How recovery speaks to its caller: warn is told of a journal set aside; waiting is told, once,
    // when a journal that a live program holds keeps it waiting.
    struct Recovery
    {
        std::function<void(const QString& message)> warn;
        std::function<void(const QString& message)> waiting;
        // Told the path of every file a rollback checked and put back, right after; such a file
        // is opened afterwards without following a link (RawFile's no-link modes).
        std::function<void(const QString& path)> putBack;
        int waitMilliseconds = 3000;
    };

    // Rolls back every journal left in folder by a process that is gone; returns how many. A journal
    // that a live program still holds after the wait is a StoreError (FileInUse) naming it.
    static int recoverFolder(const QString& folder, const Recovery& recovery);
    static int recoverFolder(const QString& folder) { return recoverFolder(folder, Recovery()); }

    static bool isJournalName(const QString& fileName);
};

} // namespace vornella::store
