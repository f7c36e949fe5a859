#include "Screens.h"

#include "MainMenu.h"
#include "ProgramContext.h"

namespace vornella::ui {

void connectScreens(MainMenu& menu, ProgramContext& context)
{
    // menu.connect(MainMenu::Names::sets, [&context] { ... open set_main ... });
    (void)menu;
    (void)context;
}

} // namespace vornella::ui
