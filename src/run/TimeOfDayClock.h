#pragma once

#include <functional>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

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

// The time-of-day clock without its window (TOD): the chosen line and column, read from and written
// back to the settings record, and once a second the time of day on that line of the board. The
// window shows current_time(), offers lines() and the column range, and hands the coach's choices
// to chooseLine() and setColumn(); a terminal program uses it as it stands.
class TimeOfDayClock : public QObject
{
public:
    struct Line
    {
        QString shown; // "Scroll", or "lane" and the number
        QString row;   // "0", or the number right-aligned in 2 characters
    };
    enum class Opened
    {
        Running,
        NoLine,     // told "Your score board is setup incorrectly ..."; the time goes to line 0
        PortFailed, // told so by the board; the window closes
    };

    TimeOfDayClock(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                   core::Dialogs& dialogs, const RunClock& clock, QObject* parent = nullptr);
    ~TimeOfDayClock() override;

    // Reads the stored line and column, opens the board and starts the one-second timer.
    Opened open();
    // Clears the board, stops the timer, writes the line and column back and releases the board.
    void close();
    bool isOpen() const { return m_open; }

    // One second: the time text, then its frame on the chosen line.
    void second();
    // Told after every second (a terminal prints a line).
    void setOnSecond(std::function<void()> onSecond) { m_onSecond = std::move(onSecond); }
    QTimer* timer() { return &m_timer; }

    QString current_time() const { return m_currentTime; }
    // The window's caption: the time while minimised.
    QString caption(bool minimised) const
    {
        return minimised ? m_currentTime : QStringLiteral("Time of Day");
    }

    const QList<Line>& lines() const { return m_lines; }
    // The entry of lines() in use, -1 when none is.
    int chosenEntry() const;
    void chooseLine(int entry);
    QString row_id() const { return m_rowId; }
    QString disp_row() const { return m_dispRow; }
    int row() const { return m_rowId.trimmed().toInt(); }

    // The column spinner: shown on a ZOR board only, disabled on a numeric one.
    bool columnShown() const;
    bool columnEnabled() const;
    int columnTop() const { return m_columnTop; }
    int col_id() const { return m_colId; }
    // A value typed or spun: kept within 1 ... columnTop(); returns the column now in use.
    int setColumn(int column);

private:
    int topFor(const QString& row) const;
    void writeBack();

    store::Session& m_session;
    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    core::Dialogs& m_dialogs;
    const RunClock& m_clock;
    QTimer m_timer;
    std::function<void()> m_onSecond;
    QList<Line> m_lines;
    QString m_currentTime = QString(8, QLatin1Char(' '));
    QString m_rowId = QStringLiteral("0");
    QString m_dispRow = QString(8, QLatin1Char(' '));
    int m_colId = 1;
    int m_columnTop = 1;
    bool m_open = false;
};

} // namespace vornella::run
