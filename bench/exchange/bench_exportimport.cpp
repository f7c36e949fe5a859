// Export and import of the large library (100,000 SET rows, 20,000 WORKOUT rows) through
// vornella-cli, as a coach's script runs them: export --all beside Info-ZIP's zip -r of exactly the
// files the export packs (its two tables, under the data folder's name), taking turns, and import
// --add of the whole library into one that holds about 1,000 of its names, each clash renamed. The
// start of each program alone (vornella-cli --version, zip -h) is timed in the same turns.
// Every import starts from a fresh copy of the target. The peak resident memory of each is told
// beside the program's own (vornella-cli --version) and the size of the tables it carries.
//
//   bench_exportimport [runs]
#include "EditorBench.h"
#include "LibraryGenerator.h"

#include <cstdio>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace vornella;

namespace {

struct Ran
{
    bool ok = false;
    QString out;
    double peakMiB = 0;
};

// Runs a program in folder (or here) and waits for it. Its peak resident memory is GNU time's
// account of it: a child's own figure from the kernel would include this benchmark's memory, which
// it shares until it starts the program.
Ran run(const QString& program, const QStringList& args, QElapsedTimer* timer = nullptr,
        const QString& folder = QString())
{
    Ran ran;
    QTemporaryDir scratch;
    const QByteArray outPath = QFile::encodeName(scratch.filePath("out"));
    const QString memoryPath = scratch.filePath("memory");
    static const QString time =
        QFileInfo::exists("/usr/bin/time") ? QStringLiteral("/usr/bin/time") : QString();
    std::vector<QByteArray> argBytes;
    if (!time.isEmpty())
        for (const QString& a :
             {time, QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), memoryPath})
            argBytes.push_back(QFile::encodeName(a));
    argBytes.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const QString here = QDir::currentPath();
    if (!folder.isEmpty())
        QDir::setCurrent(folder);
    if (timer)
        timer->start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    QDir::setCurrent(here);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::printf("%s could not be started\n", qPrintable(program));
        return ran;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    QFile out(QString::fromLocal8Bit(outPath));
    if (out.open(QIODevice::ReadOnly))
        ran.out = QString::fromUtf8(out.readAll()).trimmed();
    ran.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile memory(memoryPath);
    if (memory.open(QIODevice::ReadOnly))
        ran.peakMiB = QString::fromUtf8(memory.readAll()).trimmed().split('\n').last().toDouble() / 1024.0;
    if (!ran.ok)
        std::printf("%s %s failed\n", qPrintable(program), qPrintable(args.join(' ')));
    return ran;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir temporary;
    const QString cli = QStringLiteral(VORNELLA_CLI);
    const QString library = temporary.filePath("library");
    const QString target = temporary.filePath("target");
    const QString pristine = temporary.filePath("pristine");
    const QString peer = temporary.filePath("peer");
    std::printf("generating the library in %s ...\n", qPrintable(temporary.path()));
    bench::generateLibrary(library);
    // About 900 of the library's set names and 100 of its workout names.
    bench::generateLibrary(pristine, 6000, 800);
    const Ran idle = run(cli, {"--version"});

    // The peer packs what the export packs: its two tables, stored as DATA/EXSET.DBF and
    // DATA/EXWORK.DBF.
    const QString archive = temporary.filePath("all.zwk");
    const Ran first = run(cli, {"--home", library, "export", archive, "--all"});
    if (!first.ok)
        return 1;
    QDir().mkpath(peer + "/DATA");
    double tablesMiB = 0;
    for (const char* table : {"EXSET.DBF", "EXWORK.DBF"}) {
        const QString made = library + "/TEMP/EXPORT/" + QLatin1String(table);
        QFile::copy(made, peer + "/DATA/" + QLatin1String(table));
        tablesMiB += double(QFileInfo(made).size()) / (1024.0 * 1024.0);
    }
    const QString zip = QStandardPaths::findExecutable("zip");
    bench::Figures exporting;
    bench::Figures zipping;
    bench::Figures starting;
    bench::Figures zipStarting;
    std::vector<double> exportPeaks;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const Ran exported = run(cli, {"--home", library, "export", archive, "--all"}, &t);
        exporting.add(t);
        exportPeaks.push_back(exported.peakMiB);
        if (!zip.isEmpty()) {
            QFile::remove(temporary.filePath("peer.zip"));
            run(zip, {"-q", "-r", temporary.filePath("peer.zip"), "DATA"}, &t, peer);
            zipping.add(t);
            run(zip, {"-h"}, &t);
            zipStarting.add(t);
        }
        run(cli, {"--version"}, &t);
        starting.add(t);
    }
    std::printf("%s\n", qPrintable(first.out));
    std::printf("%d runs each, taking turns:\n", runs);
    bench::report("vornella-cli export --all", exporting, 0);
    if (!zip.isEmpty()) {
        bench::report("zip -r of the same two tables (Info-ZIP)", zipping, 0);
        std::printf("export / zip -r: %.2f (target <= 1.2)\n", exporting.median() / zipping.median());
    }
    // What starting the program alone costs, beside Info-ZIP's own start.
    bench::report("vornella-cli --version (the program's start)", starting, 0);
    if (!zip.isEmpty())
        bench::report("zip -h (Info-ZIP's start)", zipStarting, 0);

    bench::Figures importing;
    std::vector<double> importPeaks;
    Ran imported;
    for (int i = 0; i < runs; ++i) {
        bench::copyFolder(pristine, target);
        QElapsedTimer t;
        imported = run(cli, {"--home", target, "import", archive, "--add"}, &t);
        importing.add(t);
        importPeaks.push_back(imported.peakMiB);
    }
    std::printf("%s\n", qPrintable(imported.out));
    bench::report("vornella-cli import --add, every clash renamed", importing, 2000);

    const double exportPeak = median(exportPeaks);
    const double importPeak = median(importPeaks);
    if (idle.peakMiB == 0)
        return 0; // no GNU time to tell the memory
    std::printf("peak resident memory (median): export %.1f MiB, import %.1f MiB; vornella-cli --version "
                "%.1f MiB; the two tables %.1f MiB\n",
                exportPeak, importPeak, idle.peakMiB, tablesMiB);
    std::printf("above the program's own: export %.1f MiB (%.2f x the tables), import %.1f MiB (%.2f x the "
                "tables; target <= 2)\n",
                exportPeak - idle.peakMiB, (exportPeak - idle.peakMiB) / tablesMiB, importPeak - idle.peakMiB,
                (importPeak - idle.peakMiB) / tablesMiB);
    return 0;
}
