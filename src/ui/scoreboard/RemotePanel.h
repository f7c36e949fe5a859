#pragma once

#include "remote/RemoteServer.h"
#include "run/LaneControl.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vornella::core {
class Dialogs;
}

namespace vornella::ui {

// The REMOTE button of a lane screen (`cmdREMOTE`) and what it shows: pressed, the remote starts on
// the port of VORNELLA.INI and the panel beside it (`fraREMOTE`) shows the address to open, its QR
// code, the pairing code and whether pairing is locked; pressed again, the remote stops and every
// paired phone is shut out. Off when the screen opens; the screen's closing stops it. A port that
// cannot be had is told and the lanes run on.
class RemotePanel : public QWidget
{
    Q_OBJECT

public:
    RemotePanel(run::LaneControl& control, QString mainDir, core::Dialogs& dialogs, QWidget* parent);

    // The button goes where the screen puts its buttons; the panel shows only while the remote runs.
    QPushButton* button() const { return m_button; }
    remote::RemoteServer& server() { return m_server; }

private:
    void toggle(bool on);
    void showState();

    run::LaneControl& m_control;
    QString m_mainDir;
    core::Dialogs& m_dialogs;
    remote::RemoteServer m_server;
    QPushButton* m_button = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_url = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_lock = nullptr;
    QString m_qrFor;
};

// A lane's set or interval list as a lane screen offers it to the remote, and a pick from it made as
// the coach makes it from the open list.
run::LaneControl::Choices listChoices(const QComboBox* list);
bool pickFromList(QComboBox* list, int index);

// The remote's actions as clicks on a lane screen's own controls, for the run screen and the EZ
// workout alike: the screen names each lane's button, hold box and lists, and its START ALL button.
class ScreenLaneControl : public run::LaneControl
{
protected:
    struct LaneWidgets
    {
        QPushButton* button = nullptr;
        QCheckBox* hold = nullptr;
        QComboBox* sets = nullptr;
        QComboBox* intervals = nullptr;
    };
    // Lane n's controls; asked only for shown lanes.
    virtual LaneWidgets laneWidgets(int lane) const = 0;
    virtual QPushButton* startAllButton() const = 0;

    void pressLaneButton(int lane) override;
    void pressStartAll() override;
    void setHold(int lane, bool hold) override;
    Choices setChoices(int lane) const override;
    Choices intervalChoices(int lane) const override;
    bool pickSetEntry(int lane, int index) override;
    bool pickIntervalEntry(int lane, int index) override;

private:
    bool shown(int lane) const { return lane >= 1 && lane <= shownLanes(); }
};

} // namespace vornella::ui
