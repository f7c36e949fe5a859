#pragma once

#include "library/WorkoutSearch.h"

#include <functional>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

// `w_search`, the workout search ("Workout Search", maximised): criteria for the workout name, a set
// name and the workout's yardage, the passes of library::WorkoutSearch into the result grid over
// WSRCH, and a double-click that shows the workout of a result row in the workout editor.
class WSearch : public QWidget
{
    Q_OBJECT

public:
    WSearch(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
            QWidget* parent = nullptr);
    ~WSearch() override;

    const library::WorkoutSearch::Cursor& results() const { return m_results; }

    // "Search": runs the passes of the criteria on screen, then empties them.
    void search();
    // The double-click on a result row.
    void pick(int row);

    // The workout editor shows the picked workout; false when it cannot now (a workout is being
    // built or edited there).
    std::function<bool(const QString& workout)> showWorkout;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::Session& m_session;
    core::Dialogs& m_dialogs;
    library::WorkoutSearch::Cursor m_results;

    QLineEdit* m_workout;
    QLineEdit* m_set;
    QLineEdit* m_yards;
    QPushButton* m_search;
    QPushButton* m_cancel;
    QTableWidget* m_grid;
    QLabel* m_instruction;
};

} // namespace vornella::ui
