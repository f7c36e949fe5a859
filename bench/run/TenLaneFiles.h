#pragma once

// The ten lanes the run benchmarks drive: lane files whose rows end often, opened as the run screen
// opens them, and the percentiles their timings are told in.
#include "run/LaneRunEngine.h"
#include "store/Schema.h"
#include "store/Table.h"

#include <algorithm>
#include <memory>
#include <QDir>
#include <vector>

namespace vornella::bench {

// The value below which the share p of the samples lies.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), p * double(v.size())))];
}

// Ten lane files whose rows end often: every counted second some lane finishes a repetition and
// some loads a new row, so the measured seconds carry all three kinds of frame.
inline std::vector<std::unique_ptr<vornella::store::Table>> laneFiles(const QString& folder)
{
    std::vector<std::unique_ptr<vornella::store::Table>> tables;
    for (int lane = 1; lane <= 10; ++lane) {
        const QString path = QDir(folder).filePath(QStringLiteral("WORK%1.DBF").arg(lane));
        vornella::store::Table::create(path, vornella::store::Schema::workxxTable());
        auto t = vornella::store::Table::open(path, vornella::store::Table::Access::Exclusive);
        for (int row = 1; row <= 3; ++row)
            t->appendRecord({{QStringLiteral("NAME"), QStringLiteral("SET%1").arg(row)},
                             {QStringLiteral("SET_REP"), 0.0},
                             {QStringLiteral("INT_REP"), double(3 + lane % 3)},
                             {QStringLiteral("DIST"), 100.0},
                             {QStringLiteral("STROKE"), QStringLiteral("FREE")},
                             {QStringLiteral("TIME"), double(3 + (lane + row) % 5)},
                             {QStringLiteral("COUNT"), row == 2 ? QStringLiteral("U") : QStringLiteral("D")},
                             {QStringLiteral("INT_NUM"), 1.0},
                             {QStringLiteral("SET_NUM"), double(row)}});
        tables.push_back(std::move(t));
    }
    return tables;
}

// The ten lanes on their files, opened as the run screen opens them.
inline void openLanes(vornella::run::LaneRunEngine& engine,
                      const std::vector<std::unique_ptr<vornella::store::Table>>& tables)
{
    engine.lane_state.work_lines = 10;
    for (int lane = 1; lane <= 10; ++lane) {
        engine.setLaneFile(lane, tables[size_t(lane - 1)].get());
        engine.openLane(lane);
    }
}

} // namespace vornella::bench
