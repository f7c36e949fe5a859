#pragma once

#include "run/BoardTest.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace vornella::ui {

struct ProgramContext;

// `scbdtest`, the scoreboard test's window (caption the board's name and " SCORE BOARD TEST"): the
// test's words, what every line of the board should show drawn in a fixed-pitch box, Continue and
// Exit. Not modal: the test's waits are timers, and the program's other windows go on working.
// Coming back to the window from another one repeats the loading step.
class Scbdtest : public QWidget
{
    Q_OBJECT

public:
    Scbdtest(core::SysSettings& settings, board::Scoreboard& board, QWidget* parent = nullptr);
    ~Scbdtest() override;

    // Opens the port and takes the loading step; false when the port did not open (the user was
    // told, and the window is to be closed).
    bool start();

    // Opens the window over the main window once an open time-of-day clock has given up the board,
    // or brings the open one forward.
    static void open(ProgramContext& context);

    run::BoardTest& test() { return m_test; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showTest();

    core::SysSettings& m_settings;
    run::BoardTest m_test;
    QLabel* m_words = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_left = false;
};

} // namespace vornella::ui
