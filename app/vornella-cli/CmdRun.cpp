#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "CliBoard.h"
#include "CliInstallation.h"
#include "CliLaneRun.h"
#include "core/ScriptedDialogs.h"
#include "remote/RemoteOptions.h"
#include "remote/RemoteServer.h"
#include "run/EngineLaneControl.h"
#include "run/ScoreboardRun.h"
#include "run/SteadyRunClock.h"

#include <memory>
#include <optional>

namespace vornella::cli {

// Runs the lanes that the setup built on the configured board, without a window: every lane with
// rows starts at once, a line per counted second shows each lane, and the run ends when every lane
// is done or on Ctrl+C. A line typed on standard input presses the lane button of every lane that
// waits in PAUSE or NEXT. With --remote the lanes are served to a phone as well (the port of
// VORNELLA.INI unless one is given; 0 takes a free one).
int runRun(Context& context, const QStringList& args)
{
    LaneRunOptions options;
    bool stopAfterSet = false;
    bool remote = false;
    std::optional<quint16> remotePort;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        int status = 0;
        if (takeLaneRunOption(context, "run", args, i, options, status)) {
            if (status != 0)
                return status;
        } else if (a == QLatin1String("--stop-after-set")) {
            stopAfterSet = true;
        } else if (a == QLatin1String("--remote")) {
            remote = true;
            if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"))) {
                bool ok = false;
                const uint port = args.at(++i).toUInt(&ok);
                if (!ok || port > 65535)
                    return usageError(context, command("run"),
                                      QStringLiteral("--remote takes a port from 0 to 65535"));
                remotePort = quint16(port);
            }
        } else {
            return usageError(context, command("run"), QStringLiteral("unexpected argument ") + a);
        }
    }

    const std::unique_ptr<CliBoard> board = CliBoard::openWithInstallation(context, options.device);
    if (!board)
        return 1;
    store::Session& session = board->home->session;
    core::SysSettings& settings = board->home->settings;
    core::ScriptedDialogs& dialogs = board->dialogs;
    board::Scoreboard& scoreboard = *board->scoreboard;
    board::SerialPorts& ports = *board->ports;
    run::SteadyRunClock clock(options.speed);
    run::ScoreboardRun runScreen(session, settings, scoreboard, dialogs, clock);

    const run::ScoreboardRun::Opened opened = runScreen.open();
    printMessages(context, dialogs);
    if (opened == run::ScoreboardRun::Opened::PortFailed) {
        board->tellPortFailure(context);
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
    // Every lane with a workout starts at once, as START ALL starts them: its caption then reads
    // STOP ALL, as the screen's would.
    engine.startStopAll();

    run::EngineLaneControl control(engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    if (remote) {
        const remote::RemoteOptions where = remote::RemoteOptions::load(settings.main_dir);
        if (!where.error.isEmpty()) {
            context.err << "vornella-cli: remote: " << where.error << "; the lanes run without it"
                        << Qt::endl;
        } else if (server.start(control, remotePort.value_or(where.port), where.address)) {
            // A new code is drawn each time one pairs a device: the line is told again, and so is
            // a pairing lock when it starts or ends.
            auto tell = [&context, &server, shown = QString(), lock = QString()]() mutable {
                if (!server.isRunning())
                    return;
                if (server.pairing().code() != shown) {
                    shown = server.pairing().code();
                    context.out << "remote: " << server.url() << " code " << shown << Qt::endl;
                }
                if (server.lockText() != lock) {
                    lock = server.lockText();
                    context.out << "remote: " << (lock.isEmpty() ? QStringLiteral("PAIRING OPEN") : lock)
                                << Qt::endl;
                }
            };
            tell();
            QObject::connect(&server, &remote::RemoteServer::changed, &server, tell);
        } else {
            context.err << "vornella-cli: remote: " << server.error() << "; the lanes run without it"
                        << Qt::endl;
        }
    }

    const int status = runLanes(context, engine, lanes, &control);
    server.stop();
    // Finished lanes stay on the board; an interrupted run leaves it blank.
    runScreen.close(false, status != 0);
    return board->finish(context, status, "every lane is done");
}

} // namespace vornella::cli
