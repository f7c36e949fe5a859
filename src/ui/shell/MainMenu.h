#pragma once

#include "core/SysSettings.h"

#include <functional>
#include <QHash>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace vornella::ui {

// MAIN, the main menu: the five pads of the menu bar with their drop-downs, every item with its
// access key. An item does nothing until a screen is connected to it (connect()); until then it is
// shown disabled. "Message Board" follows the board type of the settings each time the menu is
// shown; "Download to Pendant" and "Print Download" stay disabled while `incomplete` holds.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    // Object names of the pads and items.
    struct Names
    {
        static constexpr const char* library = "padLibrary";
        static constexpr const char* downloadOptions = "padDownloadOptions";
        static constexpr const char* messageBoard = "padMessageBoard";
        static constexpr const char* utilities = "padUtilities";
        static constexpr const char* help = "padHelp";
        static constexpr const char* sets = "mnuSets";
        static constexpr const char* workouts = "mnuWorkouts";
        static constexpr const char* libraryFunctions = "mnuLibraryFunctions";
        static constexpr const char* trainingLog = "mnuTrainingLog";
        static constexpr const char* exportItem = "mnuExport";
        static constexpr const char* importItem = "mnuImport";
        static constexpr const char* exit = "mnuExit";
        static constexpr const char* testScoreboard = "mnuTestScoreboard";
        static constexpr const char* ezWorkout = "mnuEZWorkout";
        static constexpr const char* setupScoreboard = "mnuSetupScoreboard";
        static constexpr const char* runScoreboard = "mnuRunScoreboard";
        static constexpr const char* downloadToPendant = "mnuDownloadToPendant";
        static constexpr const char* printDownload = "mnuPrintDownload";
        static constexpr const char* timeOfDayClock = "mnuTimeOfDayClock";
        static constexpr const char* backupMenu = "mnuBackupMenu";
        static constexpr const char* backup = "mnuBackup";
        static constexpr const char* restore = "mnuRestore";
        static constexpr const char* reIndexFiles = "mnuReIndexFiles";
        static constexpr const char* update = "mnuUpdate";
        static constexpr const char* systemSettings = "mnuSystemSettings";
        static constexpr const char* helpItem = "mnuHelp";
        static constexpr const char* onTheWeb = "mnuZorOnTheWeb";
        static constexpr const char* about = "mnuAbout";
    };

    // Installs the menu in place of whatever the bar held.
    MainMenu(QMenuBar* bar, const core::SysSettings& settings, QObject* parent = nullptr);

    // Binds an item to what it opens and enables it (within the item's own enabling rule).
    void connect(const char* itemName, std::function<void()> action);
    bool isConnected(const char* itemName) const;

    // The pad or item of that object name, or null.
    QAction* action(const QString& name) const;
    QList<QAction*> actions() const;

    // Applies the enabling rules to the settings as they are now.
    void refresh();
    // Gives the bar back empty, as on every way of ending.
    void remove();

    QMenuBar* bar() const { return m_bar; }

signals:
    // An item was chosen that no screen is connected to yet ("Message Board" before its screen).
    void unavailable(const QString& itemText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* pad(const QString& text, const char* name);
    QAction* item(QMenu* menu, const QString& text, const char* name);
    void run(const QString& name);

    QPointer<QMenuBar> m_bar;
    const core::SysSettings& m_settings;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
};

} // namespace vornella::ui
