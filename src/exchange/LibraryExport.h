#pragma once

#include "ExchangeArchive.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
}

namespace vornella::exchange {

// The export of chosen sets and workouts: the lists the export screen shows, the rule by which a
// workout selects its sets, the scratch tables EXSET and EXWORK built in TEMP\EXPORT with the
// structures of SET and WORKOUT, and the archive written from them. The library is only read.
class LibraryExport
{
public:
    struct SetEntry
    {
        QString category; // trimmed on the right
        QString name;
        bool operator==(const SetEntry&) const = default;
    };
    struct WorkoutEntry
    {
        QString name;
        long long distance = 0; // WORK_DIST of its first row
    };
    // What goes out: set rows and workouts, each in list order.
    struct Choice
    {
        QList<SetEntry> sets;
        QStringList workouts;
        // Every set and every workout of the library, whatever the lists say.
        bool all = false;
        bool isEmpty() const { return !all && sets.isEmpty() && workouts.isEmpty(); }
    };
    struct Built
    {
        qint64 setRecords = 0;
        qint64 workoutRecords = 0;
    };

    explicit LibraryExport(store::Session& session);

    // Every set once, in category + name order; every workout once, in name order. Deleted rows are
    // passed over.
    QList<SetEntry> sets();
    QList<WorkoutEntry> workouts();
    // The names of a workout's sets, in workout order (a set used twice is named twice).
    QStringList setsOf(const QString& workout);

    // The rows of setRows that a click in the workout list selects for these workouts: every row
    // whose set name one of their sets carries, whatever its category.
    QList<int> rowsSelectedBy(const QList<SetEntry>& setRows, const QStringList& workouts);

    // The whole library: every set and every workout (all, the lists left empty).
    Choice everything();

    // Builds EXWORK and EXSET afresh from the choice: the records of each chosen workout, the
    // records of each chosen set, then every set a chosen workout names that is not there yet
    // (whatever its category). The tables are written as files, never opened as tables.
    Built buildScratch(const Choice& choice);

    // Writes the two scratch tables into the archive, as DATA\EXSET.DBF and DATA\EXWORK.DBF.
    ArchiveOutcome writeArchive(const QString& exfile, const ArchiveProgress& progress = {});

    // The scratch tables' folder (TEMP\EXPORT below the installation folder) and paths.
    QString scratchDir() const;
    QString exsetPath() const;
    QString exworkPath() const;

private:
    void removeDataFolderLeftovers();

    store::Session& m_session;
};

} // namespace vornella::exchange
