#pragma once

#include "ExchangeArchive.h"
#include "ImportConflict.h"

#include <functional>
#include <QString>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::exchange {

// The import of sets and workouts into the library, from an export archive or from a SET or
// WORKOUT table of the program's first version. Everything is read and checked before the library
// is touched; the library then takes the whole import in one unit of work, so a refusal, a cancel
// or a crash leaves it as it was. The library's tables are taken first, so a second import (another
// program) is refused before it touches anything. The archive is extracted into a folder of this
// import's own below TEMP, and the table being taken is copied to ITEMP there and read under its
// own alias; the chosen file is never changed, and the folder goes when the import ends.
class LibraryImport
{
public:
    enum class Source
    {
        Archive,
        FirstVersion
    };
    enum class Mode
    {
        Overwrite, // the library is replaced by the import
        Add        // the import joins the library; clashing names are resolved one by one
    };
    struct Outcome
    {
        enum class Result
        {
            Imported,
            Refused,  // the archive or a table in it is unusable: nothing changed
            Cancelled // the coach abandoned the import: nothing changed
        };
        Result result = Result::Refused;
        QString message; // why it was refused
        ArchiveOutcome archive;
        qint64 setRecords = 0; // records taken into SET and WORKOUT
        qint64 workoutRecords = 0;
        int conflicts = 0;
        int renamed = 0;
        int replaced = 0;
        // Why the pack after an overwrite failed: the import is in, its old records stay in the
        // files until the next re-index.
        QString packProblem;
        bool ok() const { return result == Result::Imported; }
    };
    // Records taken out of records in all.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit LibraryImport(store::Session& session);

    // Called once an archive's tables are extracted and checked, before the library is touched.
    std::function<void()> extracted;

    // The TEMP folder of the installation. Each import works in a private folder below it (the
    // extracted archive and ITEMP), removed when the import ends.
    QString tempDir() const;

    // Runs the import. The resolver is asked about each clash when adding (unused when
    // overwriting); without one, each clash comes in under its own name.
    Outcome run(const QString& file, Source source, Mode mode, const ConflictResolver& resolver,
                const Progress& progress = {});

    // What a first-version file holds, by its name: sets (a path holding "SET.DBF"), workouts
    // (any other path holding "WORKOUT.DBF"), or neither.
    static bool holdsSets(const QString& path);
    static bool holdsWorkouts(const QString& path);

    // The name "NAME (n)" for the lowest n >= 2 that taken refuses, NAME cut so that the whole fits
    // width characters.
    static QString numberedName(const QString& name, int width,
                                const std::function<bool(const QString&)>& taken);

private:
    struct Take;
    void takeTable(Take& take, const QString& source, bool sets);

    // The import's own folder below TEMP, removed with everything in it when the import ends.
    class WorkFolder
    {
    public:
        WorkFolder(QString mainDir, QString temp);
        ~WorkFolder();
        WorkFolder(const WorkFolder&) = delete;
        WorkFolder& operator=(const WorkFolder&) = delete;
        bool make(QString* why);
        const QString& path() const { return m_path; }
        // Relative to the installation folder, as GF takes a folder.
        QString relative() const;

    private:
        QString m_mainDir;
        QString m_temp;
        QString m_path;
    };

    store::Session& m_session;
    QString m_work; // the working folder of the import in progress, relative to the installation
};

} // namespace vornella::exchange
