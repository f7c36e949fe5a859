#pragma once

#include "library/SetSearch.h"

#include <functional>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

// `s_search`, the set search ("Set Search", maximised): criteria for the set name, the distance, the
// stroke and the send-off time, the passes of library::SetSearch into the result grid over SSRCH,
// and a double-click that hands the set of a result row back to the screen that opened the search:
// the set editor (WHICH_FORM "SET") or the workout being built or edited ("WORKOUT").
class SSearch : public QWidget
{
    Q_OBJECT

public:
    SSearch(store::Session& session, core::Dialogs& dialogs, const QString& mainDir, const QString& whichForm,
            QWidget* parent = nullptr);
    ~SSearch() override;

    QString whichForm() const { return m_whichForm; }
    const library::SetSearch::Cursor& results() const { return m_results; }

    // "SEARCH": runs the passes of the criteria on screen, then empties them.
    void search();
    // The double-click on a result row.
    void pick(int row);

    // The caller takes the picked set (category, name); false when it cannot now (busy elsewhere).
    std::function<bool(const QString& category, const QString& name)> takeSet;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formatTime();

    store::Session& m_session;
    core::Dialogs& m_dialogs;
    QString m_whichForm;
    library::SetSearch::Cursor m_results;

    QLineEdit* m_name;
    QSpinBox* m_distance;
    QLineEdit* m_stroke;
    QLineEdit* m_time;
    QPushButton* m_search;
    QPushButton* m_exit;
    QTableWidget* m_grid;
    QLabel* m_instruction;
};

} // namespace vornella::ui
