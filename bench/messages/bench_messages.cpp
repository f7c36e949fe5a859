// What the message board costs: TRANSMIT of a message with 1,000 characters of running text and ten
// fixed lines each with an alternate page, built and queued on a real pseudo-terminal (target: under
// 100 us); and the screen opened from the menu over 1,000 stored messages, from the menu choice to
// the screen painted with the program idle (target: under 100 ms). Prints its figures; run it from
// a release build. Runs offscreen unless a platform is named.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "CpuTime.h"
#include "messages/MessageFrames.h"
#include "RawPty.h"
#include "store/Session.h"
#include "store/Table.h"
#include "TenLaneBoard.h"
#include "ui/scoreboard/MessageBoard.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Program.h"
#include "UntilIdle.h"

#include <algorithm>
#include <cstdio>
#include <QAction>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace vornella;
using messages::Message;

namespace {

// Measures two separate costs, one after the other. The first sends the message built here through
// a scoreboard whose port is a pseudo-terminal, and adds up the time spent in the send call alone.
// The second fills the MESSAGE table, starts the whole program on that installation and times the
// menu action until the program is idle. The table has to be filled before the program starts. A
// failure in the first part ends the run with its status, and the second part is then skipped.
Message fullMessage()
{
    Message m;
    // The letters repeat from A to Z: index 25 gives Z, 26 gives A again, and the last, 999, gives
    // L.
    for (int i = 0; i < 1000; ++i)
        m.scroll += QChar(u'A' + i % 26);
    for (int n = 1; n <= Message::lines; ++n) {
        m.l[size_t(n - 1)] = QStringLiteral("EVENT %1 HEAT %2").arg(n).arg(n % 4 + 1);
        m.a[size_t(n - 1)] = QStringLiteral("LANES 1-%1").arg(n);
        m.s[size_t(n - 1)] = true;
    }
    return m;
}

// Returns 0 when every run was delivered, or 1 as soon as the pseudo-terminal, the port or a send
// fails, in which case no figures are printed.
int transmit(int runs)
{
    RawPty pty;
    if (!pty.open())
        return 1;
    QTemporaryDir folder;
    board::SerialPorts ports(folder.path());
    // The pseudo-terminal has to be in the port map before TIMRINIT, which opens the port.
    ports.portMap().setEntry(2, pty.device);
    // The ten lane lines under a 32-character scroll line.
    core::SysSettings s = tenLaneBoard(QStringLiteral("ZOR"));
    s.sys_scroll = 1;
    s.sb = s.sb_nl = 11;
    s.no_ch_scroll = 32;
    core::ScriptedDialogs dialogs;
    board::Scoreboard board(s, ports, dialogs);
    if (!board.TIMRINIT()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(pty.device));
        return 1;
    }
    const Message m = fullMessage();
    double total = 0, worst = 0;
    long long bytes = 0;
    // The frames are built once outside the timed loop just to add up their sizes for the printed
    // line.
    for (const QByteArray& f : messages::MessageFrames::transmit(m, s).frames)
        bytes += f.size();
    for (int run = 0; run < runs; ++run) {
        const double t0 = cpuSeconds();
        const bool delivered = messages::MessageFrames::send(board, dialogs, m, s);
        const double t1 = cpuSeconds();
        if (!delivered) {
            std::fprintf(stderr, "the port dropped a frame\n");
            return 1;
        }
        // Pending events and the emptying of the pseudo-terminal come after the second clock
        // reading. They keep output from piling up over thousands of runs without adding to the
        // figure.
        QCoreApplication::processEvents();
        pty.drain();
        total += t1 - t0;
        worst = std::max(worst, t1 - t0);
    }
    board.close_port();
    std::printf("TRANSMIT, 1000 scroll characters and ten lines with alternates (%lld bytes), built and "
                "queued on a pty: mean %.1f us  worst %.1f us  (%d runs, target < 100 us)\n",
                bytes, total / runs * 1e6, worst * 1e6, runs);
    return 0;
}

// Times each opening by the wall clock and returns 1 if the program does not start or the screen
// is not visible once idle.
int openScreen(int runs)
{
    QTemporaryDir home;
    core::Installation installation(home.path());
    installation.ensure();
    {
        // The session lives only in this block, so it is gone before the program starts on the
        // same folders.
        store::Session session(installation.mainDir(), installation.dataDir());
        store::Table& message = session.GF("0", "MESSAGE", false, "VORNELLA2");
        session.inOneUnit([&] {
            for (int i = 1; i <= 1000; ++i)
                message.appendRecord(
                    {{"NAME", QStringLiteral("MESSAGE %1").arg(i, 4, 10, QLatin1Char('0'))},
                     {"SCRL_STAT", i % 2 + 1},
                     {"SCROLL", QStringLiteral("WELCOME TO MEET NUMBER %1 ").arg(i).repeated(8)},
                     {"SC_FIXD", "TODAY"},
                     {"L1", "EVENT 1"},
                     {"S1", true},
                     {"A1", "HEAT 1"}});
        });
    }
    core::ScriptedDialogs dialogs;
    ui::Program program(installation.mainDir(), &dialogs);
    if (!program.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    // Work left over from starting up is finished here, so that it does not count in the first
    // opening.
    untilIdle();
    QAction* item = program.menu()->action(QString::fromLatin1(ui::MainMenu::Names::messageBoard));
    std::vector<double> ms;
    int listed = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        item->trigger();
        // The wait belongs to the measured time: trigger returns once its direct slots have run,
        // while painting may still be pending in the event loop.
        untilIdle();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        ui::MessageBoard* screen = ui::MessageBoard::current();
        if (screen == nullptr || !screen->isVisible()) {
            std::printf("the message board did not open\n");
            return 1;
        }
        listed = screen->findChild<QListWidget*>("lstMessage")->count();
        screen->findChild<QPushButton*>("cmdClose")->click();
        // The close is completed before the next run, so each opening starts from a closed screen.
        untilIdle();
    }
    std::sort(ms.begin(), ms.end());
    // With the default 20 runs the median is element 10 of the sorted times, the upper of the two
    // middle ones. At least one run is guaranteed by main, so the list is not empty here.
    std::printf("open the message board from the menu, %d messages listed: median %.1f ms  worst %.1f ms  "
                "(%d runs, target < 100 ms)\n",
                listed, ms[ms.size() / 2], ms.back(), runs);
    program.endEventWait();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    // Sending is short, so it is repeated far more often than opening: 20 runs asked for give
    // 10,000 sends, and 3,000 give 30,000.
    if (const int status = transmit(std::max(runs, 1000) * 10))
        return status;
    return openScreen(runs);
}
