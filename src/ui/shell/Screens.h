#pragma once

namespace vornella::ui {

class MainMenu;
struct ProgramContext;

// Connects the screens of the library, the run screens and the exchange screens to their items of
// the main menu. Each screen adds its line here; an item left out stays disabled.
void connectScreens(MainMenu& menu, ProgramContext& context);

} // namespace vornella::ui
