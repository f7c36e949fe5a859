/*
 * Sends the time of day to one line of the board once a second, starting at a chosen column.
 * open() reads the stored line and column, opens the port, lists the lines the board has and
 * starts the timer; each tick then runs second(). chooseLine() and setColumn() move the time,
 * clearing the line it stood on. close() stops the ticks, writes the place back to SYSCOM and
 * releases the port. m_open ties these together: second() and close() do nothing while it is
 * false.
 */
#include "TimeOfDayClock.h"

#include "board/BoardFields.h"
#include "board/Scoreboard.h"
#include "core/Dialogs.h"
#include "core/SysSettings.h"
#include "RunClock.h"
#include "store/Session.h"
#include "store/Table.h"

#include <algorithm>
#include <cmath>

namespace vornella::run {

namespace {

// Falls back to the first record when the configured one is missing or not visible. The table may
// still be at its end if it has no record to show, so callers test eof() before reading or
// writing.
store::Table& settingsRecord(store::Session& session, const core::SysSettings& settings)
{
    store::Table& syscom = session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    if (!syscom.go(settings.sys_com_rec) || !syscom.isVisible(syscom.recno()))
        syscom.goTop();
    return syscom;
}

// A stored number as the whole number it stands for; anything unreadable is 0.
int whole(double value)
{
    // The range is tested before rounding so that the result fits an int: 2.6 gives 3, while 1e9
    // or a NaN gives 0.
    return std::isfinite(value) && std::abs(value) < 1e6 ? int(std::lround(value)) : 0;
}

} // namespace

TimeOfDayClock::TimeOfDayClock(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                               core::Dialogs& dialogs, const RunClock& clock, QObject* parent)
    : QObject(parent), m_session(session), m_settings(settings), m_board(board), m_dialogs(dialogs),
      m_clock(clock)
{
    m_timer.setParent(this);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { second(); });
}

TimeOfDayClock::~TimeOfDayClock()
{
    if (m_open)
        close();
}

TimeOfDayClock::Opened TimeOfDayClock::open()
{
    m_currentTime = QString(8, QLatin1Char(' '));
    m_dispRow = QString(8, QLatin1Char(' '));
    store::Table& syscom = settingsRecord(m_session, m_settings);
    int storedRow = 0;
    int storedColumn = 0;
    if (!syscom.eof()) {
        storedRow = whole(syscom.number(QStringLiteral("TOD_ROW")));
        storedColumn = whole(syscom.number(QStringLiteral("TOD_COL")));
    }
    m_rowId = QString::number(storedRow);
    // The stored column counts from 0 and m_colId from 1: a stored 4 is column 5 here, and
    // writeBack() takes the one off again.
    m_colId = storedColumn + 1;
    m_dispRow = m_rowId == QLatin1String("0") ? QStringLiteral("Scroll") : QStringLiteral("lane") + m_rowId;

    // On failure m_open stays false and the timer is not started, so a later close() neither
    // clears the board nor writes anything back.
    if (!m_board.TIMRINIT())
        return Opened::PortFailed;
    m_open = true;

    m_lines.clear();
    if (m_settings.sys_scroll == 1)
        m_lines.append({QStringLiteral("Scroll"), QStringLiteral("0")});
    // Lane rows are padded to two characters, " 3" or "10", which is why rows are compared
    // trimmed.
    for (int i = 1; i <= m_settings.sys_fixed; ++i)
        m_lines.append({QStringLiteral("lane") + QString::number(i), QStringLiteral("%1").arg(i, 2)});
    if (!m_lines.isEmpty())
        m_columnTop = topFor(m_lines.last().row);

    Opened opened = Opened::Running;
    if (m_lines.isEmpty()) {
        m_rowId = QStringLiteral("0");
        m_dialogs.ask(
            {QStringLiteral("Your score board is setup incorrectly, please go to System and check settings"),
             QStringLiteral("Error in score board settings"), core::Dialogs::Icon::Stop,
             core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok});
        opened = Opened::NoLine;
    } else {
        // A stored line the board no longer has (the settings changed since) gives the first line.
        const int entry = m_settings.sys_scroll == 1 ? storedRow : storedRow - 1;
        chooseLine(entry >= 0 && entry < m_lines.size() ? entry : 0);
    }
    m_colId = std::clamp(m_colId, 1, m_columnTop);
    m_timer.start();
    return opened;
}

int TimeOfDayClock::chosenEntry() const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).row.trimmed() == m_rowId.trimmed())
            return i;
    return -1;
}

int TimeOfDayClock::topFor(const QString& row) const
{
    const int characters =
        row.trimmed() == QLatin1String("0") ? m_settings.no_ch_scroll : m_settings.no_ch_lane;
    // The time takes eight characters, so the last starting column is the width less 7: on a line
    // of 12 it is 5, filling columns 5 to 12. A line narrower than eight still gives column 1.
    return std::max(1, characters - 7);
}

void TimeOfDayClock::chooseLine(int entry)
{
    if (entry < 0 || entry >= m_lines.size())
        return;
    // The old line is cleared before the row changes, or the last time sent would stay on it.
    m_board.SBCLR(row());
    m_rowId = m_lines.at(entry).row;
    m_dispRow = m_lines.at(entry).shown;
    m_columnTop = topFor(m_rowId);
    // A column the chosen line cannot hold becomes the last one it can.
    m_colId = std::min(m_colId, m_columnTop);
}

bool TimeOfDayClock::columnShown() const
{
    return m_settings.sys_sbmfg.trimmed() == QLatin1String("ZOR");
}

bool TimeOfDayClock::columnEnabled() const
{
    return columnShown() && !m_settings.mess_num;
}

int TimeOfDayClock::setColumn(int column)
{
    // The column is held within the line and the kept value returned, so the caller can show what
    // was really taken. The line is cleared only on a real change, to remove characters left at
    // the old place.
    const int kept = std::clamp(column, 1, m_columnTop);
    if (kept != m_colId) {
        m_colId = kept;
        m_board.SBCLR(row());
    }
    return m_colId;
}

void TimeOfDayClock::second()
{
    if (!m_open)
        return;
    // One reading serves both the screen text and the board, so the two cannot differ by a second.
    const QTime time = m_clock.timeOfDay();
    m_currentTime =
        QString::fromLatin1(columnShown() && m_settings.mess_num ? board::BoardFields::numericClockOfDay(time)
                                                                 : board::BoardFields::clockOfDay(time));
    m_board.send(m_board.protocol().timeOfDay(m_settings, row(), m_colId, time));
    if (m_onSecond)
        m_onSecond();
}

void TimeOfDayClock::close()
{
    if (!m_open)
        return;
    // Cleared first, so that a tick or a second close() arriving during the steps below does
    // nothing.
    m_open = false;
    m_board.SBCLR(board::Scoreboard::wholeBoard);
    m_timer.stop();
    writeBack();
    if (m_board.timer_ok())
        m_board.close_port();
}

void TimeOfDayClock::writeBack()
{
    store::Table& syscom = settingsRecord(m_session, m_settings);
    if (syscom.eof())
        return;
    const double row = double(this->row());
    const double column = double(m_colId - 1);
    // An unchanged place is not written, which spares the record lock and the unit of work.
    if (syscom.number(QStringLiteral("TOD_ROW")) == row && syscom.number(QStringLiteral("TOD_COL")) == column)
        return;
    m_session.RL();
    // Row and column are saved together. Inside a caller's unit of work, committing or rolling
    // back is left to that caller; otherwise this method opens and ends its own.
    const bool ownUnit = !m_session.inWork();
    try {
        if (ownUnit)
            m_session.beginWork();
        syscom.replace(QStringLiteral("TOD_ROW"), row);
        syscom.replace(QStringLiteral("TOD_COL"), column);
        if (ownUnit)
            m_session.commitWork();
    } catch (...) {
        if (ownUnit)
            m_session.rollbackWork();
        m_session.unlockRecord();
        throw;
    }
    m_session.unlockRecord();
}

} // namespace vornella::run
