#pragma once

#include "library/LibraryFunctions.h"

#include <functional>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

class LibraryRowsModel;
class TableClaim;

// `library`, the library functions ("Library Functions", maximised): every set and every workout
// in two lists of many selections, deleting them, moving sets to another category, the right-click
// displays of a set's rows or a workout's sets, and printing the selection or a whole library. The
// work itself is library::LibraryFunctions; leaving the screen packs SET and WORKOUT.
class Library : public QWidget
{
    Q_OBJECT

public:
    Library(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
            QWidget* parent = nullptr);
    ~Library() override;

    // Opens the tables and builds both lists.
    void start();

    // Prints a report once, through the preview window when asked; a failure comes back with its
    // reason.
    std::function<library::PrintOutcome(const library::Report& report, bool preview)> printReport;

    // The selected rows of each list, in list order.
    QList<library::LibraryFunctions::Set> selectedSets() const;
    QStringList selectedWorkouts() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSetList();
    void buildWorkoutList();
    // Both lists read again, the rows that were selected still selected: the library screens open
    // beside this one may have changed the library meanwhile.
    void refreshLists();
    void deleteSets();
    void deleteWorkouts();
    void openCategoryPanel();
    void categoryChosen(int index);
    void changeCategory();
    void closeCategoryPanel();
    void showDisplay(QTreeView* list, const QPoint& at);
    // Prints the reports one after another until one fails, which is said.
    void print(const QList<std::function<library::Report()>>& reports, bool preview);
    void exitClicked();

    store::Session& m_session;
    core::Dialogs& m_dialogs;
    library::LibraryFunctions m_library;
    QList<library::LibraryFunctions::Set> m_sets;
    QList<library::LibraryFunctions::Workout> m_workouts;
    bool m_packed = false;
    bool m_started = false;
    TableClaim* m_claim = nullptr;

    LibraryRowsModel* m_setRows;
    LibraryRowsModel* m_workoutRows;
    QTreeView* m_setList;
    QTreeView* m_workoutList;
    QCheckBox* m_setPreview;
    QCheckBox* m_workoutPreview;
    QWidget* m_categoryPanel;
    QComboBox* m_category;
    QLineEdit* m_newCategory;
    QString m_chosenCategory; // the last category chosen from the list since the panel opened
    QPushButton* m_categoryOk;
    QListWidget* m_display;
};

} // namespace vornella::ui
