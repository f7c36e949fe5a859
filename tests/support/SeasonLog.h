#pragma once

// A generated training log: `sessions` sessions of lanes 1-6 from the day `first`, two a day (or
// spread evenly over spanDays days), each a workout of four to eight sets of one to four rows in a dozen
// strokes (spelt in more than one way), some rows cut short, written through the log in one unit.
// The same seed gives the same log.
#include "run/TrainingLog.h"
#include "store/Session.h"

#include <QRandomGenerator>

inline QList<vornella::run::LogPiece> seasonPieces(int sessions, const QDate& first, int spanDays = 0,
                                                   quint32 seed = 30)
{
    using vornella::run::LogPiece;
    static const QStringList strokes{"FREE",      "BACK",      "BREAST", "FLY",   "IM",     "KICK",
                                     "free kick", "FREE KICK", "PULL",   "DRILL", "CHOICE", "REST"};
    QRandomGenerator random(seed);
    QList<LogPiece> out;
    for (int s = 1; s <= sessions; ++s) {
        const QDate day =
            first.addDays(spanDays > 0 ? qint64(s - 1) * spanDays / sessions : qint64(s - 1) / 2);
        QTime clock = s % 2 == 1 ? QTime(6, 0) : QTime(15, 30);
        const int lane = 1 + int(random.bounded(6));
        const int sets = 4 + int(random.bounded(5));
        for (int set = 1; set <= sets; ++set) {
            const int rows = 1 + int(random.bounded(4));
            for (int row = 1; row <= rows; ++row) {
                LogPiece p;
                p.session = -s;
                p.source = s % 5 == 0 ? QStringLiteral("EZ") : QStringLiteral("RUN");
                p.date = day;
                p.lane = lane;
                p.workout =
                    p.source == QLatin1String("RUN") ? QStringLiteral("WORKOUT %1").arg(s % 17) : QString();
                p.set = QStringLiteral("SET %1").arg(set);
                p.setNum = set;
                p.intNum = row;
                p.stroke = strokes.at(int(random.bounded(int(strokes.size()))));
                const bool rest = p.stroke == QLatin1String("REST");
                p.intRep = rest ? 1 : 1 + random.bounded(10);
                p.dist = rest ? 0 : 25 * (1 + random.bounded(16));
                p.time = rest ? 30 : p.dist * 2 / 3 + 10;
                p.countsUp = random.bounded(2) == 0;
                // One row in eight is cut short: the lane stopped or moved on.
                p.reps = random.bounded(8) == 0 ? random.bounded(int(p.intRep)) : p.intRep;
                p.distance = p.reps * p.dist;
                p.seconds = p.reps * p.time + (p.reps < p.intRep ? random.bounded(int(p.time)) : 0);
                p.started = clock;
                clock = clock.addSecs(int(p.seconds));
                p.ended = clock;
                out.append(p);
            }
        }
    }
    return out;
}

inline void writeSeason(vornella::store::Session& session, const QList<vornella::run::LogPiece>& pieces)
{
    QHash<long long, long long> numbers;
    vornella::run::TrainingLog(session).append(pieces, numbers);
}
