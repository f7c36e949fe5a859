#pragma once

#include "library/Report.h"
#include "library/SetLibrary.h"
#include "library/WorkoutLibrary.h"
#include "library/WorkoutPrint.h"
#include "library/WorkoutRow.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vornella::core {
class Dialogs;
}
namespace vornella::library {
struct EditingValues;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

class SetMain;
class StrokeChart;
class TableClaim;
class WorkoutPrintPanel;
class WorkoutSetPanel;

// `work_main`, the workout editor ("Workout Information", maximised): lists the workouts, shows the
// sets of the chosen one with its totals, and builds, edits, copies, deletes and prints workouts.
// A workout's sets are chosen on its set-choosing panel and live in the set list until ACCEPT
// stores them in one unit of work; printing goes through its print panel. The editing
// values are the program-wide ones handed in, so the set editor and the searches can drive this
// screen through its public procedures.
class WorkMain : public QWidget
{
    Q_OBJECT

public:
    WorkMain(store::Session& session, library::EditingValues& values, core::Dialogs& dialogs,
             const QString& mainDir, QWidget* parent = nullptr);
    ~WorkMain() override;

    // Builds the lists as the screen opens; with no workouts, says so and starts a new one.
    void start();

    // The procedures other screens call.
    void bldwork();
    void bldcat();
    void bldset();
    void lencalc();
    void chooseWorkout(); // the workout chooser's click: shows the workout named by IWORK
    // After the set editor changed a set: the shown workout, or the cells of the list being built or
    // edited, follow the sets as stored.
    void refresh();
    // The same, after any screen changed the library: without moving the keyboard.
    void followLibrary();
    // Puts the set chosen on the panel into the list (the set search uses this too).
    void selectSet();
    // The set search's pick: the set goes at the end of the list being built or edited, with the
    // panel's choosers on it. False, and nothing changed, when no workout is being built or edited here.
    bool takeSearchedSet(const QString& category, const QString& name);
    // The workout search's pick: shows the workout. False, and nothing changed, while a workout is
    // being built, edited or copied here.
    bool showSearchedWorkout(const QString& name);

    // The set editor this screen works with: hooks it up so that it rebuilds this screen's lists.
    void attachSetEditor(SetMain* setEditor);

    // What this screen asks of the screens around it; each may be left empty.
    std::function<SetMain*()> openSetEditor; // the open set editor, opened first when needed
    std::function<void()> openWorkoutSearch; // the workout search
    std::function<void()> openSetSearch;     // the set search, argument "WORKOUT"
    // The workout report over PWORK; preview first when asked. Left empty, nothing can print and
    // Print says so.
    std::function<library::PrintOutcome(const library::WorkoutPrint::Cursor& cursor, bool preview,
                                        int copies)>
        printWorkout;
    // The lanes of the scoreboard that run the workout, with their paces, for the printout's lane
    // columns. Left empty, no lane runs it.
    std::function<QList<library::WorkoutPrint::Lane>(const QString& workout)> lanesRunning;

    bool closeBoxEnabled() const { return !m_nameRefused; }
    QList<library::WorkoutRow> rows() const;
    // The workout on screen onto the clipboard as text (the form export-text writes).
    void copyAsText();
    // The cursor of the last printout, as the report received it.
    const library::WorkoutPrint::Cursor& lastPrint() const { return m_lastPrint; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode
    {
        Browse,
        BuildingName,
        BuildingSets,
        Editing,
        Copying,
        Printing
    };

    void buildControls();
    void showMode(Mode mode);
    void setBrowseButtonsEnabled(bool enabled);
    void showTotals(const QString& yards, const QString& time);
    void clearList();
    void putRow(const library::WorkoutRow& row);
    int lastRowId() const;
    void markRefused(QLineEdit* box, bool refused);
    void setNameRefused(bool refused);
    void rebuildChooser(const QString& choose);

    void workoutClicked(int index);
    // The chooser's click without the keyboard's move to Exit.
    void showChosenWorkout();
    bool nameCheck();
    void newWorkoutClicked();
    void editWorkoutClicked();
    void copyWorkoutClicked();
    void copyToConfirmed();
    void endCopy();
    void deleteWorkoutClicked();
    void printWorkoutClicked();
    void printClicked();
    void printDoneClicked();
    void reselect();
    void searchClicked();
    void addSetClicked();
    void deleteSetClicked();
    void acceptClicked();
    void cancelClicked();
    void backToBrowse(const QString& show);
    void panelAddSetClicked();
    void panelEditSetClicked();
    void followRename(const QString& oldName, const QString& newName);
    void showSetDetails(const QPoint& where);
    void exitClicked();
    bool refuseSave(library::WorkoutLibrary::SaveResult result);
    // The profile follows the list: one bar per set as the list holds them now.
    void showProfile();

    store::Session& m_session;
    library::EditingValues& m_values;
    core::Dialogs& m_dialogs;
    library::WorkoutLibrary m_library;
    QString m_graphics;
    Mode m_mode = Mode::Browse;
    bool m_nameRefused = false;
    bool m_checking = false;
    bool m_exited = false;
    bool m_filling = false;
    TableClaim* m_claim = nullptr;
    library::WorkoutPrint::Cursor m_lastPrint;

    QLabel* m_workoutLabel;
    QComboBox* m_workout;
    QLineEdit* m_name;
    QPushButton* m_newWorkout;
    QPushButton* m_editWorkout;
    QPushButton* m_copyWorkout;
    QPushButton* m_deleteWorkout;
    QPushButton* m_printWorkout;
    QPushButton* m_exit;
    QPushButton* m_search;
    QLabel* m_listLabel;
    QTreeWidget* m_list;
    QLabel* m_yardsLabel;
    QLineEdit* m_yards;
    QLabel* m_timeLabel;
    QLineEdit* m_time;
    QPushButton* m_addSet;
    QPushButton* m_deleteSet;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_acceptLabel;
    WorkoutSetPanel* m_panel;
    WorkoutPrintPanel* m_print;
    QLabel* m_copyToLabel;
    QLineEdit* m_copyTo;
    QListWidget* m_details;
    StrokeChart* m_profile;
};

} // namespace vornella::ui
