#pragma once

#include "run/LaneControl.h"
#include "run/LaneView.h"
#include "run/ScoreboardRun.h"
#include "ui/scoreboard/LaneRows.h"
#include "ui/scoreboard/RemotePanel.h"

#include <array>
#include <memory>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vornella::core {
class Dialogs;
struct SysSettings;
} // namespace vornella::core
namespace vornella::store {
class Session;
}
namespace vornella::board {
class Scoreboard;
}
namespace vornella::run {
class RunClock;
}
namespace vornella::boardsim {
class BoardPanel;
class VirtualBoardWindow;
} // namespace vornella::boardsim

namespace vornella::ui {

struct ProgramContext;
class RemotePanel;

// `runscbd`, the run-scoreboard screen ("RUN WORKOUTS ON SCOREBOARD", screen name RUNSCBD): one
// row of controls per lane line over the lane files built by the setup, driving the lane run
// engine with its 90 ms timer TMRCLOCK and turning the coach's clicks into the engine's lane events.
// Modal while it is open; it owns the board port and releases it when it closes.
class Runscbd : public QDialog, private run::LaneView, private ScreenLaneControl
{
    Q_OBJECT

public:
    // Without a clock the screen runs on the machine's monotonic clock.
    Runscbd(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
            core::Dialogs& dialogs, const run::RunClock* clock = nullptr, QWidget* parent = nullptr);
    ~Runscbd() override;

    // Opens the lanes and the board and starts the clock; false when the board did not open (the
    // user was told, and the screen is to be closed).
    bool start();

    // Opens the screen over the main window, modal and maximised, once an open time-of-day clock
    // has given up the board.
    static void open(ProgramContext& context);

    // Before start(): when the port turns out to be the virtual board, the screen shows the board
    // below the lane rows, and the board's own window stays closed until the coach asks for it.
    void showBoardInside(boardsim::VirtualBoardWindow* board);
    boardsim::BoardPanel* boardPanel() const { return m_board.panel(); }

    // One call of TMRCLOCK.
    void timerCall();

    run::LaneRunEngine& engine() { return m_run.engine(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    struct Lane
    {
        QFrame* row = nullptr;
        QPushButton* button = nullptr;
        QLineEdit* status = nullptr;
        QLineEdit* workout = nullptr;
        QLineEdit* pace = nullptr;
        QComboBox* sets = nullptr;
        QLineEdit* dist = nullptr;
        QLineEdit* stroke = nullptr;
        QLineEdit* on = nullptr;
        QLineEdit* time = nullptr;
        QLineEdit* setReps = nullptr;
        QLineEdit* intReps = nullptr;
        QComboBox* intervals = nullptr;
        QCheckBox* hold = nullptr;
    };

    // What picking an entry of a lane's set or interval list asks of the engine.
    using Pick = void (run::LaneRunEngine::*)(int lane, qint64 recno);

    static void openNow(ProgramContext& context);
    void build();
    // Shares the screen's width out among the columns, the same way for the headings and every lane.
    void releaseBoard();
    // Lane n's set or interval list: a picked entry hands its row to the engine.
    QComboBox* rowList(int n, const QString& name, const QString& toolTip, Pick pick);
    void fillSetList(int n);
    void showLane(int n);
    void enableLane(int n, bool rows);
    void onLeft(int n);
    void exitScreen();
    void finish(bool exitButton);

    void refreshLane(int lane) override;
    void moveIntervalList(int lane) override;
    void recolourStatus(int lane) override;

    // The remote's way in: the lane's own controls, clicked.
    QString screenCaption() const override { return windowTitle(); }
    const run::LaneRunEngine& engine() const override { return m_run.engine(); }
    int shownLanes() const override;
    bool laneLoaded(int lane) const override;
    bool setSendOff(int lane, long long seconds) override;
    LaneWidgets laneWidgets(int lane) const override;
    QPushButton* startAllButton() const override;

    std::unique_ptr<run::RunClock> m_ownClock;
    run::ScoreboardRun m_run;
    core::Dialogs& m_dialogs;
    std::array<Lane, 11> m_lanes{};
    QPushButton* m_start = nullptr;
    QCheckBox* m_stopAfterSet = nullptr;
    QPushButton* m_exit = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<LaneColumns> m_columns;
    QVBoxLayout* m_outer = nullptr;
    BoardInside m_board;
    QString m_mainDir;
    RemotePanel* m_remote = nullptr;
    bool m_finished = false;
    bool m_exitButton = false;
    bool m_refusing = false;
    int m_enterApplied = 0; // the lane whose ON box Enter has just applied
};

} // namespace vornella::ui
