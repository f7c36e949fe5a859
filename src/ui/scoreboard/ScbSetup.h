#pragma once

#include "run/ScoreboardSetup.h"

#include <array>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vornella::ui {

struct ProgramContext;

// `scb_setup`, the scoreboard setup ("SET UP WORKOUTS ON SCOREBOARD"): a box per lane line for the
// workout that lane runs, typed or chosen from the workout list, and beside it the lane's pace
// (PACEn), its total time (TOTALn), and, with the practice's start (PRACSTART) and end (PRACEND),
// when it ends (ENDSn), with FIT (cmdFitn) for a lane that runs over. OK builds the lane files and
// closes; RUN SCOREBOARD builds them and goes on to the run screen; CLEAR ALL empties every lane at
// once. Closing the window any other way writes nothing.
class ScbSetup : public QWidget
{
    Q_OBJECT

public:
    ScbSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs,
             QWidget* parent = nullptr);
    ~ScbSetup() override;

    // Opens the lane files and the library and fills the boxes and the list.
    void start();
    // Shows every lane, its pace and timing and the practice's times as the setup holds them.
    void showLanes();

    // Opens the screen over the main window; RUN SCOREBOARD then opens the run screen.
    static void open(ProgramContext& context);

    run::ScoreboardSetup& setup() { return m_setup; }

signals:
    // RUN SCOREBOARD built the lane files and closed the screen.
    void runScoreboard();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PracticeTime
    {
        QLineEdit* box = nullptr;
        QComboBox* mark = nullptr;
    };

    void laneLeft(int n);
    void workoutChosen(int index);
    void paceLeft(int n);
    // The practice's start or end box was left, or its mark chosen: false when it was refused.
    bool practiceLeft(const PracticeTime& time);
    void showPractice();
    void fitClicked(int n);
    // Shows the lane's total, its end and whether it runs over.
    void showTiming(int n);
    void showTimings();
    void clearAll();
    void finish(bool build, bool runFollows);

    run::ScoreboardSetup m_setup;
    core::Dialogs& m_dialogs;
    std::array<QLineEdit*, 11> m_boxes{};
    std::array<QLabel*, 11> m_labels{};
    std::array<QLineEdit*, 11> m_paces{};
    std::array<QLineEdit*, 11> m_totals{};
    std::array<QLineEdit*, 11> m_ends{};
    std::array<QPushButton*, 11> m_fits{};
    PracticeTime m_start;
    PracticeTime m_end;
    QLabel* m_paceHint = nullptr;
    QComboBox* m_workouts = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_clearAll = nullptr;
    QPushButton* m_run = nullptr;
    bool m_open = false;
    bool m_checking = false;
};

} // namespace vornella::ui
