// Starts the desktop program on a large library again and again, each run beside a run of an empty
// Qt main window, and reports for both how long it takes from starting the process to the main
// window shown with the program idle, and how much memory it takes; then the program's figures
// against the empty window's.
#include "LibraryGenerator.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Runs
{
    QList<double> outside; // process start to the first line, ms
    QList<double> inside;  // what the process says, ms
    QList<double> memory;  // peak resident memory, MiB

    static double median(QList<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    }
    static double worst(const QList<double>& v) { return *std::max_element(v.begin(), v.end()); }
};

// One run of a program that prints "after X ms; peak resident memory Y kB" once its window is idle.
bool runOnce(const QString& program, const QStringList& args, const QProcessEnvironment& environment,
             Runs* into)
{
    static const QRegularExpression figures(
        QStringLiteral("after ([0-9.]+) ms; peak resident memory ([0-9]+) kB"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    QByteArray out;
    double shown = -1;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(20);
        out += process.readAllStandardOutput();
        if (shown < 0 && out.contains('\n'))
            shown = double(timer.nsecsElapsed()) / 1e6;
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
    }
    process.waitForFinished(10000);
    const auto match = figures.match(QString::fromUtf8(out));
    if (process.exitCode() != 0 || !match.hasMatch()) {
        std::fprintf(stderr, "%s failed (exit %d): %s%s\n", qPrintable(program), process.exitCode(),
                     out.constData(), process.readAllStandardError().constData());
        return false;
    }
    if (into) {
        into->outside.append(shown);
        into->inside.append(match.captured(1).toDouble());
        into->memory.append(match.captured(2).toDouble() / 1024.0);
    }
    return true;
}

void report(const char* what, const Runs& r)
{
    std::printf("%-34s median %6.1f ms, worst %6.1f ms (inside: median %5.1f ms); peak resident memory "
                "median %5.1f MiB, worst %5.1f MiB\n",
                what, Runs::median(r.outside), Runs::worst(r.outside), Runs::median(r.inside),
                Runs::median(r.memory), Runs::worst(r.memory));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // bench_startup [runs] [PROGRAM]: the program built beside this benchmark, or another one (the
    // one of an unpacked package, say).
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString programPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VORNELLA_PROGRAM);
    const QString emptyWindow = QStringLiteral(EMPTY_WINDOW);
    std::printf("program: %s\n", qPrintable(programPath));
    QTemporaryDir home;
    QElapsedTimer generating;
    generating.start();
    vornella::bench::generateLibrary(home.path(), 100000, 20000);
    std::printf("library of 100,000 SET rows and 20,000 WORKOUT rows written in %lld ms\n",
                static_cast<long long>(generating.elapsed()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList programArgs{QStringLiteral("--home"), home.path(), QStringLiteral("--exit-when-idle")};

    // The first run of each warms the file cache; then the two take turns.
    if (!runOnce(programPath, programArgs, environment, nullptr) ||
        !runOnce(emptyWindow, {}, environment, nullptr))
        return 1;
    Runs program;
    Runs empty;
    for (int run = 0; run < runs; ++run)
        if (!runOnce(programPath, programArgs, environment, &program) ||
            !runOnce(emptyWindow, {}, environment, &empty))
            return 1;
    std::printf("%d runs each, taking turns; process start to the main window shown and idle:\n", runs);
    report("VORNELLA on the 100k library", program);
    report("an empty Qt main window", empty);
    const double ms = Runs::median(program.outside);
    const double mib = Runs::median(program.memory);
    std::printf("VORNELLA / empty window: time %.2f (%.1f ms more; target < 60 ms), memory %.2f (%.1f MiB "
                "more; target < 35 MiB)\n",
                ms / Runs::median(empty.outside), ms - Runs::median(empty.outside),
                mib / Runs::median(empty.memory), mib - Runs::median(empty.memory));
    return 0;
}
