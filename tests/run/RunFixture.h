#pragma once

// A lane engine on the virtual scoreboard with a manual clock: lane files are real DBF files in a
// temporary folder, every frame is recorded as sent and fed to the board decoder.
#include "../board/BoardFixture.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "boardsim/BoardDecoder.h"
#include "core/ScriptedDialogs.h"
#include "core/SysSettings.h"
#include "IntervalRowFixture.h"
#include "run/LaneRunEngine.h"
#include "run/LaneView.h"
#include "run/ManualRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"

#include <memory>
#include <QDir>
#include <QTemporaryDir>
#include <utility>
#include <vector>

// One row of a lane file: the set's name, one of its intervals and their places in the workout.
struct LaneRowFixture
{
    QString name;
    IntervalRowFixture interval;
    int intNum = 1;
    int setNum = 1;

    LaneRowFixture(QString name, IntervalRowFixture interval, int intNum = 1, int setNum = 1)
        : name(std::move(name)), interval(std::move(interval)), intNum(intNum), setNum(setNum)
    {}
    // The interval's fields written out in line, then the row's places.
    LaneRowFixture(QString name, int setRep = 1, int intRep = 1, int dist = 100,
                   QString stroke = QStringLiteral("FREE"), int time = 60,
                   QString count = QStringLiteral("D"), int intNum = 1, int setNum = 1)
        : LaneRowFixture(std::move(name), {setRep, intRep, dist, std::move(stroke), time, std::move(count)},
                         intNum, setNum)
    {}
};

// Writes a lane file of the WORKXX structure.
inline void writeLaneFile(const QString& path, const QList<LaneRowFixture>& rows,
                          const QString& workout = "W")
{
    vornella::store::Table::create(path, vornella::store::Schema::workxxTable());
    auto t = vornella::store::Table::open(path, vornella::store::Table::Access::Exclusive);
    for (const LaneRowFixture& r : rows)
        t->appendRecord(QList<QPair<QString, QVariant>>{{QStringLiteral("NAME"), r.name}} +
                        r.interval.values() +
                        QList<QPair<QString, QVariant>>{{QStringLiteral("INT_NUM"), double(r.intNum)},
                                                        {QStringLiteral("SET_NUM"), double(r.setNum)},
                                                        {QStringLiteral("WORKOUT"), workout}});
}

// The worked example: WARM (2 passes) 4 x 100 FREE on 1:30 down and 1 x 0 REST on :30 down, then
// MAIN (1 pass) 2 x 200 BACK on 3:00 up.
inline QList<LaneRowFixture> workedExampleRows()
{
    return {{QStringLiteral("WARM"), 2, 4, 100, QStringLiteral("FREE"), 90, QStringLiteral("D"), 1, 1},
            {QStringLiteral("WARM"), 2, 1, 0, QStringLiteral("REST"), 30, QStringLiteral("D"), 2, 1},
            {QStringLiteral("MAIN"), 1, 2, 200, QStringLiteral("BACK"), 180, QStringLiteral("U"), 1, 2}};
}

// Counts the engine's requests of the screen.
struct RecordingView : vornella::run::LaneView
{
    std::array<int, 11> refreshed{}, moved{}, recoloured{};
    void refreshLane(int lane) override { ++refreshed.at(size_t(lane)); }
    void moveIntervalList(int lane) override { ++moved.at(size_t(lane)); }
    void recolourStatus(int lane) override { ++recoloured.at(size_t(lane)); }
};

class RunFixture
{
public:
    explicit RunFixture(vornella::core::SysSettings settings = boardSettings(QStringLiteral("ZOR"), 8),
                        vornella::run::RunRules rules = vornella::run::RunRules::scoreboard())
        : s(std::move(settings)), ports(folder.path()), board(s, ports, dialogs),
          engine(s, board, clock, rules)
    {
        decoder = vornella::boardsim::BoardDecoder::create(vornella::boardsim::BoardConfig::fromSettings(s));
        QObject::connect(ports.virtualBoard(), &vornella::board::VirtualBoardLink::received,
                         [this](const QByteArray& bytes) {
                             sent += bytes;
                             frames.append(bytes);
                             decoder->feed(bytes);
                         });
        board.TIMRINIT();
        engine.setView(&view);
        engine.lane_state.work_lines = std::min(s.sb, 10);
    }

    // Lane n runs these rows; the lane is opened as the run screen opens it.
    vornella::store::Table* lane(int n, const QList<LaneRowFixture>& rows, bool open = true)
    {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("WORK%1.DBF").arg(n));
        writeLaneFile(path, rows);
        tables.push_back(vornella::store::Table::open(path, vornella::store::Table::Access::Shared));
        engine.setLaneFile(n, tables.back().get());
        if (open)
            engine.openLane(n);
        return tables.back().get();
    }

    void start() { engine.startClock(); }

    // The frames sent since the last call.
    QList<QByteArray> takeFrames()
    {
        QList<QByteArray> out = frames;
        frames.clear();
        return out;
    }

    // Runs 90 ms timer calls until k more seconds have been counted.
    void seconds(long long k)
    {
        const long long target = engine.countedSeconds() + k;
        while (engine.countedSeconds() < target) {
            clock.advance(0.09);
            engine.UP_CLK();
        }
    }

    QString line(int n) const { return decoder->face().lineText(decoder->config(), n); }
    vornella::run::LaneState& st() { return engine.lane_state; }

    QTemporaryDir folder;
    vornella::core::SysSettings s;
    vornella::core::ScriptedDialogs dialogs;
    vornella::board::SerialPorts ports;
    vornella::board::Scoreboard board;
    vornella::run::ManualRunClock clock;
    vornella::run::LaneRunEngine engine;
    RecordingView view;
    std::unique_ptr<vornella::boardsim::BoardDecoder> decoder;
    std::vector<std::unique_ptr<vornella::store::Table>> tables;
    QByteArray sent;
    QList<QByteArray> frames;
};
