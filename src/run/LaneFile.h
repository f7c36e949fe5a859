#pragma once

#include <QList>
#include <QString>

namespace vornella::store {
class Table;
}

namespace vornella::run {

// One interval row of a lane file.
struct LaneRow
{
    qint64 recno = 0;
    QString name; // the set
    long long setRep = 0;
    long long intRep = 0;
    long long dist = 0;
    QString stroke;
    long long time = 0; // send-off time in seconds
    bool countsUp = false;
    long long intNum = 0;
    long long setNum = 0; // 0 in a lane table without set numbers
};

// A lane's run file (WORKn, or an EZ lane table LNSETn) read in record order. The lane's current
// row is the table's record pointer; rows marked deleted do not exist. A set is a run of
// consecutive rows with the same NAME and SET_NUM.
class LaneFile
{
public:
    // One entry of a lane's set list: the first row of each set number, in set-number order.
    struct SetEntry
    {
        long long setNum = 0;
        QString name;
        qint64 firstRecno = 0;
        long long intNum = 0;
    };
    // One entry of the interval list: a row of the current set.
    struct IntervalEntry
    {
        qint64 recno = 0;
        long long intNum = 0;
    };

    // The largest count, distance or time the run engine takes from a lane file, either sign: its
    // clocks and counts step by one from there without ever overflowing.
    static constexpr long long largestNumber = 999'999'999;

    LaneFile() = default;
    explicit LaneFile(store::Table* table);

    // Why the rows of the table cannot be run (a number that is damaged or beyond largestNumber,
    // naming the record and the field), or an empty text when they can.
    static QString damage(const store::Table& table);

    store::Table* table() const { return m_table; }
    bool isOpen() const { return m_table != nullptr; }
    bool hasRows() const;
    // The table points at a row (not past the last one).
    bool atRow() const;
    qint64 recno() const;
    LaneRow row() const { return row(recno()); }
    LaneRow row(qint64 recno) const;

    bool goFirst();
    bool next();
    bool go(qint64 recno);

    // The row after row recno in record order, 0 past the last.
    qint64 rowAfter(qint64 recno) const { return nextVisible(recno); }
    // The first of the consecutive rows that carry the same NAME and SET_NUM as row recno.
    qint64 firstRowOfSet(qint64 recno) const;
    // The rows of the set that row recno belongs to.
    QList<IntervalEntry> intervalsOfSet(qint64 recno) const;
    QList<SetEntry> sets() const;
    // WORKOUT of the first row; empty for an empty file or a table without that field.
    QString workoutName() const;

    // Rewrites the current row's send-off time; false, changing nothing, when there is no current
    // row or the time is too wide for the field.
    bool rewriteTime(long long seconds);

private:
    bool visible(qint64 recno) const;
    qint64 nextVisible(qint64 after) const;
    bool sameSet(qint64 a, qint64 b) const;
    long long number(qint64 recno, int field) const;
    QString text(qint64 recno, int field) const;

    store::Table* m_table = nullptr;
    int m_name = -1, m_setRep = -1, m_intRep = -1, m_dist = -1, m_stroke = -1, m_time = -1, m_count = -1,
        m_intNum = -1, m_setNum = -1, m_workout = -1;
};

} // namespace vornella::run
