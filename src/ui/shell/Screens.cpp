#include "ui/shell/Screens.h"

#include "library/DistanceUnit.h"
#include "library/EditingValues.h"
#include "library/Report.h"
#include "run/LaneSettings.h"
#include "run/WorkLines.h"
#include "ui/exchange/Export.h"
#include "ui/exchange/Import.h"
#include "ui/library/Library.h"
#include "ui/library/ReportPrinter.h"
#include "ui/library/SetMain.h"
#include "ui/library/SSearch.h"
#include "ui/library/TrainingLogScreen.h"
#include "ui/library/WorkMain.h"
#include "ui/library/WSearch.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/MessageBoard.h"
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

// A search screen comes up over the main window, maximised, with the screen that opened it behind
// it; it goes when that screen goes, so that a pick always has its caller.
void showSearch(ProgramContext& context, QWidget* search, QWidget* caller)
{
    QObject::connect(caller, &QObject::destroyed, search, &QWidget::close);
    showRemembered(search, context.settings.main_dir, true);
    search->raise();
    search->activateWindow();
}

// The caller comes forward after a pick, whether it took the pick or is busy with something else.
bool answered(QWidget* caller, bool taken)
{
    caller->raise();
    caller->activateWindow();
    return taken;
}

// One set search at a time: opened again for the same caller it comes forward, opened for the other
// one it takes the place of the old.
void openSetSearch(ProgramContext& context, QPointer<SSearch>& open, QWidget* caller,
                   const QString& whichForm, std::function<bool(const QString&, const QString&)> take)
{
    if (open && open->isVisible() && open->whichForm() == whichForm &&
        open->property("caller").value<QObject*>() == caller) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (open)
        open->close();
    open = new SSearch(context.session, context.dialogs, context.settings.main_dir, whichForm,
                       context.mainWindow);
    open->setProperty("caller", QVariant::fromValue<QObject*>(caller));
    open->takeSet = std::move(take);
    showSearch(context, open, caller);
}

// The set editor's Search opens the set search for it.
void hookSetEditor(ProgramContext& context, const std::shared_ptr<QPointer<SSearch>>& setSearch,
                   SetMain* editor)
{
    const QPointer<SetMain> self(editor);
    editor->openSearch = [&context, setSearch, self] {
        if (!self)
            return;
        openSetSearch(context, *setSearch, self, QStringLiteral("SET"),
                      [self](const QString& category, const QString& name) {
                          return self && answered(self, self->showSearchedSet(category, name));
                      });
    };
}

// The workout editor's Search opens the workout search, its set panel's Search the set search.
void hookWorkoutEditor(ProgramContext& context, const std::shared_ptr<QPointer<SSearch>>& setSearch,
                       const std::shared_ptr<QPointer<WSearch>>& workoutSearch, WorkMain* editor)
{
    const QPointer<WorkMain> self(editor);
    editor->openSetSearch = [&context, setSearch, self] {
        if (!self)
            return;
        openSetSearch(context, *setSearch, self, QStringLiteral("WORKOUT"),
                      [self](const QString& category, const QString& name) {
                          return self && answered(self, self->takeSearchedSet(category, name));
                      });
    };
    editor->openWorkoutSearch = [&context, workoutSearch, self] {
        if (!self)
            return;
        QPointer<WSearch>& open = *workoutSearch;
        if (open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
        open = new WSearch(context.session, context.dialogs, context.settings.main_dir, context.mainWindow);
        open->showWorkout = [self](const QString& workout) {
            return self && answered(self, self->showSearchedWorkout(workout));
        };
        showSearch(context, open, self);
    };
}

// The set editor and the workout editor print on the default printer, through the preview window
// when asked.
void connectPrinting(SetMain* screen, ProgramContext& context)
{
    screen->printSet = [&context, screen](const QString& category, const QString& name, int copies,
                                          bool preview) {
        library::SetLibrary sets(context.session);
        const library::Report report =
            library::Report::sets({sets.read(category, name)}, library::distanceUnit(context.session));
        return ReportPrinter(context.dialogs, screen).print(report, preview, copies);
    };
}

void connectPrinting(WorkMain* screen, ProgramContext& context)
{
    screen->printWorkout = [&context, screen](const library::WorkoutPrint::Cursor& cursor, bool preview,
                                              int copies) {
        return ReportPrinter(context.dialogs, screen)
            .print(library::Report::workout(cursor, library::distanceUnit(context.session)), preview, copies);
    };
    // The lanes as the scoreboard setup last built them.
    screen->lanesRunning = [&context](const QString& workout) {
        const run::LaneSettings kept = run::LaneSettings::read(context.session, context.dialogs);
        QList<library::WorkoutPrint::Lane> lanes;
        for (int n : kept.lanesRunning(workout, run::workLines(context.settings)))
            lanes.append(
                {n, kept.lanes.at(size_t(n)).pace, kept.lanes.at(size_t(n)).fit, kept.start, kept.end});
        return lanes;
    };
}

// A screen that prints reports of its own (Library Functions, the training log), one copy each, on
// the default printer or through the preview window: made and shown where it was left, or brought
// forward when it is open.
template <typename Screen> void openReportingScreen(ProgramContext& context, QPointer<Screen>& open)
{
    if (!open || !open->isVisible()) {
        auto* screen =
            new Screen(context.session, context.dialogs, context.settings.main_dir, context.mainWindow);
        screen->printReport = [&context, screen](const library::Report& report, bool preview) {
            return ReportPrinter(context.dialogs, screen).print(report, preview, 1);
        };
        open = screen;
        showRemembered(screen, context.settings.main_dir, true);
        screen->start();
    }
    if (open->isMinimized())
        open->showMaximized();
    open->raise();
    open->activateWindow();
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
    auto setSearch = std::make_shared<QPointer<SSearch>>();
    auto workoutSearch = std::make_shared<QPointer<WSearch>>();
    // The set editor, as the menu and the workout editor's panel open it.
    auto newSetEditor = [&context, editing, setSearch]() -> SetMain* {
        auto* screen = new SetMain(context.session, *editing, context.dialogs, context.settings.main_dir,
                                   context.mainWindow);
        hookSetEditor(context, setSearch, screen);
        connectPrinting(screen, context);
        showRemembered(screen, context.settings.main_dir, false);
        screen->start();
        return screen;
    };
    menu.connect(MainMenu::Names::sets, [setMain, workMain, newSetEditor] {
        // A screen that was closed is on its way out (deleted later); a new one takes its place.
        if (!*setMain || !(*setMain)->isVisible()) {
            *setMain = newSetEditor();
            if (*workMain)
                (*workMain)->attachSetEditor(*setMain);
        }
        if ((*setMain)->isMinimized())
            (*setMain)->showNormal();
        (*setMain)->raise();
        (*setMain)->activateWindow();
    });
    menu.connect(MainMenu::Names::workouts,
                 [&context, editing, setMain, workMain, setSearch, workoutSearch, newSetEditor] {
                     if (!*workMain || !(*workMain)->isVisible()) {
                         *workMain = new WorkMain(context.session, *editing, context.dialogs,
                                                  context.settings.main_dir, context.mainWindow);
                         connectPrinting(*workMain, context);
                         // The set editor opened from the panel is the one the menu opens.
                         hookWorkoutEditor(context, setSearch, workoutSearch, *workMain);
                         (*workMain)->openSetEditor = [setMain, newSetEditor]() -> SetMain* {
                             if (!*setMain || !(*setMain)->isVisible())
                                 *setMain = newSetEditor();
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
    auto libraryFunctions = std::make_shared<QPointer<Library>>();
    menu.connect(MainMenu::Names::libraryFunctions,
                 [&context, libraryFunctions] { openReportingScreen(context, *libraryFunctions); });
    auto trainingLog = std::make_shared<QPointer<TrainingLogScreen>>();
    menu.connect(MainMenu::Names::trainingLog,
                 [&context, trainingLog] { openReportingScreen(context, *trainingLog); });
    menu.connect(MainMenu::Names::setupScoreboard, [&context] { ScbSetup::open(context); });
    menu.connect(MainMenu::Names::runScoreboard, [&context] { Runscbd::open(context); });
    menu.connect(MainMenu::Names::ezWorkout, [&context] { Ezwork::open(context); });
    menu.connect(MainMenu::Names::timeOfDayClock, [&context] { Tod::open(context); });
    menu.connect(MainMenu::Names::testScoreboard, [&context] { Scbdtest::open(context); });
    menu.connect(MainMenu::Names::messageBoard, [&context] { MessageBoard::open(context); });
    menu.connect(MainMenu::Names::exportItem, [&context] { Export::open(context); });
    menu.connect(MainMenu::Names::importItem, [&context] { Import::open(context); });
}

} // namespace vornella::ui
