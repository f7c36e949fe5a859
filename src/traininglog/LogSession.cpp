/*
 * Gathers the log's pieces into sessions and words them for a list. of() groups by session number,
 * heading() names a whole session, and placeOf() and swumText() each describe one of its pieces.
 */
#include "LogSession.h"

#include "core/TimeFormat.h"
#include "library/Notation.h"

#include <algorithm>
#include <map>

namespace vornella::traininglog {

namespace {

QString clock(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("h:mm AP")) : QStringLiteral("?");
}

} // namespace

// The pieces of a session must come in the order they were swum: the first gives lane, source,
// date and start, and the last one met gives the end. Sessions may be interleaved.
QList<LogSession> LogSession::of(const QList<run::LogPiece>& pieces)
{
    std::map<long long, LogSession> sessions;
    for (const run::LogPiece& p : pieces) {
        LogSession& s = sessions[p.session];
        if (s.pieces.isEmpty()) {
            s.number = p.session;
            s.lane = p.lane;
            s.source = p.source;
            s.date = p.date;
            s.started = p.started;
        }
        // The workout is the first non-empty one, which need not be on the session's first piece.
        if (s.workout.isEmpty())
            s.workout = p.workout;
        s.ended = p.ended;
        s.distance += p.distance;
        s.seconds += p.seconds;
        s.pieces.append(p);
    }
    QList<LogSession> out;
    for (auto& entry : sessions)
        out.append(entry.second);
    // The date is compared before the time, so an evening session comes before the next morning's.
    // Sessions equal in all three stay in order of number, as the map delivered them.
    std::stable_sort(out.begin(), out.end(), [](const LogSession& a, const LogSession& b) {
        if (a.lane != b.lane)
            return a.lane < b.lane;
        if (a.date != b.date)
            return a.date < b.date;
        return a.started < b.started;
    });
    return out;
}

QString LogSession::heading() const
{
    const QString what = source == QLatin1String("EZ") ? QStringLiteral("EZ WORKOUT") : workout.trimmed();
    return QStringLiteral("LANE %1  %2 TO %3  %4").arg(lane).arg(clock(started), clock(ended), what);
}

QString LogSession::placeOf(const run::LogPiece& piece)
{
    // A piece without a set is a typed interval, whatever its category says; a set without a
    // category stands alone.
    if (piece.set.trimmed().isEmpty())
        return QStringLiteral("TYPED INTERVAL");
    if (!piece.category.trimmed().isEmpty())
        return piece.category.trimmed() + QStringLiteral(" / ") + piece.set.trimmed();
    return piece.set.trimmed();
}

// The plan comes before the colon and what was swum after it; with no seconds recorded the time is
// written as 0:00 without calling HCONVERT.
QString LogSession::swumText(const run::LogPiece& piece)
{
    const QString row = library::Notation::row(piece.intRep, piece.dist, piece.stroke.trimmed(),
                                               core::CONVERT(piece.time).trimmed(), !piece.countsUp);
    return row +
           QStringLiteral(": %1 OF %2 SWUM, %3 IN %4")
               .arg(piece.reps)
               .arg(piece.intRep)
               .arg(piece.distance)
               .arg(piece.seconds > 0 ? core::HCONVERT(piece.seconds).trimmed() : QStringLiteral("0:00"));
}

} // namespace vornella::traininglog
