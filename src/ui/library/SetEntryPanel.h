#pragma once

#include <QPlainTextEdit>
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

// `txtTYPE`, the set editor's Type box: intervals typed in swim notation ("8 x 50 FREE @ :45",
// ":30 REST", "PAUSE"). Enter hands over what it holds; a paste of several lines hands them over at
// once. One line tall, it grows to show a few lines while it holds more.
class NotationBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NotationBox(QWidget* parent);

    QString text() const { return toPlainText(); }

signals:
    void entered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void fitLines();
};

} // namespace vornella::ui
