// The table store on a large library: opening with every tag, a durable set save, the distinct-
// category walk, a search-style pass, a pack, peak memory against the files' size, and
// vornella-cli dump against ogr2ogr on the same file.
//
//   bench_store [--cli PATH/vornella-cli] [--keep DIR]
#include "LibraryGenerator.h"
#include "PeakMemory.h"
#include "store/Session.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

using namespace vornella;

namespace {

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: for 40 samples, the 21st smallest. No samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times whole processes, start-up included, and returns the median. Output goes to the null
// device, so reading it through a pipe does not add to the time.
double runMilliseconds(const QString& program, const QStringList& args, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        p.waitForFinished(600000);
        times.push_back(t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                         p.readAllStandardError().constData());
    }
    return median(times);
}

} // namespace

// Runs in two roles: the parent generates the library and starts this same program with --child,
// which does the table measurements and returns before the command-line comparison.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString cli;
    QString keep;
    // An option's value is the argument after it; stopping one short keeps at(i + 1) in range when
    // an option comes last.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == "--cli")
            cli = args.at(i + 1);
        if (args.at(i) == "--keep")
            keep = args.at(i + 1);
    }
    QTemporaryDir temporary;
    const QString home = keep.isEmpty() ? temporary.path() + "/" : keep + "/";

    if (args.contains("--child")) {
        // Measured in a fresh process, so that generating the library does not count.
        const QString data = home + "DATA/";
        const long before = bench::peakKilobytes();
        QElapsedTimer t;
        t.start();
        // The session is built with the clock running, so its construction counts towards the
        // opening time.
        store::Session session(home, data);
        store::Table& workout = session.GF("0", "WORKOUT", true);
        store::Table& set = session.GF("0", "SET", true);
        const double openMs = t.nsecsElapsed() / 1e6;

        std::vector<double> saves;
        for (int round = 0; round < 40; ++round) {
            // Each round saves a different set, from SET 001000 to SET 004783. With at most 9 rows
            // to a set, 100,000 rows hold at least 11,112 sets, so these names exist.
            const QString name = QStringLiteral("SET %1").arg(1000 + round * 97, 6, 10, QLatin1Char('0'));
            t.restart();
            session.beginWork();
            set.setOrder("setname");
            QString category;
            int deleted = 0;
            // Ends once no row of that name is found. The category is read before the row is
            // deleted, so that the new rows can go back under it.
            while (set.seek(name)) {
                category = set.text("CATEGORY");
                set.deleteRecord();
                ++deleted;
            }
            for (int row = 0; row < 6; ++row)
                set.appendRecord({{"CATEGORY", category},
                                  {"NAME", name},
                                  {"SET_REP", 1},
                                  {"INT_REP", row + 1},
                                  {"DIST", 100},
                                  {"STROKE", "FREE"},
                                  {"TIME", 90},
                                  {"COUNT", "D"},
                                  {"SET_DIST", 600},
                                  {"SET_LENGTH", 540}});
            // The commit falls inside the timed span, so each sample covers the whole save.
            session.commitWork();
            saves.push_back(t.nsecsElapsed() / 1e6);
        }

        t.restart();
        set.setOrder("uniqcat");
        int categories = 0;
        for (set.goTop(); !set.eof(); set.skip())
            ++categories;
        const double walkMs = t.nsecsElapsed() / 1e6;

        t.restart();
        set.setOrder("catname");
        int matches = 0;
        // The field is looked up once, before the loop, so the pass does not search for it by name
        // on every row. One stroke in eight is FLY, which makes roughly 12,500 matches.
        const int stroke = set.field("STROKE");
        for (set.goTop(); !set.eof(); set.skip())
            if (set.value(stroke).toString().contains("FLY"))
                ++matches;
        const double passMs = t.nsecsElapsed() / 1e6;

        t.restart();
        set.pack();
        const double packMs = t.nsecsElapsed() / 1e6;

        // Taken after the pack, so the sizes are those it left; the peak below likewise includes
        // the memory the pack needed.
        const double fileBytes = QFileInfo(set.path()).size() + QFileInfo(workout.path()).size();
        const long peak = bench::peakKilobytes();
        std::printf("rows: SET %lld, WORKOUT %lld; files %.1f MB\n", set.recordCount(), workout.recordCount(),
                    fileBytes / 1e6);
        std::printf("open SET and WORKOUT (records read and tags built when first used): %.1f ms\n", openMs);
        // Sorts a copy because saves.front() must still be the first round. With 40 saves the 90th
        // percentile is index 36, the 37th smallest.
        std::vector<double> sorted = saves;
        std::sort(sorted.begin(), sorted.end());
        std::printf(
            "durable set save (6 deleted, 6 appended), %zu saves: median %.2f ms, 90th percentile %.2f ms, "
            "worst %.2f ms (the first: %.2f ms)\n",
            saves.size(), median(saves), sorted[sorted.size() * 9 / 10], sorted.back(), saves.front());
        std::printf("distinct-category walk: %d categories in %.2f ms\n", categories, walkMs);
        std::printf("search pass over every row: %d matches in %.1f ms\n", matches, passMs);
        std::printf("pack SET: %.1f ms\n", packMs);
        std::printf("peak memory: %.1f MB (%.2f x the files; %.1f MB before opening)\n", peak / 1024.0,
                    peak * 1024.0 / fileBytes, before / 1024.0);
        return 0;
    }

    std::printf("generating the library in %s ...\n", qPrintable(home));
    // The child writes to the same output, so this line is flushed first to stay ahead of the
    // child's figures.
    std::fflush(stdout);
    bench::generateLibrary(home);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Passing the folder as --keep makes the child open the library just generated instead of its
    // own new temporary folder.
    child.start(app.applicationFilePath(), {"--child", "--keep", home});
    child.waitForFinished(600000);

    if (!cli.isEmpty()) {
        const QString setFile = home + "DATA/SET.DBF";
        const double ours = runMilliseconds(cli, {"dump", "--file", setFile}, 5);
        std::printf("vornella-cli dump of SET: %.1f ms\n", ours);
        const QString ogr = QStandardPaths::findExecutable("ogr2ogr");
        if (!ogr.isEmpty()) {
            const QString csv = temporary.path() + "/set.csv";
            std::vector<double> times;
            for (int i = 0; i < 3; ++i) {
                // Each conversion starts without an output file. The removal has to happen between
                // runs but outside the timing, hence three calls of one repeat each.
                QFile::remove(csv);
                times.push_back(runMilliseconds(ogr, {"-f", "CSV", csv, setFile}, 1));
            }
            const double theirs = median(times);
            // A ratio above 1 means ogr2ogr took longer: 900 ms against 300 ms prints 3.0.
            std::printf("ogr2ogr -f CSV of SET: %.1f ms; ratio %.1f x\n", theirs, theirs / ours);
        }
    }
    return 0;
}
