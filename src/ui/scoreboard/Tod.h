#pragma once

#include "run/TimeOfDayClock.h"

#include <functional>
#include <memory>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QLabel;

namespace vornella::run {
class RunClock;
}

namespace vornella::ui {

struct ProgramContext;

// `tod`, the time-of-day clock's window (known as TOD, caption "Time of Day"): the time shown in a
// box, the board line chosen from a list and, on a ZOR board, the column from a spinner; the clock
// itself puts the time on the board every second. Not modal: it stays open beside other work and
// owns the board port until it closes.
class Tod : public QWidget
{
    Q_OBJECT

public:
    // Without a clock the window shows the machine's time of day.
    Tod(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
        core::Dialogs& dialogs, const run::RunClock* clock = nullptr, QWidget* parent = nullptr);
    ~Tod() override;

    // Opens the clock on the board; false when the port did not open (the user was told, and the
    // window is to be closed).
    bool start();

    // Opens the window over the main window, or brings the open one forward.
    static void open(ProgramContext& context);
    // The window of the clock now running, or null.
    static Tod* current();

    // Every other board screen goes through here before it opens the port: an open clock is closed
    // as if its close box were pressed, and `then` runs a second later from the event loop (at once
    // without a clock). `then` is dropped if owner is gone by then, and while one screen waits so,
    // another asking is refused (nothing runs).
    static void freeBoard(QObject* owner, std::function<void()> then);

    // A board screen that stays open beside other work (the board test) holds the board for as
    // long as it is open: the clock is refused meanwhile, as it would take the port from under it.
    static void holdBoard(QWidget* screen);
    // The screen holding the board so while it is open, or null.
    static QWidget* boardHolder();

    run::TimeOfDayClock& clock() { return m_clock; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showSecond();
    void showLine();

    std::unique_ptr<run::RunClock> m_ownClock;
    run::TimeOfDayClock m_clock;
    QLineEdit* m_time = nullptr;
    QComboBox* m_lines = nullptr;
    QLabel* m_columnLabel = nullptr;
    QSpinBox* m_column = nullptr;
};

} // namespace vornella::ui
