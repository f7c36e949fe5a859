// Starts the desktop program on a large library again and again and reports how long it takes from
// starting the process to the main window shown with the program idle, and how much memory it takes.
#include "LibraryGenerator.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// Relies on an agreement with the started program: it takes --home and --exit-when-idle, prints
// one line with its own time and peak memory, and exits with 0. The first run that breaks this
// ends the benchmark with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // bench_startup [runs] [PROGRAM]: the program built beside this benchmark, or another one (the
    // one of an unpacked package, say).
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString programPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VORNELLA_PROGRAM);
    std::printf("program: %s\n", qPrintable(programPath));
    QTemporaryDir home;
    QElapsedTimer generating;
    generating.start();
    vornella::bench::generateLibrary(home.path(), 100000, 20000);
    std::printf("library of 100,000 SET rows and 20,000 WORKOUT rows written in %lld ms\n",
                static_cast<long long>(generating.elapsed()));

    // On a machine without a display the program would have no screen to open on, so Qt's
    // offscreen platform is used. A platform or display already set in the environment is left as
    // it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A line with "after 412.5 ms; peak resident memory 98304 kB" yields 412.5 and 98304. If the
    // program's wording changes, this pattern has to change with it, or every run counts as
    // failed.
    const QRegularExpression figures(QStringLiteral("after ([0-9.]+) ms; peak resident memory ([0-9]+) kB"));

    QList<double> outside;
    QList<double> inside;
    QList<long> memory;
    // Goes up to and including runs, because run 0 is not recorded: 10 runs start the program 11
    // times.
    for (int run = 0; run <= runs; ++run) {
        QProcess program;
        program.setProcessEnvironment(environment);
        // Error output stays apart, so a warning with a line break cannot be taken for the line
        // that marks the window as shown.
        program.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        // Started before the process, so that creating it and loading its libraries count too.
        timer.start();
        program.start(programPath,
                      {QStringLiteral("--home"), home.path(), QStringLiteral("--exit-when-idle")});
        QByteArray out;
        double shown = -1;
        while (program.state() != QProcess::NotRunning || program.bytesAvailable() > 0) {
            // Returns as soon as output arrives and after 20 ms at the latest, so the loop also
            // notices a program that ends without printing.
            program.waitForReadyRead(20);
            out += program.readAllStandardOutput();
            // Keeps the moment of the first complete line only; the time the program then takes to
            // shut down is not part of the figure.
            if (shown < 0 && out.contains('\n'))
                shown = double(timer.nsecsElapsed()) / 1e6;
            if (program.state() == QProcess::NotRunning && program.bytesAvailable() == 0)
                break;
        }
        program.waitForFinished(10000);
        const auto match = figures.match(QString::fromUtf8(out));
        if (program.exitCode() != 0 || !match.hasMatch()) {
            std::fprintf(stderr, "run %d failed (exit %d): %s%s\n", run, program.exitCode(), out.constData(),
                         program.readAllStandardError().constData());
            return 1;
        }
        if (run == 0)
            continue; // the first run warms the file cache
        outside.append(shown);
        inside.append(match.captured(1).toDouble());
        memory.append(match.captured(2).toLong());
    }
    // Takes a copy, so the caller's list keeps its order. With an even number of runs it gives the
    // upper of the two middle values: index 5 of 10.
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    std::printf("%d runs: process start to main window shown and idle: median %.1f ms, worst %.1f ms "
                "(inside the program: median %.1f ms)\n",
                runs, median(outside), *std::max_element(outside.begin(), outside.end()), median(inside));
    // The program reports kilobytes: 98304 prints as 96.0 MB.
    std::printf("peak resident memory: %.1f MB (worst run)\n",
                double(*std::max_element(memory.begin(), memory.end())) / 1024.0);
    return 0;
}
