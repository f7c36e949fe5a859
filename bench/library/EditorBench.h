#pragma once

#include "core/Dialogs.h"
#include "library/EditingValues.h"
#include "LibraryGenerator.h"
#include "store/Session.h"

#include <algorithm>
#include <cstdio>
#include <QElapsedTimer>
#include <QStringList>
#include <vector>

// What the library editors' benchmarks share: the large library generated in a temporary folder (or
// in the folder after --keep), the timings of repeated runs with their median and worst, and the
// time a screen takes to open with its first entry shown.
namespace vornella::bench {

struct Figures
{
    std::vector<double> ms;
    void add(const QElapsedTimer& t) { ms.push_back(t.nsecsElapsed() / 1e6); }
    double median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// A target of 0 is a figure without a target.
inline void report(const char* what, Figures& f, double target)
{
    if (target > 0)
        std::printf("%-58s median %7.2f ms  worst %7.2f ms  (target < %.0f ms)\n", what, f.median(),
                    f.worst(), target);
    else
        std::printf("%-58s median %7.2f ms  worst %7.2f ms\n", what, f.median(), f.worst());
}

// The folder of the generated library: the one after --keep, else temporaryDir.
inline QString generatedLibrary(const QStringList& args, const QString& temporaryDir)
{
    QString dir = temporaryDir;
    if (const qsizetype at = args.indexOf("--keep"); at >= 0 && at + 1 < args.size())
        dir = args.at(at + 1);
    std::printf("generating the library in %s ...\n", qPrintable(dir));
    generateLibrary(dir);
    return dir;
}

// Opens and starts the screen runs times, each time on a new window.
template <typename Screen>
Figures timeOpening(int runs, store::Session& session, library::EditingValues& values, core::Dialogs& dialogs,
                    const QString& mainDir)
{
    Figures opening;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        auto* screen = new Screen(session, values, dialogs, mainDir);
        screen->show();
        screen->start();
        opening.add(t);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        delete screen;
    }
    return opening;
}

} // namespace vornella::bench
