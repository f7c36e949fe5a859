#pragma once

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace vornella::core {
class Dialogs;
struct SysSettings;
} // namespace vornella::core
namespace vornella::store {
class Session;
}

namespace vornella::store {
class Table;
}

namespace vornella::library {
class LanePlan;
}

namespace vornella::run {

// What the scoreboard setup does, without its window: one stored workout per lane line, and from
// each assignment the lane's run file, every interval row of the workout's sets in workout order,
// numbered by set and interval. Each lane may run its workout at its own pace (seconds per 100 of
// the pool's unit, or a percentage, on every swim row's send-off) and may be cut to end by the end
// of practice; the library's workout never changes, and a lane without either is built exactly as
// it always was. open() before anything else; close() when the screen goes.
class ScoreboardSetup
{
public:
    ScoreboardSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs);
    ~ScoreboardSetup();

    // Creates the missing lane files, opens all ten for exclusive use, takes each lane's workout
    // from its file and its pace from the lane settings, opens SET and WORKOUT and works out
    // work_lines.
    void open();

    int work_lines() const { return m_workLines; }
    // The pool's unit (MEASURE of the settings record): "YARDS" unless it says otherwise.
    const QString& unit() const { return m_unit; }

    // LANE1 ... LANE10: the workout assigned to each lane, empty for none.
    QString lane(int n) const;
    void setLane(int n, const QString& workout);
    // LANEX: the lane whose box last had focus.
    int LANEX = 1;

    // Every distinct workout name, in name order.
    QStringList workoutNames() const;
    // The name, without surrounding spaces, is a stored workout (case counts).
    bool workoutExists(const QString& name) const;

    // The lane box was left: a name that is not stored is refused with a message and removed.
    // False when it was refused.
    bool checkLane(int n);

    // PACE1 ... PACE10: the lane's pace adjustment as shown ("+10", "-5", "110%"), empty for none.
    QString pace(int n) const;
    // The pace box was left: a text that is no pace, or a pace that would make a send-off of the
    // lane's workout 0 or less, is refused with a message and the lane keeps its pace. False when
    // it was refused.
    bool setPace(int n, const QString& typed);
    // After the lane's workout changed: a pace the new workout cannot take is refused with a
    // message and removed. False when it was removed.
    bool checkPace(int n);

    // The practice's start and end, seconds since midnight. An end that is not after the start is
    // refused with a message and nothing changes; false then.
    std::optional<long long> practiceStart() const { return m_start; }
    std::optional<long long> practiceEnd() const { return m_end; }
    bool setPractice(std::optional<long long> start, std::optional<long long> end);

    // What the setup shows of a lane: its length with its pace and cut, and with a start of practice
    // its end (as the printed workout counts it, a minute after each set) and how far it runs over.
    struct Timing
    {
        bool loaded = false; // the lane has a workout with rows
        long long length = 0;
        std::optional<long long> end; // seconds since midnight
        long long minutesOver = 0;
        bool fitted = false;
        bool cannotFit = false; // fitted, but no cut makes it end on time any more: it runs whole
        QStringList dropped;    // what the cut drops, a line a row
    };
    Timing timing(int n) const;

    // FIT: the smallest cut that makes the lane end by the end of practice, shown with what it
    // drops and asked first when ask is set. Applied to the lane's file only when it is built.
    // False, with a message, when no cut makes the lane fit; false when the coach said No.
    bool fit(int n, bool ask = true);
    void unfit(int n);
    bool fitted(int n) const;

    // Asks first; on Yes empties the lane files of lanes 1 ... work_lines at once and every lane
    // variable and pace. False when the user said No.
    bool clearAll();

    // OK and RUN SCOREBOARD: builds the lane files of lanes 1 ... work_lines and keeps the paces.
    // A pace that a lane's workout cannot take is refused with a message and nothing is built;
    // false then.
    bool build();
    // One lane's file from its workout (or empty); false, with a message and nothing built, when
    // the lane's pace is refused.
    bool buildLane(int n);

    // Closes the lane files and TEMP, whether or not the run screen follows.
    void close(bool runScreenFollows);

    // A time of day as the setup shows it: " 7:04 AM".
    static QString clockText(long long secondsSinceMidnight);

private:
    struct LibraryRow;
    store::Table& workouts() const;
    QList<LibraryRow> libraryRows(const QString& workout) const;
    library::LanePlan plan(int n) const;
    library::LanePlan plan(int n, const QList<LibraryRow>& rows) const;
    // The lane's file from its workout's rows as libraryRows() read them.
    bool buildLane(int n, QList<LibraryRow> libraryRows);
    void keepSettings(int lastLane) const;

    store::Session& m_session;
    core::SysSettings& m_settings;
    core::Dialogs& m_dialogs;
    std::array<QString, 11> m_lanes{};
    std::array<QString, 11> m_paces{};
    std::array<bool, 11> m_fit{};
    std::array<QString, 11> m_fitWorkout{}; // the workout a lane was fitted with
    std::optional<long long> m_start;
    std::optional<long long> m_end;
    QString m_unit;
    int m_workLines = 0;
};

} // namespace vornella::run
