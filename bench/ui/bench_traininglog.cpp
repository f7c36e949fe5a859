// Opens the training log from the menu of the desktop program again and again, on five years of
// sessions (1,500, about 40,000 records) that end today: a run is timed from choosing the menu item
// to the screen shown, read, charted and painted with the program idle (this week, by day, the
// season's weekly average read beside it), then the season by week is chosen and timed, and the
// screen closed with EXIT before the next. Runs offscreen unless a platform is named.
//   bench_traininglog [runs]
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "SeasonLog.h"
#include "ui/library/TrainingLogScreen.h"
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
#include <QTableWidget>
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
    core::Installation installation(home.path());
    installation.ensure();
    const QDate today = QDate::currentDate();
    const int days = int(today.addYears(-5).daysTo(today)) + 1;
    const QList<run::LogPiece> pieces = seasonPieces(1500, today.addDays(1 - days), days);
    {
        store::Session session(installation.mainDir(), installation.dataDir());
        writeSeason(session, pieces);
    }

    core::ScriptedDialogs dialogs;
    ui::Program program(installation.mainDir(), &dialogs);
    if (!program.start()) {
        std::printf("the program did not start\n");
        return 1;
    }
    untilIdle();
    QAction* item = program.menu()->action(QString::fromLatin1(ui::MainMenu::Names::trainingLog));
    std::vector<double> opening, season;
    int weeks = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        item->trigger();
        untilIdle();
        opening.push_back(t.nsecsElapsed() / 1e6);
        auto* screen = program.mainWindow()->findChild<ui::TrainingLogScreen*>();
        if (screen == nullptr || !screen->isVisible()) {
            std::printf("the training log did not open\n");
            return 1;
        }
        t.restart();
        auto* period = screen->findChild<QComboBox*>("cmbPERIOD");
        auto* by = screen->findChild<QComboBox*>("cmbBY");
        by->setCurrentIndex(1);
        period->setCurrentIndex(3);
        emit period->activated(3);
        untilIdle();
        season.push_back(t.nsecsElapsed() / 1e6);
        weeks = screen->findChild<QTableWidget*>("tblPERIODS")->rowCount();
        screen->findChild<QPushButton*>("btnEXIT")->click();
        untilIdle();
    }
    std::sort(opening.begin(), opening.end());
    std::sort(season.begin(), season.end());
    std::printf("open the training log on 1,500 sessions over 5 years (%lld records), this week by day: "
                "median %.1f ms  worst %.1f ms  (%d runs, target < 200 ms)\n",
                (long long)pieces.size(), opening[opening.size() / 2], opening.back(), runs);
    std::printf("then this season by week (%d weeks): median %.1f ms  worst %.1f ms\n", weeks,
                season[season.size() / 2], season.back());
    program.endEventWait();
    return 0;
}
