#pragma once

#include "exchange/LibraryExport.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

class DisplayList;
struct ProgramContext;

// `export` ("EXPORT", maximised): the library's sets and workouts in two lists to choose from (a
// workout chosen brings its sets along), the export file, and the export itself through
// exchange::LibraryExport. The library is only read.
class Export : public QWidget
{
    Q_OBJECT

public:
    Export(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
           QWidget* parent = nullptr);
    ~Export() override;

    static void open(ProgramContext& context);

    // "EXPORT".
    void exportNow();
    // "Browse".
    void browse();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void selectSetsOfWorkouts();
    void toggleWorkouts();
    void toggleSets();
    void showSetContents(int row, QPoint at);
    void showWorkoutContents(int row, QPoint at);

    store::Session& m_session;
    core::Dialogs& m_dialogs;
    exchange::LibraryExport m_export;
    QList<exchange::LibraryExport::SetEntry> m_sets;
    QList<exchange::LibraryExport::WorkoutEntry> m_workouts;

    QTreeWidget* m_setList;
    QTreeWidget* m_workoutList;
    QPushButton* m_workoutSelect;
    QPushButton* m_setSelect;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QPushButton* m_exportButton;
    QPushButton* m_exit;
    DisplayList* m_display;
};

} // namespace vornella::ui
