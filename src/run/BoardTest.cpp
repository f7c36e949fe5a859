/*
 * Takes the scoreboard through its test as a state machine: open() gets the port, load() prepares
 * the board, continueTest() starts the characters, and step() and finishColWait() then alternate
 * by one-shot timers until exit(). The make, read from the settings at each use, selects the
 * character range, the waits and the preview. m_text and m_preview hold what the operator is to
 * see, and changed() announces each update.
 */
#include "BoardTest.h"

#include "board/BoardFields.h"
#include "board/ColBoardProtocol.h"
#include "board/Scoreboard.h"
#include "core/SysSettings.h"

#include <algorithm>

namespace vornella::run {

namespace {

const QString verifyText = QStringLiteral("VERIFY THAT THE SCOREBOARD LOOKS LIKE:");
const QString pressContinue = QStringLiteral(" PRESS CONTINUE");
const QString loadingText = QStringLiteral("LOADING THE TEST");
const QString sequencingText = QStringLiteral("SEQUENCING BOARD THROUGH ALL VALID CHARACTERS");

void single(QTimer& timer, int interval)
{
    // A coarse timer may fire up to a twentieth early; the test's waits keep their length.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.setInterval(interval);
}

} // namespace

BoardTest::BoardTest(core::SysSettings& settings, board::Scoreboard& board, QObject* parent)
    : QObject(parent), m_settings(settings), m_board(board)
{
    for (QTimer* t : {&m_loadingTimer, &m_stepTimer, &m_colTimer})
        t->setParent(this);
    single(m_loadingTimer, loadingWait);
    single(m_stepTimer, stepInterval);
    single(m_colTimer, colWait);
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] { finishLoading(); });
    connect(&m_stepTimer, &QTimer::timeout, this, [this] { step(); });
    connect(&m_colTimer, &QTimer::timeout, this, [this] { finishColWait(); });
}

BoardTest::~BoardTest()
{
    if (m_stage != Stage::Closed)
        exit();
}

// Any other code gives Unknown, for which the test still runs on the screen but sends no
// characters to the board.
BoardTest::Make BoardTest::make() const
{
    const QString code = m_settings.sys_sbmfg.trimmed();
    if (code == QLatin1String("ZOR"))
        return Make::ZOR;
    if (code == QLatin1String("KYR"))
        return Make::KYR;
    if (code == QLatin1String("COL"))
        return Make::COL;
    if (code == QLatin1String("DAK"))
        return Make::DAK;
    return Make::Unknown;
}

QString BoardTest::caption() const
{
    switch (make()) {
    case Make::ZOR:
        return QStringLiteral("ZOR SCORE BOARD TEST");
    case Make::KYR:
        return QStringLiteral("KYROTEC SCORE BOARD TEST");
    case Make::COL:
        return QStringLiteral("COLORADO SCORE BOARD TEST");
    case Make::DAK:
        return QStringLiteral("DAKTRONICS SCORE BOARD TEST");
    case Make::Unknown:
        break;
    }
    return QStringLiteral("??? SCORE BOARD TEST");
}

// Only takes the port; the texts and the board's first picture come from load(). On failure the
// stage stays as it was.
bool BoardTest::open()
{
    if (!m_board.TIMRINIT())
        return false;
    m_portOpen = true;
    m_stage = Stage::Verify;
    return true;
}

// Character codes: 32 is the space, 48 the digit 0.
int BoardTest::firstX() const
{
    return make() == Make::ZOR && !m_settings.mess_num ? 32 : 48;
}

// Also restarts a test in progress: the timers stop, and passes and character begin anew. ZOR
// waits in Loading until finishLoading() sends the panel labels; the other makes can be verified
// at once.
void BoardTest::load()
{
    if (m_stage == Stage::Closed)
        return;
    m_loadingTimer.stop();
    m_stepTimer.stop();
    m_colTimer.stop();
    m_preview.clear();
    m_passes = 0;
    m_x = firstX();
    switch (make()) {
    case Make::ZOR:
        m_stage = Stage::Loading;
        m_text = {loadingText};
        m_board.send(m_board.protocol().testStart(m_settings));
        m_loadingTimer.start();
        changed();
        return;
    case Make::KYR:
    case Make::COL:
    case Make::DAK:
        m_board.SBCLR(board::Scoreboard::wholeBoard);
        break;
    case Make::Unknown:
        break;
    }
    m_stage = Stage::Verify;
    m_text = {verifyText, pressContinue};
    changed();
}

void BoardTest::finishLoading()
{
    if (m_stage != Stage::Loading)
        return;
    m_board.send(m_board.protocol().testPanelLabels(m_settings));
    previewLabels();
    m_x = firstX();
    m_stage = Stage::Verify;
    m_text = {verifyText, pressContinue};
    changed();
}

void BoardTest::continueTest()
{
    if (m_stage != Stage::Verify)
        return;
    m_preview.clear();
    m_stage = Stage::Sequencing;
    m_text = {sequencingText};
    m_stepTimer.start();
    changed();
}

// Sends and previews the same m_x; only finishColWait() advances it, so board and screen agree
// during the wait.
void BoardTest::step()
{
    if (m_stage != Stage::Sequencing || m_colTimer.isActive())
        return;
    m_stepTimer.stop();
    if (make() != Make::Unknown)
        m_board.send(m_board.protocol().testCharacterStep(m_settings, m_x));
    previewStep();
    changed();
    if (make() == Make::COL) {
        // The COL board takes its time over a step: the next character comes after two more seconds.
        m_colTimer.start();
        return;
    }
    finishColWait();
}

void BoardTest::finishColWait()
{
    if (m_stage != Stage::Sequencing)
        return;
    m_colTimer.stop();
    const int start = firstX();
    switch (make()) {
    case Make::ZOR:
        // With mess_num set the codes run from 48 to 57, the digits: 57 + 1 reaches 58 and returns
        // to 48. Without it they run from 32 to 126.
        m_x = m_x + 1 >= (m_settings.mess_num ? 58 : 127) ? start : m_x + 1;
        break;
    case Make::COL:
        m_x = m_x + 1 >= 58 ? 48 : m_x + 1;
        break;
    case Make::KYR:
    case Make::DAK:
    case Make::Unknown:
        // Tests the value before the increment: 56 still goes on to 57, and 57 returns to 48, so
        // these makes show the digits too.
        m_x = m_x > 56 ? 48 : m_x + 1;
        break;
    }
    // Back at the first character, one full pass is done.
    if (m_x == start)
        ++m_passes;
    m_stepTimer.start();
}

// The stage is set first, so a second call returns at once. The board is cleared before the port
// closes, because the clearing has to go out through it.
void BoardTest::exit()
{
    if (m_stage == Stage::Closed)
        return;
    m_loadingTimer.stop();
    m_stepTimer.stop();
    m_colTimer.stop();
    m_stage = Stage::Closed;
    m_board.SBCLR(board::Scoreboard::wholeBoard);
    if (m_portOpen && m_board.timer_ok())
        m_board.close_port();
    m_portOpen = false;
    changed();
}

QList<int> BoardTest::zorLines() const
{
    QList<int> lines;
    for (int k = m_settings.sys_scroll > 0 ? 0 : 1; k <= m_settings.sys_fixed; ++k)
        lines.append(k);
    return lines;
}

int BoardTest::zorWidth(int line) const
{
    return std::max(0, line == 0 ? m_settings.no_ch_scroll : m_settings.no_ch_lane);
}

bool BoardTest::zorHalves(int line) const
{
    return line > 0 && m_settings.sys_scroll > 0 && m_settings.no_ch_scroll > m_settings.no_ch_lane;
}

QString BoardTest::zorRow(int line, const QString& row) const
{
    // A fixed line under a longer scroll line is drawn in two halves, four columns apart, so that
    // its panels stand under the scroll line's.
    if (!zorHalves(line))
        return row;
    // An odd width gives its extra column to the right half: 9 splits into 4 and 5.
    const int half = int(row.size()) / 2;
    return row.left(half) + QString(4, QLatin1Char(' ')) + row.mid(half);
}

void BoardTest::previewLabels()
{
    m_preview.clear();
    if (make() != Make::ZOR)
        return;
    for (int k : zorLines()) {
        const int width = zorWidth(k);
        QString row(width, QLatin1Char(' '));
        for (int j = 0; j < width / 4; ++j) {
            const QString label = m_settings.mess_num ? QStringLiteral("  ") + QChar(48 + k) + QChar(48 + j)
                                                      : QString::fromLatin1(board::BoardFields::number(k, 2) +
                                                                            board::BoardFields::number(j, 2));
            row.replace(4 * j, 4, label);
        }
        m_preview.append({k, zorRow(k, row)});
    }
}

void BoardTest::previewStep()
{
    m_preview.clear();
    const QChar c(m_x);
    const QString one(1, c), two(2, c), three(3, c);
    switch (make()) {
    case Make::ZOR:
        for (int k : zorLines())
            m_preview.append({k, zorRow(k, QString(zorWidth(k), c))});
        return;
    case Make::KYR:
        for (int k = 1; k <= std::min(m_settings.sb, 12); ++k)
            m_preview.append({k, two + QStringLiteral("    ") + two + ' ' + two + ':' + two + '.' + two});
        return;
    case Make::DAK:
        // The field mark between the lane and the rest shows as a space.
        for (int k = 1; k <= std::min(m_settings.sb, 12); ++k)
            m_preview.append({k, two + ' ' + two + ' ' + two + ':' + two + '.' + three + 'S'});
        return;
    case Make::COL: {
        // Spreads the packed content into columns: for the digit 7, "7.777:77.77" becomes "7. 77
        // 7:77.77".
        auto spaced = [](const QString& content) {
            return content.left(2) + ' ' + content.mid(2, 2) + QStringLiteral("  ") + content.mid(4);
        };
        for (int k = 1; k <= std::min(m_settings.sb, 12); ++k)
            m_preview.append({k, spaced(one + '.' + two + one + ':' + two + '.' + two)});
        // With more lines than lanes, one extra panel row follows the lane rows.
        if (m_settings.sb > m_settings.imaxlane)
            m_preview.append({board::ColBoardProtocol::extraPanelLine,
                              spaced(one + ' ' + two + QStringLiteral("   ") + one + ' ' + two)});
        return;
    }
    case Make::Unknown:
        return;
    }
}

void BoardTest::changed()
{
    if (m_onChange)
        m_onChange();
}

} // namespace vornella::run
