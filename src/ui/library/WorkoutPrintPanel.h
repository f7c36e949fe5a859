#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vornella::library {
struct EditingValues;
}

namespace vornella::ui {

// `fraPRINT`, the workout editor's print panel: the workout's start time with AM/PM, the minutes
// between sets, the number of copies, PREVIEW, SEND-OFFS PER LANE, Print, Done and the print status.
// The choices are kept in the editing values (DISP_START, MOR_NT, BETWN, NUM_COPIES, P_PREVIEW,
// P_LANES), the status in SAY_STATUS; what Print prints is the editor's.
class WorkoutPrintPanel : public QWidget
{
    Q_OBJECT

public:
    WorkoutPrintPanel(library::EditingValues& values, QWidget* parent);

    // The choices as the editing values hold them.
    void load();
    // The start time (as the box shows it once formatted) and the other choices into the editing
    // values; false, with nothing else read, when the start time is no time of day.
    bool read();
    void showStatus(const QString& status);
    // Every printout asks for its start time again.
    void clearStartTime();

    void focusStartTime();
    void focusDone();

signals:
    void printClicked();
    void doneClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startTimeLeft();

    library::EditingValues& m_values;
    QLineEdit* m_startTime;
    QComboBox* m_ampm;
    QSpinBox* m_between;
    QSpinBox* m_copies;
    QCheckBox* m_preview;
    QCheckBox* m_lanes;
    QPushButton* m_printButton;
    QPushButton* m_printDone;
    QLineEdit* m_status;
};

} // namespace vornella::ui
