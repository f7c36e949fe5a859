#pragma once

#include <array>
#include <optional>
#include <QList>
#include <QString>

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::run {

// What the scoreboard setup keeps for one lane beside its lane file.
struct LaneSetting
{
    QString workout;  // the workout the lane file was built with; empty for an empty lane
    QString pace;     // the pace adjustment as the setup shows it ("+10", "110%"); empty for none
    bool fit = false; // the lane is cut to end by the end of practice
};

// LANEPACE in the data folder, a table of the program's own: one record per lane (LANE, WORKOUT,
// PACE, FIT) and, on every record, the practice's start and end (PRAC_START, PRAC_END, "H:MM" on a
// 24-hour clock, empty for none). The setup writes it when it builds the lane files or clears them;
// the setup, the run screen and the printed workout read it. It is opened only while it is read or
// written, and shared, so that the program beside this one can read it too.
struct LaneSettings
{
    static const QString table; // "LANEPACE"

    std::array<LaneSetting, 11> lanes{}; // lanes 1 ... 10
    std::optional<long long> start;      // seconds since midnight
    std::optional<long long> end;

    // The stored settings; none for lanes that have no record, all none when the table is missing.
    // A table that cannot be read is set aside as LANEPACE.DBF.BROKEN, the coach told.
    static LaneSettings read(store::Session& session, core::Dialogs& dialogs);
    // Writes lanes 1 ... lastLane and the practice's times, as one unit of work; the other lanes
    // keep what they had. The table is made when it is missing.
    void write(store::Session& session, int lastLane, core::Dialogs& dialogs) const;

    // The lanes 1 ... lastLane whose files were built with the workout, in lane order.
    QList<int> lanesRunning(const QString& workout, int lastLane) const;

    // A time of day as stored: "6:00", "17:30".
    static QString storedTime(long long seconds);
    static std::optional<long long> readStoredTime(const QString& text);
};

} // namespace vornella::run
