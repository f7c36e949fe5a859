#pragma once

#include "run/EzWorkout.h"
#include "run/LaneControl.h"
#include "run/LaneView.h"
#include "ui/scoreboard/LaneRows.h"
#include "ui/scoreboard/RemotePanel.h"

#include <array>
#include <memory>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vornella::boardsim {
class BoardPanel;
class VirtualBoardWindow;
} // namespace vornella::boardsim

namespace vornella::ui {

struct ProgramContext;
class IntervalTyping;
class RemotePanel;

// `ezwork`, the EZ workout screen ("EZ WORKOUT", screen name RUNSCBD): one row of controls per lane
// line, each lane loaded on the spot with a set of the library or one interval typed in, and run on
// the lane engine with the 90 ms timer TMRCLOCK over the scratch lane tables. Not modal: the main
// menu stays usable while lanes run. It owns the board port while it is open and releases it when
// it closes; EXIT or the close box asks first while lanes are running.
class Ezwork : public QWidget, private run::LaneView, private ScreenLaneControl
{
    Q_OBJECT

public:
    // Without a clock the screen runs on the machine's monotonic clock.
    Ezwork(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
           core::Dialogs& dialogs, const run::RunClock* clock = nullptr, QWidget* parent = nullptr);
    ~Ezwork() override;

    // Empties the lanes, builds the category lists, opens the board and starts the clock; false
    // when the board did not open (the user was told, and the screen is to be closed).
    bool start();

    // Opens the screen over the main window, maximised, once an open time-of-day clock has given
    // up the board; chosen again, the open screen comes forward.
    static void open(ProgramContext& context);
    // The open screen, if any.
    static Ezwork* current();

    // Before start(): when the port is the virtual board, the board is shown below the lane rows.
    void showBoardInside(boardsim::VirtualBoardWindow* board);
    boardsim::BoardPanel* boardPanel() const { return m_board.panel(); }

    run::LaneRunEngine& engine() { return m_ez.engine(); }
    run::EzWorkout& workout() { return m_ez; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Lane
    {
        QFrame* row = nullptr;
        QPushButton* button = nullptr;
        QLineEdit* status = nullptr;
        QComboBox* categories = nullptr;
        QComboBox* sets = nullptr;
        QLineEdit* dist = nullptr;
        QLineEdit* stroke = nullptr;
        QLineEdit* on = nullptr;
        QLineEdit* time = nullptr;
        QCheckBox* hold = nullptr;
        QComboBox* intervals = nullptr;
        QLineEdit* setReps = nullptr;
        QLineEdit* intReps = nullptr;
        // A set or an interval is loaded: the lane's button, status, clock and hold box work.
        bool loaded = false;
    };

    static void openNow(ProgramContext& context);
    void build();
    void buildLane(int n, QWidget* rows);
    QComboBox* laneList(int n, const QString& name, const QString& toolTip);

    void chooseCategory(int n, int index);
    void chooseSet(int n, int index);
    void leaveDistance(int n);
    void leaveStroke(int n);
    void leaveRepetitions(int n);
    void leaveOnBox(int n);
    // One interval typed in swim notation loaded into the lane; why not, when it was not.
    QString typeInterval(int n, const QString& line);
    void clearLane(int n);
    void clearAll();
    // The category list shows no choice and the set list is emptied and disabled.
    static void forgetSetChoice(Lane& l);
    // A lane emptied: its controls as at opening, its category kept in the list but not chosen.
    void showCleared(int n);
    void showLane(int n);
    void enableLane(int n);

    // The row the lane's boxes show: the current one, or the interval a finished set ended on.
    run::LaneRow shownRow(int n) const;
    // The lane TYPE INTERVAL offers: the first with nothing loaded, else the first done; 0 for none.
    int firstFreeLane() const;
    // A shown lane is in the middle of its set: running, or waiting at a PAUSE.
    bool lanesRunning() const;
    void releaseBoard();
    void finish();

    void refreshLane(int lane) override;
    void moveIntervalList(int lane) override;
    void recolourStatus(int lane) override;

    // The remote's way in: the lane's own controls, clicked.
    QString screenCaption() const override { return windowTitle(); }
    const run::LaneRunEngine& engine() const override { return m_ez.engine(); }
    int shownLanes() const override;
    bool laneLoaded(int lane) const override;
    bool setSendOff(int lane, long long seconds) override;
    LaneWidgets laneWidgets(int lane) const override;
    QPushButton* startAllButton() const override;

    std::unique_ptr<run::RunClock> m_ownClock;
    run::EzWorkout m_ez;
    core::Dialogs& m_dialogs;
    std::array<Lane, run::LaneState::lanes + 1> m_lanes{};
    std::unique_ptr<LaneColumns> m_columns;
    QPushButton* m_start = nullptr;
    QPushButton* m_clearAll = nullptr;
    QPushButton* m_exit = nullptr;
    IntervalTyping* m_typing = nullptr;
    QTimer* m_timer = nullptr;
    QVBoxLayout* m_outer = nullptr;
    BoardInside m_board;
    QString m_mainDir;
    RemotePanel* m_remote = nullptr;
    bool m_finished = false;
};

} // namespace vornella::ui
