#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vornella::library {
struct EditingValues;
struct IntervalRow;
} // namespace vornella::library

namespace vornella::ui {

// `fraENTRY`, the set editor's entry panel: the boxes of one interval row (repeats, distance, stroke,
// on-time, count direction) with its ENTER, INSERT PAUSE and INSERT REST buttons. It moves the row
// between its boxes and the editing values (IINTREP, IDIST, ISTROKE, ITIME, ISEC); what a row does
// to the set is the editor's.
class SetEntryPanel : public QWidget
{
    Q_OBJECT

public:
    SetEntryPanel(library::EditingValues& values, QWidget* parent);

    // Shows or hides the panel and its count direction together.
    void showEntry();
    void hideEntry();

    // The entry defaults, into the values and the boxes.
    void loadDefaults();
    // An interval row of the list, into the values and the boxes, to be changed.
    void showRow(const library::IntervalRow& row);
    // The boxes into the values, the typed time as the list shows it.
    void read();
    bool countDown() const;

    void focusRepeats();
    QLineEdit* strokeBox() const { return m_stroke; }

signals:
    void enterClicked();
    void pauseClicked();
    void restClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues();
    void timeEntered();

    library::EditingValues& m_values;
    QSpinBox* m_intRep;
    QSpinBox* m_dist;
    QLineEdit* m_stroke;
    QLineEdit* m_onTime;
    QGroupBox* m_countDir;
    QRadioButton* m_countUp;
    QRadioButton* m_countDown;
    QPushButton* m_enter;
    QPushButton* m_pause;
    QPushButton* m_insertRest;
};

} // namespace vornella::ui
