#pragma once

#include "library/SetLibrary.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vornella::library {
struct EditingValues;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

// `fraSETS`, the workout editor's set-choosing panel: a category and a set of the library, the
// chosen set's rows, repeats and totals, and its Search, Add Set, Edit Set and Select buttons. It
// keeps ICAT, ISET and the chosen set's totals (TOTYRDS, DISP_TLTIME, CALC_TIME) in the editing
// values as the coach chooses; what the buttons do is the editor's.
class WorkoutSetPanel : public QWidget
{
    Q_OBJECT

public:
    WorkoutSetPanel(store::Session& session, library::EditingValues& values, QWidget* parent);

    // The categories, the first chosen, and its sets.
    void bldcat();
    // The sets of ICAT, the first chosen (a category the set editor has just made is listed first).
    void bldset();
    // The set the choosers show, as stored (none when no set is chosen); ICAT and ISET follow it.
    library::SetLibrary::StoredSet chosenSet();
    // Chooses a set of ICAT's list by name, as a click on it does; false when the list lacks it.
    bool chooseSet(const QString& name);
    // Both lists read again after another screen changed the library, keeping the category and the
    // set chosen while the library still holds them.
    void follow();
    // The library's distance unit, in the caption of the set's total.
    void showUnit(const QString& unit);
    QString category() const;
    QString setName() const;

    void focusCategory();

signals:
    void searchClicked();
    void addSetClicked();
    void editSetClicked();
    void selectClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void categoryClicked(int index);
    void setClicked(int index);
    // ICAT's sets listed, the one named keep chosen (the first when keep is empty or gone), and
    // shown with its totals.
    void listSets(const QString& keep);
    // The chosen set's rows and totals, from the read its caller has already made.
    void showSet(const library::SetLibrary::StoredSet& stored);

    library::EditingValues& m_values;
    library::SetLibrary m_sets;
    bool m_filling = false;
    QPushButton* m_searchSet;
    QPushButton* m_addSet;
    QPushButton* m_editSet;
    QComboBox* m_category;
    QComboBox* m_set;
    QLineEdit* m_setRepeats;
    QTableWidget* m_grid;
    QLineEdit* m_setYards;
    QLabel* m_setYardsLabel;
    QLineEdit* m_setTime;
    QPushButton* m_select;
};

} // namespace vornella::ui
