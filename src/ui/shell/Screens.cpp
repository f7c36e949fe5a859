#include "ui/shell/Screens.h"

#include "library/EditingValues.h"
#include "library/Report.h"
#include "ui/library/ReportPrinter.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/scoreboard/Scbdtest.h"
#include "ui/scoreboard/ScbSetup.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <memory>
#include <QPointer>

namespace vornella::ui {

namespace {

// The set editor and the workout editor print on the default printer, through the preview window
// when asked.
void connectPrinting(SetMain* screen, ProgramContext& context)
{
    screen->printSet = [&context, screen](const QString& category, const QString& name, int copies,
                                          bool preview) {
        library::SetLibrary sets(context.session);
        const library::Report report = library::Report::sets({sets.read(category, name)});
        return ReportPrinter(context.dialogs, screen, context.settings.main_dir)
            .print(report, preview, copies);
    };
}

void connectPrinting(WorkMain* screen, ProgramContext& context)
{
    screen->printWorkout = [&context, screen](const library::WorkoutPrint::Cursor& cursor, bool preview,
                                              int copies) {
        return ReportPrinter(context.dialogs, screen, context.settings.main_dir)
            .print(library::Report::workout(cursor), preview, copies);
    };
}

} // namespace

void connectScreens(MainMenu& menu, ProgramContext& context)
{
    // The editing values the library screens share live as long as the menu's handlers.
    auto editing = std::make_shared<library::EditingValues>();
    // The screens using them are children of the main window and may still read them while they
    // are destroyed (a rest dialog left open at the end): the values go with the main window's last
    // signal, after its children, not with the menu's handlers.
    if (context.mainWindow != nullptr)
        QObject::connect(context.mainWindow, &QObject::destroyed, [editing] {});
    auto setMain = std::make_shared<QPointer<SetMain>>();
    auto workMain = std::make_shared<QPointer<WorkMain>>();
    menu.connect(MainMenu::Names::sets, [&context, editing, setMain, workMain] {
        // A screen that was closed is on its way out (deleted later); a new one takes its place.
        if (!*setMain || !(*setMain)->isVisible()) {
            *setMain = new SetMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                   context.mainWindow);
            connectPrinting(*setMain, context);
            showRemembered(*setMain, context.settings.main_dir, false);
            (*setMain)->start();
            if (*workMain)
                (*workMain)->attachSetEditor(*setMain);
        }
        if ((*setMain)->isMinimized())
            (*setMain)->showNormal();
        (*setMain)->raise();
        (*setMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::workouts, [&context, editing, setMain, workMain] {
        if (!*workMain || !(*workMain)->isVisible()) {
            *workMain = new WorkMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                     context.mainWindow);
            connectPrinting(*workMain, context);
            // The set editor opened from the panel is the one the menu opens.
            (*workMain)->openSetEditor = [&context, editing, setMain]() -> SetMain* {
                if (!*setMain || !(*setMain)->isVisible()) {
                    *setMain = new SetMain(context.session, *editing, context.dialogs,
                                           context.settings.main_dir, context.mainWindow);
                    connectPrinting(*setMain, context);
                    showRemembered(*setMain, context.settings.main_dir, false);
                    (*setMain)->start();
                }
                (*setMain)->raise();
                return *setMain;
            };
            if (*setMain)
                (*workMain)->attachSetEditor(*setMain);
            showRemembered(*workMain, context.settings.main_dir, true);
            (*workMain)->start();
        }
        if ((*workMain)->isMinimized())
            (*workMain)->showMaximized();
        (*workMain)->raise();
        (*workMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::setupScoreboard, [&context] { ScbSetup::open(context); });
    menu.connect(MainMenu::Names::runScoreboard, [&context] { Runscbd::open(context); });
    menu.connect(MainMenu::Names::timeOfDayClock, [&context] { Tod::open(context); });
    menu.connect(MainMenu::Names::testScoreboard, [&context] { Scbdtest::open(context); });
}

} // namespace vornella::ui
