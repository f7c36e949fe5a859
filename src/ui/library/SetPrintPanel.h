#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vornella::library {
struct EditingValues;
}

namespace vornella::ui {

// `fraPRINT`, the set editor's print panel: the number of copies, PREVIEW, PRINT, DONE and the print
// status. Copies and preview are kept in the editing values (NO_COPIES, P_PREVIEW) as they change,
// the status in SAY_STATUS; what PRINT prints is the editor's.
class SetPrintPanel : public QWidget
{
    Q_OBJECT

public:
    SetPrintPanel(library::EditingValues& values, QWidget* parent);

    // Copies and preview as the editing values hold them.
    void load();
    // Copies and preview into the editing values.
    void read();
    void showStatus(const QString& status);
    void focusCopies();

signals:
    void printClicked();
    void doneClicked();

private:
    library::EditingValues& m_values;
    QSpinBox* m_copies;
    QCheckBox* m_preview;
    QPushButton* m_printButton;
    QPushButton* m_printDone;
    QLineEdit* m_status;
};

} // namespace vornella::ui
