#pragma once

#include <functional>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace vornella::core {
struct SysSettings;
}
namespace vornella::board {
class Scoreboard;
}

namespace vornella::run {

// The scoreboard test without its window: the loading step (the ZOR board's panel labels after a
// three-second wait, the other boards cleared), Continue, and a character step every second (on a
// COL board two more seconds of waiting after each step). Every wait is a timer, so the program
// goes on answering meanwhile. The window draws preview() and text() and is told of every change.
class BoardTest : public QObject
{
public:
    enum class Stage
    {
        Closed,
        Loading,    // ZOR: waiting for the panel labels
        Verify,     // "VERIFY THAT THE SCOREBOARD LOOKS LIKE:" until Continue
        Sequencing, // a step every second
    };
    struct PreviewLine
    {
        int line;
        QString text;
    };

    static constexpr int loadingWait = 3000;
    static constexpr int stepInterval = 1000;
    static constexpr int colWait = 2000;

    BoardTest(core::SysSettings& settings, board::Scoreboard& board, QObject* parent = nullptr);
    ~BoardTest() override;

    // The caption: the board's name and " SCORE BOARD TEST".
    QString caption() const;
    // Opens the port; false when it did not open (the board told the user so).
    bool open();
    // The loading step, each time the window becomes active.
    void load();
    void continueTest();
    // Exit: the timers stop, the whole board is cleared and the port released.
    void exit();

    // The timers' own steps, public so that a test can take them without waiting.
    void finishLoading();
    void step();
    void finishColWait();

    Stage stage() const { return m_stage; }
    // The words drawn above the preview, one line each.
    QStringList text() const { return m_text; }
    const QList<PreviewLine>& preview() const { return m_preview; }
    int x() const { return m_x; }
    // True once the character has come round to its start again (one full pass).
    bool passComplete() const { return m_passes > 0; }
    // Told after every change of stage, text or preview.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    QTimer* loadingTimer() { return &m_loadingTimer; }
    QTimer* stepTimer() { return &m_stepTimer; }
    QTimer* colTimer() { return &m_colTimer; }

private:
    enum class Make
    {
        ZOR,
        KYR,
        COL,
        DAK,
        Unknown,
    };
    Make make() const;
    int firstX() const;
    QList<int> zorLines() const;
    int zorWidth(int line) const;
    bool zorHalves(int line) const;
    QString zorRow(int line, const QString& row) const;
    void previewLabels();
    void previewStep();
    void changed();

    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    QTimer m_loadingTimer;
    QTimer m_stepTimer;
    QTimer m_colTimer;
    std::function<void()> m_onChange;
    Stage m_stage = Stage::Closed;
    QStringList m_text;
    QList<PreviewLine> m_preview;
    int m_x = 48;
    int m_passes = 0;
    bool m_portOpen = false;
};

} // namespace vornella::run
