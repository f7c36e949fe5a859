// The printed listings on the large library (100,000 SET rows, 20,000 WORKOUT rows): the set library
// listing and the workout library listing rendered to PDF (cursor, layout and pages), the set report
// of every set in the library, and the peak memory while printing them against the tables' size.
// The measuring runs in a child process, so that generating the library counts in no figure.
//
//   bench_reports [--keep DIR]
#include "core/Installation.h"
#include "EditorBench.h"
#include "library/LibraryListing.h"
#include "library/Report.h"
#include "library/ReportRenderer.h"
#include "library/SetLibrary.h"
#include "PeakMemory.h"
#include "store/Session.h"
#include "store/Table.h"

#include <cstdio>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace vornella;

namespace {

double seconds(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

int measure(const QString& home)
{
    // Fonts and the PDF engine loaded before the baseline, as a running program has them.
    const QString out = home + QStringLiteral("/bench-report.pdf");
    library::ReportRenderer::writePdf(library::Report::sets({}, library::Report::kYards), out);
    const long before = bench::peakKilobytes();

    core::Installation installation(home);
    store::Session session(installation.mainDir(), installation.dataDir());
    library::SetLibrary sets(session);
    sets.open();
    const double fileBytes =
        QFileInfo(sets.setTable().path()).size() + QFileInfo(sets.workoutTable().path()).size();

    // Each printout's cursor and report live only while it prints, as on the screens.
    QElapsedTimer t;
    t.start();
    double cursorSeconds = 0;
    library::PrintOutcome a;
    qsizetype n = 0;
    {
        const library::LibraryListing setListing = library::LibraryListing::sets(sets.setTable());
        cursorSeconds = seconds(t);
        n = setListing.rows.size();
        a = library::ReportRenderer::writePdf(library::Report::library(setListing, library::Report::kYards),
                                              out);
    }
    const double setLibrarySeconds = seconds(t);
    const long afterListing = bench::peakKilobytes();
    const qint64 setLibraryBytes = QFileInfo(out).size();

    t.restart();
    const library::PrintOutcome b = library::ReportRenderer::writePdf(
        library::Report::library(library::LibraryListing::workouts(sets.workoutTable()),
                                 library::Report::kYards),
        out);
    const double workoutLibrarySeconds = seconds(t);

    // Print Set(s) with nothing selected prints every set of the library.
    t.restart();
    double layoutSeconds = 0;
    library::PrintOutcome c;
    {
        QList<QPair<QString, QString>> every;
        for (const library::LibraryListing::Row& r : library::LibraryListing::sets(sets.setTable()).rows)
            every.append({r.Name, r.Set});
        const library::Report everyReport = library::Report::sets(sets, every, library::Report::kYards);
        layoutSeconds = seconds(t);
        c = library::ReportRenderer::writePdf(everyReport, out);
    }
    const double everySetSeconds = seconds(t);
    const qint64 everySetBytes = QFileInfo(out).size();
    QFile::remove(out);
    if (!a.printed || !b.printed || !c.printed) {
        std::fprintf(stderr, "a report was not written: %s%s%s\n", qPrintable(a.problem),
                     qPrintable(b.problem), qPrintable(c.problem));
        return 1;
    }
    const long peak = bench::peakKilobytes();

    std::printf("rows: SET %lld, WORKOUT %lld; files %.1f MB; %.0f sets\n", sets.setTable().recordCount(),
                sets.workoutTable().recordCount(), fileBytes / 1e6, double(n));
    std::printf("set library listing to PDF: %.2f s (PLIB %.0f ms), %.0f sets per second (target >= 2000), "
                "%.1f MB of PDF\n",
                setLibrarySeconds, cursorSeconds * 1000, double(n) / setLibrarySeconds,
                setLibraryBytes / 1e6);
    std::printf("workout library listing to PDF: %.2f s, %lld rows per second\n", workoutLibrarySeconds,
                qint64(sets.workoutTable().recordCount() / workoutLibrarySeconds));
    std::printf("set report of every set to PDF: %.2f s (reading the sets for the layout %.2f s), %.0f sets "
                "per second, "
                "%.1f MB of PDF\n",
                everySetSeconds, layoutSeconds, double(n) / everySetSeconds, everySetBytes / 1e6);
    std::printf("peak memory after the set library listing: %.1f MB over the baseline: %.2f x the files\n",
                (afterListing - before) / 1024.0, (afterListing - before) * 1024.0 / fileBytes);
    std::printf("peak memory: %.1f MB, %.1f MB over the %.1f MB before opening the tables: %.2f x the files "
                "(target < 2)\n",
                peak / 1024.0, (peak - before) / 1024.0, before / 1024.0,
                (peak - before) * 1024.0 / fileBytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf("--in"); at >= 0 && at + 1 < args.size())
        return measure(args.at(at + 1));

    QTemporaryDir temporary;
    const QString home = bench::generatedLibrary(args, temporary.path());
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {"--in", home});
    child.waitForFinished(-1);
    return child.exitCode();
}
