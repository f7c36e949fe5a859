// Export and import of the large library (100,000 SET rows, 20,000 WORKOUT rows) through
// vornella-cli, as a coach's script runs them: export --all beside Info-ZIP's zip -r of the same
// data folder, and import --add of the whole library into one that holds about 1,000 of its names,
// each clash renamed. Every run starts from a fresh copy of the target.
//
//   bench_exportimport
#include "EditorBench.h"
#include "LibraryGenerator.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vornella;

namespace {

constexpr int kRuns = 5;

QString run(const QString& program, const QStringList& args, QElapsedTimer* timer = nullptr,
            const QString& folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    if (timer)
        timer->start();
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString cli = QStringLiteral(VORNELLA_CLI);
    const QString library = temporary.filePath("library");
    const QString target = temporary.filePath("target");
    const QString pristine = temporary.filePath("pristine");
    std::printf("generating the library in %s ...\n", qPrintable(temporary.path()));
    bench::generateLibrary(library);
    // About 900 of the library's set names and 100 of its workout names.
    bench::generateLibrary(pristine, 6000, 800);

    const QString archive = temporary.filePath("all.zwk");
    bench::Figures exporting;
    QString said;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        said = run(cli, {"--home", library, "export", archive, "--all"}, &t);
        exporting.add(t);
    }
    std::printf("%s\n", qPrintable(said));
    bench::report("vornella-cli export --all", exporting, 0);
    const QString zip = QStandardPaths::findExecutable("zip");
    if (!zip.isEmpty()) {
        bench::Figures zipping;
        for (int i = 0; i < kRuns; ++i) {
            QFile::remove(temporary.filePath("data.zip"));
            QElapsedTimer t;
            run(zip, {"-q", "-r", temporary.filePath("data.zip"), "DATA"}, &t, library);
            zipping.add(t);
        }
        bench::report("zip -r of the whole data folder (Info-ZIP)", zipping, 0);
        std::printf("export / zip -r: %.2f (target <= 1.5)\n", exporting.median() / zipping.median());
    }

    bench::Figures importing;
    for (int i = 0; i < kRuns; ++i) {
        copyFolder(pristine, target);
        QElapsedTimer t;
        said = run(cli, {"--home", target, "import", archive, "--add"}, &t);
        importing.add(t);
    }
    std::printf("%s\n", qPrintable(said));
    bench::report("vornella-cli import --add, every clash renamed", importing, 2000);
    return 0;
}
