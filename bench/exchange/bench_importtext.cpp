// Adding many rows to the large library (100,000 SET rows, 20,000 WORKOUT rows) through
// vornella-cli: import-text of a workout of 1,000 and of 10,000 new sets (about 10,000 and 100,000
// lines, 8 rows a set) beside import --add of an archive holding the same sets and workout. Every
// run starts from a fresh copy of the library; the three are run in turn, and the medians compared.
//
//   bench_importtext [runs]
#include "EditorBench.h"
#include "LibraryGenerator.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vornella;

namespace {

bool run(const QString& program, const QStringList& args, QElapsedTimer* timer = nullptr)
{
    QProcess p;
    if (timer)
        timer->start();
    p.start(program, args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::printf("%s %s failed: %s\n", qPrintable(program), qPrintable(args.join(' ')),
                    p.readAllStandardError().left(2000).constData());
        return false;
    }
    return true;
}

// A workout of sets whose names the generated library does not hold, each of 8 rows.
qsizetype writeText(const QString& path, int sets)
{
    static const char* const rows[] = {"4 x 100 FREE @ 1:30",    "8 x 50 KICK @ :55 DOWN", ":30 REST",
                                       "2 x 200 BACK @ 3:10",    "6 x 25 FLY @ :30",       "PAUSE",
                                       "3 x 150 IM @ 2:40 DOWN", "1 x 400 PULL @ 6:00"};
    QString text = QStringLiteral("WORKOUT TEXT WORKOUT %1\n").arg(sets);
    for (int s = 1; s <= sets; ++s) {
        text += QStringLiteral("\nTEXT CATEGORY %1 / TEXT SET %2\n")
                    .arg(s % 60, 2, 10, QLatin1Char('0'))
                    .arg(s, 6, 10, QLatin1Char('0'));
        for (const char* row : rows)
            text += QLatin1String(row) + QLatin1Char('\n');
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(text.toUtf8());
    return text.count(QLatin1Char('\n'));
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
    const QString small = temporary.filePath("small.txt");
    const QString large = temporary.filePath("large.txt");
    const QString archive = temporary.filePath("large.zwk");
    std::printf("generating the library in %s ...\n", qPrintable(temporary.path()));
    bench::generateLibrary(library);
    const qsizetype smallLines = writeText(small, 1000);
    const qsizetype largeLines = writeText(large, 10000);

    // The archive of the same rows: the large text stored into an empty library and exported.
    const QString alone = temporary.filePath("alone");
    bench::generateLibrary(alone, 0, 0);
    if (!run(cli, {"--home", alone, "import-text", large}) ||
        !run(cli, {"--home", alone, "export", archive, "--all"}))
        return 1;

    bench::Figures smallText;
    bench::Figures largeText;
    bench::Figures adding;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        bench::copyFolder(library, target);
        if (!run(cli, {"--home", target, "import-text", small}, &t))
            return 1;
        smallText.add(t);
        bench::copyFolder(library, target);
        if (!run(cli, {"--home", target, "import-text", large}, &t))
            return 1;
        largeText.add(t);
        bench::copyFolder(library, target);
        if (!run(cli, {"--home", target, "import", archive, "--add"}, &t))
            return 1;
        adding.add(t);
    }
    std::printf("%d runs each, in turn, into a fresh copy of the library:\n", runs);
    const QByteArray smallWhat = QStringLiteral("import-text, %1 lines").arg(smallLines).toUtf8();
    const QByteArray largeWhat = QStringLiteral("import-text, %1 lines").arg(largeLines).toUtf8();
    bench::report(smallWhat.constData(), smallText, 0);
    bench::report(largeWhat.constData(), largeText, 0);
    bench::report("import --add of an archive of the same rows", adding, 0);
    std::printf("  %.0f lines/s\n", largeLines / (largeText.median() / 1e3));
    std::printf("import-text / import --add, same rows: %.2f (target <= 1.5)\n",
                largeText.median() / adding.median());
    std::printf("import-text, %.0fx the lines: %.2fx the time (target <= 12)\n",
                double(largeLines) / double(smallLines), largeText.median() / smallText.median());
    return 0;
}
