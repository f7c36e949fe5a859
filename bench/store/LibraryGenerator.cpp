/*
 * Builds a benchmark library on disk and copies folder trees. The generator sets up an
 * installation, replaces its SET and WORKOUT tables with empty ones, then fills them one after the
 * other, each in its own unit of work. The set names gathered during the first fill are what the
 * second draws from, so the two cannot be swapped. A fixed random seed makes the rows the same for
 * the same row counts.
 */
#include "LibraryGenerator.h"

#include "core/Installation.h"
#include "store/FileNames.h"
#include "store/Schema.h"
#include "store/Table.h"
#include "store/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace vornella::bench {

void generateLibrary(const QString& mainDir, int setRows, int workoutRows)
{
    core::Installation installation(mainDir);
    installation.ensure();
    const QString data = installation.dataDir();
    for (const char* name : {"SET.DBF", "WORKOUT.DBF"})
        QFile::remove(store::FileNames::resolve(data, QString::fromLatin1(name)));
    store::Table::create(data + "SET.DBF", store::Schema::setTable());
    store::Table::create(data + "WORKOUT.DBF", store::Schema::workoutTable());

    QRandomGenerator random(42);
    const QStringList strokes = {"FREE", "BACK", "BREAST", "FLY", "IM", "KICK", "PULL", "DRILL"};
    QStringList setNames;
    {
        // Opened without the program's tags, so that the bulk append costs no index upkeep.
        auto set = store::Table::open(data + "SET.DBF", store::Table::Access::Exclusive);
        store::UnitOfWork work;
        work.enlist(*set);
        int row = 0;
        int number = 0;
        while (row < setRows) {
            const QString category =
                QStringLiteral("CATEGORY %1").arg(int(random.bounded(60)), 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("SET %1").arg(++number, 6, 10, QLatin1Char('0'));
            setNames << name;
            // The last set is cut so that the table ends on exactly setRows: a set has 4 to 9
            // rows, but with 99,998 of 100,000 written the next one gets 2.
            const int rows = qMin(setRows - row, 4 + int(random.bounded(6)));
            for (int i = 0; i < rows; ++i, ++row)
                set->appendRecord({{"CATEGORY", category},
                                   {"NAME", name},
                                   {"SET_REP", 1 + int(random.bounded(3))},
                                   {"INT_REP", 1 + int(random.bounded(10))},
                                   {"DIST", 25 * (1 + int(random.bounded(16)))},
                                   {"STROKE", strokes.at(int(random.bounded(strokes.size())))},
                                   {"DISP_TIME", "1:30"},
                                   {"TIME", 90},
                                   {"COUNT", "D"},
                                   {"SET_DIST", 1000},
                                   {"SET_LENGTH", 900},
                                   {"D_SETLEN", "15:00"}});
        }
        work.commit();
    }
    auto workout = store::Table::open(data + "WORKOUT.DBF", store::Table::Access::Exclusive);
    store::UnitOfWork work;
    work.enlist(*workout);
    // Eight consecutive rows share a workout name, so 20,000 rows make WORKOUT 00000 to WORKOUT
    // 02499. The draw needs at least one gathered set name.
    for (int row = 0; row < workoutRows; ++row)
        workout->appendRecord({{"NAME", QStringLiteral("WORKOUT %1").arg(row / 8, 5, 10, QLatin1Char('0'))},
                               {"SET", setNames.at(int(random.bounded(setNames.size())))},
                               {"SET_DIST", 1000},
                               {"SET_LENGTH", 900},
                               {"WORK_DIST", 8000},
                               {"WORK_LNGTH", 7200}});
    work.commit();
}

// Empties the target first, because QFile::copy refuses to overwrite, then calls itself for
// subfolders. The target must be neither the source nor a folder above it, or the source is gone
// before it is read.
void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir())
            copyFolder(f.filePath(), QDir(to).filePath(f.fileName()));
        else
            QFile::copy(f.filePath(), QDir(to).filePath(f.fileName()));
    }
}

} // namespace vornella::bench
