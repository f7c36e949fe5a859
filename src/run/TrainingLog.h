#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::run {

// One record of the training log: a stretch of one interval row that one lane swam, from the first
// second it counted on the row to the row's end or the lane's change (stopped, held, moved, cleared,
// the screen closed). The row's own values as the lane file held them, and what was swum of them.
struct LogPiece
{
    long long session = 0; // one lane's run in one opening of a run screen
    QString source;        // "RUN" (the run screen, vornella-cli run) or "EZ" (the EZ workout, ez)
    QDate date;            // the day the stretch began
    QTime started;
    QTime ended;
    int lane = 0;
    QString workout;  // the lane's workout; empty on the EZ workout
    QString category; // the EZ lane's category; empty for a workout or an interval typed in
    QString set;      // the set's name; empty for an interval typed in
    long long setNum = 0;
    long long intNum = 0;
    long long intRep = 0; // the row's repetitions
    long long dist = 0;   // the distance of one repetition
    QString stroke;
    long long time = 0; // the send-off in seconds
    bool countsUp = false;
    long long reps = 0;     // repetitions completed
    long long distance = 0; // reps x dist, in the unit of the pool's measure
    long long seconds = 0;  // counted seconds the lane ran on the row, HOLD and PAUSE not counted

    bool operator==(const LogPiece&) const = default;
};

// The training log table SWIMLOG of the data folder, written by every run and read by the log
// screen and vornella-cli log. It is made when first needed and opened shared, since two programs on
// one installation may record at once; every change is one unit of work of the store.
class TrainingLog
{
public:
    static QString tableName() { return QStringLiteral("SWIMLOG"); }

    explicit TrainingLog(store::Session& session);

    // The log file exists in the data folder.
    bool exists() const;

    // Appends the pieces in one unit of work. A piece whose session is below zero stands for a
    // session that has no number yet: the stand-in is looked up in `sessions`, and the first time it
    // is met it takes the next number free in the table, kept in `sessions` once the unit committed.
    // A commit that another program's append overtook is made again from the table as it is then.
    void append(const QList<LogPiece>& pieces, QHash<long long, long long>& sessions);

    // The pieces of the days from ... to (an invalid date leaves that end open), of one lane (0 for
    // every lane), in the order they were written. An empty list when there is no log yet.
    QList<LogPiece> read(const QDate& from = {}, const QDate& to = {}, int lane = 0);

    struct Cleared
    {
        qsizetype pieces = 0;
        qsizetype sessions = 0;
    };
    // What clear() would remove.
    Cleared count(const QDate& from, const QDate& to);
    // Removes every piece of the days from ... to (from invalid: every day up to `to`), in one unit
    // of work, and packs the table when no other program has it open.
    Cleared clear(const QDate& from, const QDate& to);

private:
    store::Table& table();
    // The table as the file holds it now.
    store::Table& fresh();
    std::vector<qint64> within(store::Table& t, const QDate& from, const QDate& to, int lane) const;
    // The records and the sessions they belong to.
    static Cleared counted(const store::Table& t, const std::vector<qint64>& records);

    store::Session& m_session;
};

} // namespace vornella::run
