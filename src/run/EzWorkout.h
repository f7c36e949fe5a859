#pragma once

#include "LaneRunEngine.h"
#include "TrainingLogRecorder.h"

#include <array>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringView>

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::run {

// What the EZ workout screen does without its window. Each lane runs on its own scratch table
// LNSETn (never the setup's lane files, never the library), loaded on the spot with a set of the
// library or one interval typed in, on the one lane engine under RunRules::ezWorkout(). The screen
// (or the terminal program) drives engine() with its 90 ms calls and hands the coach's choices to
// the methods below.
class EzWorkout
{
public:
    enum class Opened
    {
        Running,
        PortFailed, // the board did not open: told so; the screen closes
    };
    // One entry of a category or set list: the text and the record number of its first SET row.
    struct Entry
    {
        QString text;
        qint64 recno = 0;
    };
    // An interval typed in by hand, as read from the row's boxes.
    struct Interval
    {
        long long reps = 0;
        long long distance = 0;
        QString stroke;
        long long seconds = 0;
        bool countsUp = false;
    };

    EzWorkout(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
              core::Dialogs& dialogs, const RunClock& clock);

    // Every lane table emptied to one blank record, the category list built once, the board opened
    // and cleared. Nothing runs until the coach loads and starts a lane.
    Opened open();
    // Clears the board, releases the port and closes the lane tables.
    void close();
    bool isOpen() const { return m_open; }

    LaneRunEngine& engine() { return m_engine; }
    const LaneRunEngine& engine() const { return m_engine; }
    // What records the lanes into the training log while the screen is open; none when recording
    // is off or the screen is closed.
    TrainingLogRecorder* recorder() const { return m_recorder.get(); }
    int work_lines() const { return m_engine.lane_state.work_lines; }
    store::Table* laneTable(int lane) const;
    // LN_SET: the lane's chosen category (0) and set (1).
    QString LN_SET(int lane, int column) const;

    const QList<Entry>& categories() const { return m_categories; }
    // The set list of a category (the lane's category is remembered; the set it runs stays).
    QList<Entry> chooseCategory(int lane, const QString& category);
    // Loads the set into the lane, stopped at its first interval. False when the set has no rows.
    bool chooseSet(int lane, const QString& setName);

    // The boxes of an ad-hoc interval, each written into the lane table's current record when left
    // (on a finished set, the interval it ended on). A value that does not fit (letters, too large)
    // is refused with a message and changes nothing.
    bool setDistance(int lane, const QString& text);
    bool setStroke(int lane, const QString& text);
    bool setRepetitions(int lane, const QString& text);
    // The ON box left: asks the count direction, stores the time in the first record and loads the
    // lane from its first record.
    bool leaveOnBox(int lane, const QString& text);
    // The ON box left with a time from another client of the lanes (the remote): as leaveOnBox, but
    // the count direction stays as the current record has it, for no one at the screen is asked.
    bool retimeLane(int lane, long long seconds);
    // The whole ad-hoc interval at once (a line typed in swim notation): every value checked first;
    // nothing is loaded unless all of them fit.
    bool loadInterval(int lane, const Interval& interval);
    // One line of swim notation that makes one interval ("8 x 50 FREE @ :45", "REST :30 DOWN"),
    // counting up unless it says DOWN; nothing, with the reason ("column 9: ..."), when it cannot.
    static std::optional<Interval> readInterval(QStringView text, QString* why = nullptr);

    // An interval of the lane's list picked: loaded with its full repetitions; a finished lane
    // waits for its lane button.
    void chooseInterval(int lane, qint64 recno);
    // Clear lane (after the coach's Yes): the lane emptied to one blank record and its board line
    // blanked. Clear all: every shown lane, then the whole board.
    bool clearLane(int lane);
    bool clearAll();

    static QString laneTableName(int lane); // "LNSET1"
    static int laneArea(int lane);          // 10 + lane

private:
    bool valid(int lane) const { return lane >= 1 && lane <= LaneState::lanes; }
    // The lane table at the record the row's boxes show (a finished set's last interval), or none.
    store::Table* currentRecord(int lane);
    bool refuse(const QString& text);
    void emptyLane(int lane);
    void clearLaneState(int lane);
    void loadFromFirstRecord(int lane);
    // The count direction into the current record and the time into the first; the lane loaded.
    void storeOnBox(int lane, long long seconds, bool countsUp);

    store::Session& m_session;
    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    core::Dialogs& m_dialogs;
    LaneRunEngine m_engine;
    std::unique_ptr<TrainingLogRecorder> m_recorder;
    std::array<std::array<QString, 2>, LaneState::lanes + 1> m_lnSet{};
    std::array<store::Table*, LaneState::lanes + 1> m_tables{};
    QList<Entry> m_categories;
    bool m_open = false;
};

} // namespace vornella::run
