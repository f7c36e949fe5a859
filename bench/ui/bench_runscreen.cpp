// Opens the run screen from the menu of the desktop program again and again, ten lanes set up from
// the large library (100,000 SET rows, 20,000 WORKOUT rows) and the port on the virtual board, so
// that the screen shows the board inside itself. A run is timed from choosing the menu item to the
// screen shown and painted with the program idle, and closed with EXIT before the next.
// Runs offscreen unless a platform is named.
#include "boardsim/BoardPanel.h"
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "LibraryGenerator.h"
#include "run/ScoreboardSetup.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Program.h"
#include "UntilIdle.h"

#include <algorithm>
#include <cstdio>
#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace vornella;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir home;
    bench::generateLibrary(home.path());
    core::Installation installation(home.path());
    {
        // Ten lane lines of a ZOR board with a scrolling line, on Com1, the virtual board.
        store::Session session(installation.mainDir(), installation.dataDir());
        store::Table& syscom = session.GF("0", "SYSCOM", false);
        syscom.goTop();
        for (const auto& [field, value] :
             std::initializer_list<std::pair<const char*, QVariant>>{{"SCOREBDMFG", "ZOR"},
                                                                     {"NO_LANES", 10},
                                                                     {"NO_LINES", 10},
                                                                     {"NO_S_LINES", 1},
                                                                     {"TIME_PORT", 1}})
            syscom.replace(QString::fromLatin1(field), value);
    }

    core::ScriptedDialogs dialogs;
    ui::Program program(installation.mainDir(), &dialogs);
    if (!program.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    {
        run::ScoreboardSetup setup(program.session(), program.settings(), program.dialogs());
        setup.open();
        const QStringList workouts = setup.workoutNames();
        for (int n = 1; n <= 10; ++n)
            setup.setLane(n, workouts.value((n - 1) * 97 % std::max<qsizetype>(1, workouts.size())));
        setup.build();
        setup.close(false);
    }
    untilIdle();

    QAction* item = program.menu()->action(QString::fromLatin1(ui::MainMenu::Names::runScoreboard));
    std::vector<double> ms;
    bool inside = true;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        item->trigger();
        untilIdle();
        ms.push_back(t.nsecsElapsed() / 1e6);
        auto* screen = program.mainWindow()->findChild<ui::Runscbd*>("RUNSCBD");
        if (screen == nullptr) {
            std::printf("the run screen did not open\n");
            return 1;
        }
        inside = inside && screen->boardPanel() != nullptr && screen->boardPanel()->isVisible();
        screen->findChild<QPushButton*>("cmdexit")->click();
        untilIdle();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("open the run screen, ten lanes, board inside%s: median %.1f ms  worst %.1f ms  "
                "(%d runs, target < 150 ms)\n",
                inside ? "" : " (NOT SHOWN)", ms[ms.size() / 2], ms.back(), runs);
    program.endEventWait();
    return 0;
}
