#pragma once

#include "run/TrainingLog.h"

#include <QList>
#include <QString>

namespace vornella::traininglog {

// One session of the log as the day's list shows it: one lane's run in one opening of a run screen,
// its workout (or on the EZ workout its sets and typed intervals), when it ran, and each stretch of
// a row with what was swum of it.
struct LogSession
{
    long long number = 0;
    int lane = 0;
    QString source;
    QString workout;
    QDate date;
    QTime started;
    QTime ended;
    long long distance = 0;
    long long seconds = 0;
    QList<run::LogPiece> pieces;

    // The sessions the pieces belong to, lane by lane and by the time each began.
    static QList<LogSession> of(const QList<run::LogPiece>& pieces);

    // "LANE 2  6:02 AM TO 7:10 AM  EXAMPLE" (on the EZ workout "EZ WORKOUT" in place of a workout).
    QString heading() const;
    // Where a stretch belongs: "WARM", "WARMUP / WARM" on the EZ workout, "TYPED INTERVAL".
    static QString placeOf(const run::LogPiece& piece);
    // The row as planned in swim notation and what was swum of it:
    // "4 x 100 FREE @ 1:30 DOWN: 3 OF 4 SWUM, 300 IN 4:30".
    static QString swumText(const run::LogPiece& piece);
};

} // namespace vornella::traininglog
