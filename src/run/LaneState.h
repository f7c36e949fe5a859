#pragma once

#include <array>
#include <QString>

namespace vornella::run {

// The status of one lane.
enum class LaneStatus
{
    RUN,
    STOP,
    PAUSE,
    NEXT,
    HOLD,
    DONE
};

// "RUN", "STOP", ...: the word the status box shows.
QString statusText(LaneStatus status);

// The per-lane run state of one run screen, lanes 1-10 (index 0 is unused). It is created when a
// run screen opens and dropped when it closes; the engine changes it and the screen shows it.
struct LaneState
{
    static constexpr int lanes = 10;

    // LN_TIME(n, 1 ... 4).
    struct Clock
    {
        long long value = 0;   // (n, 1) the clock in whole seconds
        long long end = 0;     // (n, 2) the value that ends a repetition
        bool countsUp = false; // (n, 3)
        QString text;          // (n, 4) the clock as shown
    };

    // INT_REP(n, 1 ... 2) and SET_REP(n, 1 ... 2): what is left, the total, and "left/total" as two
    // 2-character numbers.
    struct Count
    {
        long long left = 0;
        long long total = 0;
        QString text;
    };

    std::array<LaneStatus, lanes + 1> LN_STATUS{};
    std::array<Clock, lanes + 1> LN_TIME{};
    std::array<bool, lanes + 1> LN_CNT{};
    std::array<Count, lanes + 1> INT_REP{};
    std::array<Count, lanes + 1> SET_REP{};
    std::array<bool, lanes + 1> ACTIVE{};
    std::array<bool, lanes + 1> HOLD{};

    std::array<QString, lanes + 1> SET{};   // SET1 ... SET10: the lane's current set
    std::array<long long, lanes + 1> INT{}; // INT1 ... INT10: interval number of the current row
    std::array<QString, lanes + 1> TIME{};  // TIME1 ... TIME10: the current row's send-off text
    bool set_stop = false;                  // STOP AFTER SET
    int work_lines = 0;                     // lanes shown

    LaneState() { LN_STATUS.fill(LaneStatus::STOP); }

    static bool valid(int lane) { return lane >= 1 && lane <= lanes; }

    // "left/total" with each part right-aligned in 2 characters, asterisks when too wide.
    static QString countText(long long left, long long total);
};

} // namespace vornella::run
