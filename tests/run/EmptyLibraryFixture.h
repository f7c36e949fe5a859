#pragma once

// A fresh installation in a temporary folder whose library starts empty and holds only the sets and
// workouts a test writes, opened through a session as the program opens it, with the settings of an
// eight-lane board; the lane files built from it are read back with laneRows.
#include "core/Installation.h"
#include "core/SysSettings.h"
#include "IntervalRowFixture.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QTemporaryDir>
#include <QVariant>
#include <utility>

// One row of SET: the set's category and name and one of its intervals.
struct SetRowFixture
{
    QString category;
    QString name;
    IntervalRowFixture interval;

    SetRowFixture(QString category, QString name, IntervalRowFixture interval)
        : category(std::move(category)), name(std::move(name)), interval(std::move(interval))
    {}
    // The interval's fields written out in line, in their order; those left out keep their defaults.
    template <typename... IntervalFields>
    SetRowFixture(QString category, QString name, IntervalFields&&... fields)
        : SetRowFixture(std::move(category), std::move(name),
                        IntervalRowFixture{std::forward<IntervalFields>(fields)...})
    {}
};

class EmptyLibraryFixture
{
public:
    EmptyLibraryFixture() : installation(folder.path())
    {
        installation.ensure();
        session = std::make_unique<vornella::store::Session>(installation.mainDir(), installation.dataDir());
        session->GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true).zap();
        session->GF(QStringLiteral("0"), QStringLiteral("SET"), true).zap();
        settings.main_dir = installation.mainDir();
        settings.data_dir = installation.dataDir();
        settings.sys_sbmfg = QStringLiteral("ZOR");
        settings.sys_fixed = 8;
        settings.sb = 8;
        settings.imaxlane = 8;
        settings.no_ch_lane = 16;
        settings.no_ch_scroll = 32;
        settings.time_com = 1;
    }

    void addSet(const QList<SetRowFixture>& rows)
    {
        vornella::store::Table& set = session->GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        for (const SetRowFixture& r : rows)
            set.appendRecord(QList<QPair<QString, QVariant>>{{QStringLiteral("CATEGORY"), r.category},
                                                             {QStringLiteral("NAME"), r.name}} +
                             r.interval.values());
    }

    void addWorkout(const QString& name, const QStringList& sets)
    {
        vornella::store::Table& work = session->GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
        for (const QString& s : sets)
            work.appendRecord({{QStringLiteral("NAME"), name}, {QStringLiteral("SET"), s}});
    }

    // The worked example's workout EXAMPLE: WARM twice through, then MAIN.
    void addWorkedExample()
    {
        addSet({{QStringLiteral("WARMUP"), QStringLiteral("WARM"), 2, 4, 100, QStringLiteral("FREE"), 90},
                {QStringLiteral("WARMUP"), QStringLiteral("WARM"), 2, 1, 0, QStringLiteral("REST"), 30}});
        addSet({{QStringLiteral("MAIN SETS"), QStringLiteral("MAIN"), 1, 2, 200, QStringLiteral("BACK"), 180,
                 QStringLiteral("U")}});
        addWorkout(QStringLiteral("EXAMPLE"), {QStringLiteral("WARM"), QStringLiteral("MAIN")});
    }

    // Lane n's file as (NAME, SET_NUM, INT_NUM) per row, read from disk.
    QList<std::tuple<QString, int, int>> laneRows(int n) const
    {
        auto t = vornella::store::Table::open(session->tablePath(QStringLiteral("WORK%1").arg(n)),
                                              vornella::store::Table::Access::ReadOnly);
        QList<std::tuple<QString, int, int>> out;
        for (t->goTop(); !t->eof(); t->skip())
            out.append({t->text(QStringLiteral("NAME")), int(t->number(QStringLiteral("SET_NUM"))),
                        int(t->number(QStringLiteral("INT_NUM")))});
        return out;
    }

    QTemporaryDir folder;
    vornella::core::Installation installation;
    std::unique_ptr<vornella::store::Session> session;
    vornella::core::SysSettings settings;
};
