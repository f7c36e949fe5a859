#pragma once

#include <array>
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

namespace vornella::run {

// What the scoreboard setup does, without its window: one stored workout per lane line, and from
// each assignment the lane's run file, every interval row of the workout's sets in workout order,
// numbered by set and interval. open() before anything else; close() when the screen goes.
class ScoreboardSetup
{
public:
    ScoreboardSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs);

    // Creates the missing lane files, opens all ten for exclusive use, takes each lane's workout
    // from its file, opens SET and WORKOUT and works out work_lines.
    void open();

    int work_lines() const { return m_workLines; }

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

    // Asks first; on Yes empties the lane files of lanes 1 ... work_lines at once and every lane
    // variable. False when the user said No.
    bool clearAll();

    // OK and RUN SCOREBOARD: builds the lane files of lanes 1 ... work_lines.
    void build();
    // One lane's file from its workout (or empty).
    void buildLane(int n);

    // Closes the lane files and TEMP, whether or not the run screen follows.
    void close(bool runScreenFollows);

private:
    store::Table& workouts() const;

    store::Session& m_session;
    core::SysSettings& m_settings;
    core::Dialogs& m_dialogs;
    std::array<QString, 11> m_lanes{};
    int m_workLines = 0;
};

} // namespace vornella::run
