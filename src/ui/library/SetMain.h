#pragma once

#include "library/IntervalRow.h"
#include "library/Report.h"
#include "library/SetLibrary.h"

#include <functional>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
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

class Rest;
class NotationBox;
class SetEntryPanel;
class SetPrintPanel;
class TableClaim;

// `set_main`, the set editor ("Set Information"): lists the categories and their sets, shows the
// chosen set's interval rows with its totals, and adds, edits, copies, deletes and prints sets. The
// rows come in through its entry panel and live in the interval list until DONE stores the set in
// one unit of work; printing goes through its print panel. The
// editing values are the program-wide ones handed in, so the workout editor and the searches can
// drive this screen through its public procedures.
class SetMain : public QWidget
{
    Q_OBJECT

public:
    SetMain(store::Session& session, library::EditingValues& values, core::Dialogs& dialogs,
            const QString& mainDir, QWidget* parent = nullptr);
    ~SetMain() override;

    // Builds the lists as the screen opens; on an empty library, says so and starts an add.
    void start();

    // The procedures other screens call.
    void catlstbld();
    void setlstbld();
    void chooseSet(); // the set chooser's click: shows ISET and enables the set buttons
    // Shows ICAT and ISET as chosen in the two choosers without rebuilding them.
    void refreshChoosers();
    void dispset();
    void lencalc();
    void addSet();  // "Add Set"
    void editSet(); // "Edit Set" of the set named by ICAT and ISET
    // The set search's pick: shows the set with its category's set list. False, and nothing changed,
    // while an add or an edit is under way here.
    bool showSearchedSet(const QString& category, const QString& name);

    // What this screen asks of the screens around it; each may be left empty.
    std::function<void()> openSearch;         // the set search, argument "SET"
    std::function<bool()> workoutEditorOpen;  // whether the workout editor is open
    std::function<void()> workoutEditorExit;  // its bldset and refresh, as this screen's Exit ends
    std::function<void()> workoutEditorAdded; // its bldcat, bldset and refresh after an add
    // A saved edit renamed a set and the stored workouts now name it by its new name.
    std::function<void(const QString& oldName, const QString& newName)> setRenamed;
    // The set report over the rows of the set on screen; preview first when asked. Left empty,
    // nothing can print and PRINT says so.
    std::function<library::PrintOutcome(const QString& category, const QString& name, int copies,
                                        bool preview)>
        printSet;

    bool closeBoxEnabled() const { return !m_nameRefused; }
    Rest* restDialog() const;
    QList<library::IntervalRow> rows() const;

    // The size to open at: with room for the entry panel and the set repeats of an add or an edit,
    // so that the window need not grow (and leave the desktop) when they come in.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showBrowse();
    void setBrowseButtonsShown(bool shown);
    void setSetButtonsEnabled(bool enabled);
    void rebuildSetChooser();
    void showSet(const QString& category, const QString& name);
    // Another screen changed the library: the lists and the set shown as the library now holds them.
    void followLibrary();
    void showTotals(const QString& yards, const QString& time);
    void clearList();
    QTreeWidgetItem* itemWithId(int id) const;
    void putRow(const library::IntervalRow& row);
    int nextRowId() const;
    void setNameRefused(bool refused);

    void categoryClicked(int index);
    void categoryBoxLeft();
    void editcat(const QString& oldCategory, const QString& newCategory);
    void rebuildCategoriesKeepingSet();
    void setClicked(int index);
    // The browse buttons act on the set this screen's choosers show.
    void takeChoosers();
    bool nameCheck();
    void enterClicked();
    // The Type box: its lines appended as rows, or what could not be read told under it.
    void typeEntered(const QString& text);
    void setTypeShown(bool shown);
    // The set on screen onto the clipboard in swim notation.
    void copyAsText();
    void pauseClicked();
    // A pause or rest row goes in without the entry panel's defaults being loaded again.
    void putPauseOrRest(const library::IntervalRow& row);
    void restClicked();
    void restAccepted();
    void intervalDone();
    void setDoneClicked();
    void setCancelClicked();
    void searchClicked();
    void cancelAdd();
    void rowDoubleClicked(QTreeWidgetItem* item);
    void addIntervalClicked();
    void deleteIntervalClicked();
    void doneEditClicked();
    void setRepeatsLeft();
    void deleteSetClicked();
    void copySetClicked();
    void copyToConfirmed();
    void endCopy(const QString& show);
    void printSetClicked();
    void printClicked();
    void printDoneClicked();
    void exitClicked();
    // Says why a save was refused; name is the name saved, ownName the stored name it replaces.
    bool refuseSave(library::SetLibrary::SaveResult result, const library::SetLibrary::Draft& draft);
    bool mayLeaveWork();
    bool busyElsewhere();

    store::Session& m_session;
    library::EditingValues& m_values;
    core::Dialogs& m_dialogs;
    library::SetLibrary m_library;
    QString m_graphics;
    QIcon m_upArrow;
    QIcon m_downArrow;
    QString m_editedCategory; // the stored category of the set being edited
    QString m_editedName;     // its stored name, whatever the shared values say meanwhile
    QString m_addCategory;    // the category and name of the set being added, from the moment
    QString m_addName;        // its name is accepted
    bool m_nameRefused = false;
    bool m_copying = false;
    bool m_exited = false;
    bool m_enteringCategory = false;
    QPointer<Rest> m_rest;
    TableClaim* m_claim = nullptr;

    QLabel* m_categoryLabel;
    QComboBox* m_category;
    QLineEdit* m_categoryBox;
    QLabel* m_setLabel;
    QComboBox* m_set;
    QLineEdit* m_setName;
    QPushButton* m_search;
    QLabel* m_typeLabel = nullptr;
    NotationBox* m_type = nullptr;
    QLabel* m_typeError = nullptr;
    QTreeWidget* m_list;
    QLabel* m_yardsLabel;
    QLineEdit* m_yards;
    QLabel* m_timeLabel;
    QLineEdit* m_time;
    QLabel* m_setRepLabel;
    QLineEdit* m_setRep;
    QLabel* m_timesLabel;
    QPushButton* m_addSet;
    QPushButton* m_editSet;
    QPushButton* m_deleteSet;
    QPushButton* m_copySet;
    QPushButton* m_printSet;
    QPushButton* m_exit;
    SetEntryPanel* m_entry;
    QLabel* m_spinnerLabel;
    QSpinBox* m_setRepSpinner;
    QPushButton* m_setDone;
    QPushButton* m_setCancel;
    QPushButton* m_addInterval;
    QPushButton* m_deleteInterval;
    QPushButton* m_doneEdit;
    QLabel* m_copyToLabel;
    QLineEdit* m_copyTo;
    QPushButton* m_copyOk;
    SetPrintPanel* m_print;
};

} // namespace vornella::ui
