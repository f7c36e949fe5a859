#pragma once

#include "ui/shell/ProgramContext.h"

#include <array>
#include <functional>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vornella::ui {

// `system`, the system settings screen ("System preferences"): the scoreboard's make, the pool's
// lanes, the board's lines and widths, the numeric option and the COM port, each bound to its field
// of the SYSCOM settings record and written (under a record lock) as the control is left. Opening
// probes Com1 ... Com9. Exit, and the close box alike, write what is still pending, reload the
// settings with SYSINIT and close the screen. The screen also shows which device each port leads
// to and lets the coach choose the device of the scoreboard port, the virtual board among them.
class SystemScreen : public QWidget
{
    Q_OBJECT

public:
    SystemScreen(ProgramContext& context, QWidget* parent = nullptr);
    ~SystemScreen() override;

    static QStringList manufacturers();

    // Runs the probe again and shows its results on the port buttons.
    void probePorts();

signals:
    // Exit has reloaded the settings.
    void settingsReloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::Table& record();
    void write(const QList<QPair<QString, QVariant>>& values);
    void load();
    void manufacturerChosen(int index);
    // The manufacturer's field and code as chosen; empty while none is.
    QList<QPair<QString, QVariant>> manufacturerValue() const;
    void writeManufacturer();
    void numericClicked();
    // Each spinner with the field of the settings record it is bound to.
    QList<QPair<QSpinBox*, QString>> spinnerFields() const;
    // The spinner's value as typed, brought onto its grid of steps, with its field.
    QPair<QString, QVariant> spinnerValue(QSpinBox* spinner, const QString& field);
    void spinnerLeft(QSpinBox* spinner, const QString& field);
    void portChosen(int port);
    void deviceChosen();
    void showDevices();
    void exitScreen();

    ProgramContext& m_context;
    qint64 m_recno = 1;
    bool m_loading = false;
    bool m_exited = false;
    QComboBox* m_manufacturer;
    QSpinBox* m_lanes;
    QSpinBox* m_lines;
    QSpinBox* m_scrollChars;
    QSpinBox* m_fixedChars;
    QSpinBox* m_scrollLines;
    QCheckBox* m_numeric;
    QButtonGroup* m_ports;
    std::array<QRadioButton*, 10> m_portButtons{};
    std::array<QLabel*, 10> m_deviceLabels{};
    QComboBox* m_device;
    QPushButton* m_exit;
};

} // namespace vornella::ui
