// Backup and restore of the large library (100,000 SET rows, 20,000 WORKOUT rows): the backup side
// by side with Info-ZIP's "zip -r" of the same data folder in the same run, and the restore of that
// backup (extraction, the check of every table, the swap and the reopening). Each figure is the
// median of the runs. Run by hand: bench_exchange [runs]
#include "exchange/Backup.h"
#include "exchange/Restore.h"
#include "LibraryGenerator.h"
#include "store/Session.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Times backup, Info-ZIP and restore in turn on one generated library and prints the median of
// each. Every run backs up the data folder, zips the same folder if zip is installed, then
// restores the archive just made into that folder, so the next run starts from what the restore
// left. A failed backup or restore ends the program with 1 before any median is printed.
double median(QList<double> values)
{
    // Sorts the function's own copy, leaving the caller's list in run order.
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: index 2 of 4.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    // Archives go here, outside the library's home folder.
    QTemporaryDir saves;
    vornella::bench::generateLibrary(home.path(), 100000, 20000);
    const QString mainDir = home.path() + u'/';
    const QString dataDir = mainDir + QStringLiteral("DATA/");
    qint64 dataBytes = 0;
    for (const QFileInfo& file : QDir(dataDir).entryInfoList(QDir::Files))
        dataBytes += file.size();
    std::printf("data folder: %lld bytes\n", static_cast<long long>(dataBytes));

    const QString zipProgram = QStandardPaths::findExecutable(QStringLiteral("zip"));
    QList<double> ours;
    QList<double> infoZip;
    QList<double> restores;
    QString archive;
    qint64 ourSize = 0;
    qint64 theirSize = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Fills in archive, the path the restore below reads.
        const vornella::exchange::ZipReport report =
            vornella::exchange::Backup::backUp(mainDir, saves.path(), QDate::currentDate(), {}, &archive);
        ours.append(double(timer.nsecsElapsed()) / 1e6);
        if (!report.complete()) {
            std::printf("backup failed: %s\n", qPrintable(report.message));
            return 1;
        }
        ourSize = report.bytesOutput;

        if (!zipProgram.isEmpty()) {
            const QString theirs = saves.filePath(QStringLiteral("infozip.zip"));
            // zip updates an archive that already exists, so the last run's file must go for each
            // run to build a new one.
            QFile::remove(theirs);
            QProcess zip;
            // The relative name DATA is looked up from here.
            zip.setWorkingDirectory(mainDir);
            // The figure includes starting the zip process, while our backup runs inside this one.
            timer.restart();
            zip.start(zipProgram,
                      {QStringLiteral("-q"), QStringLiteral("-r"), theirs, QStringLiteral("DATA")});
            // -1 waits without a time limit; the default would give up after 30 seconds.
            zip.waitForFinished(-1);
            infoZip.append(double(timer.nsecsElapsed()) / 1e6);
            theirSize = QFileInfo(theirs).size();
        }

        // A new session for each run, set up before the timer restarts, so that its cost stays out
        // of the restore figure.
        vornella::store::Session session(mainDir, dataDir);
        session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
        session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        timer.restart();
        const vornella::exchange::ZipReport restored = vornella::exchange::Restore::restore(session, archive);
        restores.append(double(timer.nsecsElapsed()) / 1e6);
        if (!restored.complete()) {
            std::printf("restore failed: %s\n", qPrintable(restored.message));
            return 1;
        }
    }
    std::printf("backup: %.1f ms, %lld bytes\n", median(ours), static_cast<long long>(ourSize));
    if (zipProgram.isEmpty()) {
        std::printf("zip -r: Info-ZIP's zip is not installed\n");
    } else {
        std::printf("zip -r: %.1f ms, %lld bytes\n", median(infoZip), static_cast<long long>(theirSize));
        // Printed only when zip was found, as infoZip is otherwise empty and its median 0. A
        // backup of 300 ms against 200 ms gives 1.50, just within the target.
        std::printf("backup / zip -r: %.2f (target at most 1.50)\n", median(ours) / median(infoZip));
    }
    std::printf("restore: %.1f ms (target under 1000)\n", median(restores));
    return 0;
}
