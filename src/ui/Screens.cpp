/*
 * Ties the entries of the main menu to the screens they open. The set editor and the workout
 * screen are created on first use and then brought to the front again; whichever of the two the
 * menu creates second is linked with the other. The scoreboard entries only pass the context on.
 */
#include "Screens.h"

#include "library/EditingValues.h"
#include "MainMenu.h"
#include "ProgramContext.h"
#include "Runscbd.h"
#include "ScbSetup.h"
#include "ScreenWidgets.h"
#include "SetMain.h"
#include "WorkMain.h"

#include <memory>
#include <QPointer>

namespace vornella::ui {

// The handlers keep context by reference, so it must outlive them.
void connectScreens(MainMenu& menu, ProgramContext& context)
{
    // The editing values the library screens share live as long as the menu's handlers.
    auto editing = std::make_shared<library::EditingValues>();
    // The shared pointer lets all the handlers see one and the same QPointer, which turns null
    // when its window is destroyed; the next choice then creates a new one.
    auto setMain = std::make_shared<QPointer<SetMain>>();
    auto workMain = std::make_shared<QPointer<WorkMain>>();
    menu.connect(MainMenu::Names::sets, [&context, editing, setMain, workMain] {
        if (!*setMain) {
            *setMain = new SetMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                   context.mainWindow);
            showRemembered(*setMain, context.settings.main_dir, false);
            (*setMain)->start();
            // The workout screen may have been opened first, without an editor to attach.
            if (*workMain)
                (*workMain)->attachSetEditor(*setMain);
        }
        if ((*setMain)->isMinimized())
            (*setMain)->showNormal();
        (*setMain)->raise();
        (*setMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::workouts, [&context, editing, setMain, workMain] {
        if (!*workMain) {
            *workMain = new WorkMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                     context.mainWindow);
            // The set editor opened from the panel is the one the menu opens.
            (*workMain)->openSetEditor = [&context, editing, setMain]() -> SetMain* {
                // Fills the same setMain as the menu's handler, so no second editor appears. The
                // caller receives the editor as the return value.
                if (!*setMain) {
                    *setMain = new SetMain(context.session, *editing, context.dialogs,
                                           context.settings.main_dir, context.mainWindow);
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
        // raise() does not restore a minimized window; this one comes back maximized, the set
        // editor at normal size.
        if ((*workMain)->isMinimized())
            (*workMain)->showMaximized();
        (*workMain)->raise();
        (*workMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::setupScoreboard, [&context] { ScbSetup::open(context); });
    menu.connect(MainMenu::Names::runScoreboard, [&context] { Runscbd::open(context); });
}

} // namespace vornella::ui
