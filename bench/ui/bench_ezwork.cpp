// Opens the EZ workout from the menu of the desktop program again and again, ten lanes of a ZOR
// board and the large library (100,000 SET rows, 20,000 WORKOUT rows), whose categories every
// lane's list offers, with the port on the virtual board, so that the screen shows the board inside
// itself. A run is timed from choosing the menu item to the screen shown and painted with the
// program idle, and closed with EXIT before the next. Runs offscreen unless a platform is named.
#include "boardsim/BoardPanel.h"
#include "core/ScriptedDialogs.h"
#include "LargeLibraryHome.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Program.h"
#include "UntilIdle.h"

#include <algorithm>
#include <cstdio>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <vector>

using namespace vornella;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir home;
    const core::Installation installation = largeLibraryHome(home.path());

    core::ScriptedDialogs dialogs;
    ui::Program program(installation.mainDir(), &dialogs);
    if (!program.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    untilIdle();

    QAction* item = program.menu()->action(QString::fromLatin1(ui::MainMenu::Names::ezWorkout));
    std::vector<double> ms;
    bool inside = true;
    int categories = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        item->trigger();
        untilIdle();
        ms.push_back(t.nsecsElapsed() / 1e6);
        auto* screen = program.mainWindow()->findChild<ui::Ezwork*>();
        if (screen == nullptr || !screen->isVisible()) {
            std::printf("the EZ workout did not open\n");
            return 1;
        }
        inside = inside && screen->boardPanel() != nullptr && screen->boardPanel()->isVisible();
        categories = screen->findChild<QComboBox*>("CMBCAT10")->count();
        screen->findChild<QPushButton*>("cmdexit")->click();
        untilIdle();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("open the EZ workout, ten lanes of %d categories each, board inside%s: median %.1f ms  "
                "worst %.1f ms  (%d runs, target < 150 ms)\n",
                categories, inside ? "" : " (NOT SHOWN)", ms[ms.size() / 2], ms.back(), runs);
    program.endEventWait();
    return 0;
}
