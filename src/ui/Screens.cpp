#include "Screens.h"

#include "library/EditingValues.h"
#include "MainMenu.h"
#include "ProgramContext.h"
#include "Runscbd.h"
#include "ScbSetup.h"
#include "SetMain.h"

#include <memory>
#include <QPointer>

namespace vornella::ui {

void connectScreens(MainMenu& menu, ProgramContext& context)
{
    // The editing values the library screens share live as long as the menu's handlers.
    auto editing = std::make_shared<library::EditingValues>();
    auto setMain = std::make_shared<QPointer<SetMain>>();
    menu.connect(MainMenu::Names::sets, [&context, editing, setMain] {
        if (!*setMain) {
            *setMain = new SetMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                   context.mainWindow);
            (*setMain)->show();
            (*setMain)->start();
        }
        (*setMain)->raise();
        (*setMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::setupScoreboard, [&context] { ScbSetup::open(context); });
    menu.connect(MainMenu::Names::runScoreboard, [&context] { Runscbd::open(context); });
}

} // namespace vornella::ui
