#include "board/PortMap.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "CliInstallation.h"
#include "core/ScriptedDialogs.h"
#include "run/RunTicker.h"
#include "run/ScoreboardRun.h"
#include "run/SteadyRunClock.h"

#include <cmath>
#include <csignal>
#include <memory>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vornella::cli {

namespace {

#ifndef Q_OS_WIN
int interruptPipe[2] = {-1, -1};

void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
}
#endif

QString clockText(long long seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Runs the lanes that the setup built on the configured board, without a window: every lane with
// rows starts at once, a line per counted second shows each lane, and the run ends when every lane
// is done or on Ctrl+C. A line typed on standard input presses the lane button of every lane that
// waits in PAUSE or NEXT.
int runRun(Context& context, const QStringList& args)
{
    QString device;
    double speed = 1.0;
    bool stopAfterSet = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--device") && i + 1 < args.size()) {
            device = args.at(++i);
        } else if (a == QLatin1String("--speed") && i + 1 < args.size()) {
            bool ok = false;
            speed = args.at(++i).toDouble(&ok);
            if (!ok || !(speed >= 0.01 && speed <= 1000))
                return usageError(context, command("run"),
                                  QStringLiteral("--speed must be a number from 0.01 to 1000"));
        } else if (a == QLatin1String("--stop-after-set")) {
            stopAfterSet = true;
        } else {
            return usageError(context, command("run"), QStringLiteral("unexpected argument ") + a);
        }
    }

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    home->readSettings();
    store::Session& session = home->session;
    core::SysSettings& settings = home->settings;

    // --device leads the board's port there for this run only: the installation's port map is
    // left as it is.
    QTemporaryDir portFolder;
    if (!device.isEmpty()) {
        // Without its folder the map would be written to the working folder instead.
        if (!portFolder.isValid()) {
            context.err << "vornella-cli: no temporary folder for the port map: " << portFolder.errorString()
                        << Qt::endl;
            return 1;
        }
        board::PortMap map(portFolder.path());
        if (!map.setEntry(settings.time_com, device)) {
            context.err << "vornella-cli: " << map.problems().join(QStringLiteral("; ")) << Qt::endl;
            return 1;
        }
    }
    board::SerialPorts ports(device.isEmpty() ? home->installation.mainDir() : portFolder.path());
    // A port map that cannot be read is said so: the ports then take their defaults, which may be
    // another device than the coach meant.
    const QStringList mapProblems = ports.portMap().problems();
    for (qsizetype i = 0; i < qMin<qsizetype>(mapProblems.size(), 3); ++i)
        context.err << "vornella-cli: warning: " << mapProblems.at(i) << Qt::endl;
    if (mapProblems.size() > 3)
        context.err << "vornella-cli: warning: " << ports.portMap().filePath() << ": "
                    << mapProblems.size() - 3 << " more lines were not read" << Qt::endl;
    if (!mapProblems.isEmpty())
        context.err << "vornella-cli: warning: the ports without a readable line in "
                    << ports.portMap().filePath() << " take their defaults" << Qt::endl;
    core::ScriptedDialogs dialogs;
    board::Scoreboard scoreboard(settings, ports, dialogs);
    run::SteadyRunClock clock(speed);
    run::ScoreboardRun runScreen(session, settings, scoreboard, dialogs, clock);

    const run::ScoreboardRun::Opened opened = runScreen.open();
    printMessages(context, dialogs);
    if (opened == run::ScoreboardRun::Opened::PortFailed) {
        if (!ports.lastError().isEmpty())
            context.err << "vornella-cli: " << ports.lastError() << Qt::endl;
        return 1;
    }
    run::LaneRunEngine& engine = runScreen.engine();
    run::LaneState& st = engine.lane_state;
    QList<int> lanes;
    for (int n = 1; n <= runScreen.work_lines(); ++n)
        if (runScreen.laneHasRows(n))
            lanes.append(n);
    if (lanes.isEmpty()) {
        context.err << "vornella-cli: no lane has a workout (vornella-cli setup --lane N WORKOUT)"
                    << Qt::endl;
        runScreen.close(false);
        ports.flush(2000);
        return 1;
    }
    st.set_stop = stopAfterSet;
    for (int n : lanes)
        engine.laneButton(n);

    int status = 0;
    auto allDone = [&] {
        for (int n : lanes)
            if (st.LN_STATUS[n] != run::LaneStatus::DONE)
                return false;
        return true;
    };
    auto printLine = [&] {
        QString line = clockText(engine.countedSeconds());
        for (int n : lanes)
            line += QStringLiteral("  %1 %2 %3 %4")
                        .arg(n, 2)
                        .arg(run::statusText(st.LN_STATUS[n]), -5)
                        .arg(st.LN_TIME[n].text, 5)
                        .arg(st.INT_REP[n].text);
        context.out << line << Qt::endl;
    };

    run::RunTicker ticker(engine);
    ticker.setOnSecond([&] {
        printLine();
        if (allDone())
            QCoreApplication::exit(0);
    });

    std::unique_ptr<QSocketNotifier> input;
#ifndef Q_OS_WIN
    std::unique_ptr<QSocketNotifier> interrupt;
    if (::pipe(interruptPipe) == 0) {
        interrupt = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        QObject::connect(interrupt.get(), &QSocketNotifier::activated, [&] {
            status = 130;
            QCoreApplication::exit(130);
        });
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
    }
    {
        input = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
            char buffer[256];
            const auto n = ::read(0, buffer, sizeof buffer);
            if (n <= 0) {
                input->setEnabled(false); // no more input: the run goes on
                return;
            }
            for (int lane : lanes)
                if (st.LN_STATUS[lane] == run::LaneStatus::PAUSE ||
                    st.LN_STATUS[lane] == run::LaneStatus::NEXT)
                    engine.laneButton(lane);
        });
    }
#endif
    ticker.start();
    QCoreApplication::exec();
    ticker.stop();
#ifndef Q_OS_WIN
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
    // Finished lanes stay on the board; an interrupted run leaves it blank.
    runScreen.close(false, status != 0);
    ports.flush(5000);
    if (status != 0)
        context.err << "vornella-cli: interrupted; the board is cleared" << Qt::endl;
    else
        context.out << "every lane is done" << Qt::endl;
    return status;
}

} // namespace vornella::cli
