/*
 * One table of cases serves several test programs: addFlySet completes the library, searchCases
 * fills the Qt Test data table, and SearchCase::fetch reads the current row back inside the test
 * function. The column names and types tie the last two together, so a column changes in both. The
 * expected rows hold order and repeats as well as content.
 */
#pragma once

#include "store/Session.h"
#include "store/Table.h"

#include <QStringList>
#include <QTest>

// The cases of the set and workout searches over the sample library (typed in capitals) with one
// set more, FLY 4X50 under BUTTERFLY: the criteria as a coach types them and the result cursor as
// CSV lines in the columns of SSRCH or WSRCH. The library tests run them through the search code,
// the terminal tests through vornella-cli search.

inline void addFlySet(vornella::store::Session& session)
{
    vornella::store::Table& set = session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
    session.inOneUnit([&] {
        // The numbers agree with each other: 4 times 50 gives SET_DIST 200, and 4 times 60 seconds
        // gives SET_LENGTH 240, shown as 4:00. The first case expects this record as
        // "BUTTERFLY,FLY 4X50,4,50,FLY,1:00".
        set.appendRecord({{"CATEGORY", "BUTTERFLY"},
                          {"NAME", "FLY 4X50"},
                          {"SET_REP", 1},
                          {"INT_REP", 4},
                          {"DIST", 50},
                          {"STROKE", "FLY"},
                          {"DISP_TIME", "1:00"},
                          {"TIME", 60},
                          {"COUNT", "D"},
                          {"SET_DIST", 200},
                          {"SET_LENGTH", 240},
                          {"D_SETLEN", "4:00"}});
    });
}

// A row of the table, as a test function reads it.
struct SearchCase
{
    // True for a set search, whose rows have six fields; false for a workout search, whose rows
    // are workout, set and yardage.
    bool sets;
    QString name;
    QString stroke;
    QString time;
    int distance;
    QString set;
    QStringList rows;

    // Works only inside a test function whose data function called searchCases, since QFETCH looks
    // the columns up by name and type.
    static SearchCase fetch()
    {
        QFETCH(bool, sets);
        QFETCH(QString, name);
        QFETCH(QString, stroke);
        QFETCH(QString, time);
        QFETCH(int, distance);
        QFETCH(QString, set);
        QFETCH(QStringList, rows);
        // Filled by position: several fields are QString, so a swapped pair would still compile.
        return {sets, name, stroke, time, distance, set, rows};
    }
};

inline void searchCases()
{
    QTest::addColumn<bool>("sets");
    QTest::addColumn<QString>("name");   // SEARCH_NAME or S_WORK
    QTest::addColumn<QString>("stroke"); // SEARCH_STROKE
    QTest::addColumn<QString>("time");   // SEARCH_TIME as typed
    QTest::addColumn<int>("distance");   // SEARCH_DIST or S_YARDS
    QTest::addColumn<QString>("set");    // S_SET
    QTest::addColumn<QStringList>("rows");

    const QString fly = "BUTTERFLY,FLY 4X50,4,50,FLY,1:00";
    // Each criterion makes its own pass and nothing removes repeats. FLY 4X50 matches by name and
    // by stroke, so it comes twice; SPRINT 8X25 matches by stroke alone.
    QTest::newRow("name FLY and stroke FLY list a row twice, pass after pass")
        << true << "FLY"
        << "FLY"
        << "" << 0 << "" << QStringList{fly, fly, "SPRINT,SPRINT 8X25,8,25,FLY,:40"};
    QTest::newRow("fly finds nothing in a library typed in capitals") << true << "fly"
                                                                      << ""
                                                                      << "" << 0 << "" << QStringList{};
    // Part of the stroke is enough. The equal PYRAMID lines are separate records of the set (100,
    // 200, 300, 200, 100), not repeats from a second pass.
    QTest::newRow("stroke FR finds the FREE rows")
        << true << ""
        << "FR"
        << "" << 0 << ""
        << QStringList{"MAIN,10X100 ON 1:30,10,100,FREE,1:30",  "MAIN,3 ROUNDS 4X50,4,50,FREE,:50",
                       "MAIN,PYRAMID,1,100,FREE,1:30",          "MAIN,PYRAMID,1,200,FREE,3:00",
                       "MAIN,PYRAMID,1,300,FREE,4:30",          "MAIN,PYRAMID,1,200,FREE,3:00",
                       "MAIN,PYRAMID,1,100,FREE,1:30",          "WARM UP,EASY 400,1,400,FREE,7:00",
                       "WARM UP,SWIM KICK PULL,1,200,FREE,4:00"};
    // The digits 130 mean 1 minute 30, not 130 seconds. The PYRAMID rows on 3:00 and 4:30 stay
    // out.
    QTest::newRow("time typed 130 finds the rows on 1:30")
        << true << ""
        << ""
        << "130" << 0 << ""
        << QStringList{"MAIN,10X100 ON 1:30,10,100,FREE,1:30", "MAIN,PYRAMID,1,100,FREE,1:30",
                       "MAIN,PYRAMID,1,100,FREE,1:30"};
    // SPRINT 8X25 meets both criteria, 25 and :40, so each pass lists it once.
    QTest::newRow("distance, then time: two passes in their order")
        << true << ""
        << ""
        << ":40" << 25 << ""
        << QStringList{"SPRINT,SPRINT 8X25,8,25,FLY,:40", "SPRINT,SPRINT 8X25,8,25,FLY,:40"};
    QTest::newRow("no criteria, no rows") << true << ""
                                          << ""
                                          << "" << 0 << "" << QStringList{};
    QTest::newRow("a workout found by name is listed once per set, with its yardage")
        << false << "FRIDAY"
        << ""
        << "" << 0 << ""
        << QStringList{"FRIDAY SPEED,EASY 400,1600", "FRIDAY SPEED,3 ROUNDS 4X50,1600",
                       "FRIDAY SPEED,SPRINT 8X25,1600", "FRIDAY SPEED,EASY 200,1600"};
    // EASY 2 finds EASY 200 but not EASY 400, and only the matching set of each workout is listed.
    QTest::newRow("a set found in every workout holding it, by workout name")
        << false << ""
        << ""
        << "" << 0 << "EASY 2"
        << QStringList{"FRIDAY SPEED,EASY 200,1600", "MONDAY AEROBIC,EASY 200,2000",
                       "WEDNESDAY PYRAMID,EASY 200,2100"};
    // The yardage is compared with the workout's total, not a set's distance: 400 + 400 + 1000 +
    // 200 makes 2000. WEDNESDAY PYRAMID, at 2100, is left out.
    QTest::newRow("yardage lists every set of the workout")
        << false << ""
        << ""
        << "" << 2000 << ""
        << QStringList{"MONDAY AEROBIC,EASY 400,2000", "MONDAY AEROBIC,CATCH UP 8X50,2000",
                       "MONDAY AEROBIC,10X100 ON 1:30,2000", "MONDAY AEROBIC,EASY 200,2000"};
    QTest::newRow("workout search with no criteria, no rows") << false << ""
                                                              << ""
                                                              << "" << 0 << "" << QStringList{};
}
