/*
 * Gives the run engine typed rows from a lane's table, with the table's own record pointer as the
 * only position kept. The constructor looks up the field numbers once, and a missing field keeps a
 * negative number, which the readers turn into 0 or an empty text. Moves go through one checked
 * step that lands on a visible row or parks the pointer past the end, where the file reports no
 * current row. Set lookups scan by record number and leave the pointer where it is.
 */
#include "LaneFile.h"

#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vornella::run {

namespace {

// The numeric fields the run engine reads from a lane file.
const char* const kNumberFields[] = {"SET_REP", "INT_REP", "DIST", "TIME", "INT_NUM", "SET_NUM"};

} // namespace

QString LaneFile::damage(const store::Table& table)
{
    // A table without one of these fields passes, since number() reads a missing field as 0.
    for (const char* name : kNumberFields) {
        const int field = table.fieldIndex(QString::fromLatin1(name));
        if (field < 0)
            continue;
        for (qint64 r = 1; r <= table.recordCount(); ++r) {
            if (table.isDeleted(r))
                continue;
            QVariant v;
            try {
                v = table.value(r, field);
            } catch (const store::StoreError& e) {
                return e.message();
            }
            if (!v.isValid())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            // A blank field is no damage although it does not convert to a number; other text that
            // fails the conversion is reported.
            if (!ok && v.toString().trimmed().isEmpty())
                continue;
            // The comparison is negated so that NaN, which fails every comparison, is refused too.
            // 999999999 passes and 1000000000 does not, with either sign.
            if (!ok || !(std::fabs(d) <= double(largestNumber)))
                return QStringLiteral("record %1 holds %2 in %3, beyond what a lane can run")
                    .arg(r)
                    .arg(v.toString().left(40), QString::fromLatin1(name));
        }
    }
    return {};
}

LaneFile::LaneFile(store::Table* table) : m_table(table)
{
    if (!m_table)
        return;
    m_name = m_table->fieldIndex(QStringLiteral("NAME"));
    m_setRep = m_table->fieldIndex(QStringLiteral("SET_REP"));
    m_intRep = m_table->fieldIndex(QStringLiteral("INT_REP"));
    m_dist = m_table->fieldIndex(QStringLiteral("DIST"));
    m_stroke = m_table->fieldIndex(QStringLiteral("STROKE"));
    m_time = m_table->fieldIndex(QStringLiteral("TIME"));
    m_count = m_table->fieldIndex(QStringLiteral("COUNT"));
    m_intNum = m_table->fieldIndex(QStringLiteral("INT_NUM"));
    m_setNum = m_table->fieldIndex(QStringLiteral("SET_NUM"));
    m_workout = m_table->fieldIndex(QStringLiteral("WORKOUT"));
}

bool LaneFile::visible(qint64 recno) const
{
    return m_table && recno >= 1 && recno <= m_table->recordCount() && m_table->isVisible(recno);
}

qint64 LaneFile::nextVisible(qint64 after) const
{
    if (!m_table)
        return 0;
    // The lower bound of 1 lets a caller pass 0, or less, to search from the first record.
    for (qint64 r = std::max<qint64>(after + 1, 1); r <= m_table->recordCount(); ++r)
        if (m_table->isVisible(r))
            return r;
    return 0;
}

bool LaneFile::hasRows() const
{
    return nextVisible(0) != 0;
}

bool LaneFile::atRow() const
{
    return m_table && !m_table->eof() && visible(m_table->recno());
}

qint64 LaneFile::recno() const
{
    return atRow() ? m_table->recno() : 0;
}

long long LaneFile::number(qint64 recno, int field) const
{
    if (field < 0)
        return 0;
    // Opening refuses a lane file with numbers beyond the engine's range; a value another program
    // wrote since is held to it all the same.
    const QVariant v = m_table->value(recno, field);
    const double d = v.isValid() ? v.toDouble() : 0.0;
    // This comes before the clamp, which would let NaN through to llround.
    if (!std::isfinite(d))
        return 0;
    // Clamping first keeps the rounding within long long. Halves round away from zero, so 2.5
    // gives 3.
    return std::llround(std::clamp(d, -double(largestNumber), double(largestNumber)));
}

QString LaneFile::text(qint64 recno, int field) const
{
    return field < 0 ? QString() : m_table->value(recno, field).toString();
}

LaneRow LaneFile::row(qint64 recno) const
{
    LaneRow r;
    if (!visible(recno))
        return r;
    r.recno = recno;
    r.name = text(recno, m_name);
    r.setRep = number(recno, m_setRep);
    r.intRep = number(recno, m_intRep);
    r.dist = number(recno, m_dist);
    r.stroke = text(recno, m_stroke);
    r.time = number(recno, m_time);
    // Only an exact "U" counts up; a blank or missing COUNT field counts down.
    r.countsUp = text(recno, m_count) == QLatin1String("U");
    r.intNum = number(recno, m_intNum);
    r.setNum = number(recno, m_setNum);
    return r;
}

bool LaneFile::goFirst()
{
    return go(nextVisible(0));
}

bool LaneFile::next()
{
    if (!m_table)
        return false;
    // At the end of the table the search starts after the last record and finds nothing, so
    // repeated calls stay at the end.
    return go(nextVisible(m_table->eof() ? m_table->recordCount() : m_table->recno()));
}

bool LaneFile::go(qint64 recno)
{
    if (!m_table)
        return false;
    if (!visible(recno)) {
        // A refused move still gives up the current row: the pointer goes one past the last
        // record, so atRow() is false afterwards.
        m_table->go(m_table->recordCount() + 1);
        return false;
    }
    return m_table->go(recno);
}

bool LaneFile::sameSet(qint64 a, qint64 b) const
{
    return text(a, m_name) == text(b, m_name) && number(a, m_setNum) == number(b, m_setNum);
}

qint64 LaneFile::firstRowOfSet(qint64 recno) const
{
    if (!visible(recno))
        return 0;
    qint64 first = recno;
    // Deleted rows are stepped over and do not split a set. With sets A, A, B, A, A in records 1
    // to 5, record 5 leads back to 4, not to 1, because B ends the run.
    for (qint64 r = recno - 1; r >= 1; --r) {
        if (!m_table->isVisible(r))
            continue;
        if (!sameSet(r, recno))
            break;
        first = r;
    }
    return first;
}

QList<LaneFile::IntervalEntry> LaneFile::intervalsOfSet(qint64 recno) const
{
    QList<IntervalEntry> out;
    const qint64 first = firstRowOfSet(recno);
    if (first == 0)
        return out;
    for (qint64 r = first; r != 0 && sameSet(r, first); r = nextVisible(r))
        out.append({r, number(r, m_intNum)});
    return out;
}

QList<LaneFile::SetEntry> LaneFile::sets() const
{
    // One entry per set number, its first row, as a unique index on SET_NUM yields them.
    std::map<long long, SetEntry> bySetNum;
    for (qint64 r = nextVisible(0); r != 0; r = nextVisible(r)) {
        const long long setNum = number(r, m_setNum);
        // Later rows with a known number are ignored, so set numbers 2, 1, 2 in records 1 to 3
        // list set 1 at record 2, then set 2 at record 1.
        if (bySetNum.find(setNum) == bySetNum.end())
            bySetNum[setNum] = {setNum, text(r, m_name), r, number(r, m_intNum)};
    }
    QList<SetEntry> out;
    for (const auto& entry : bySetNum)
        out.append(entry.second);
    return out;
}

QString LaneFile::workoutName() const
{
    const qint64 first = nextVisible(0);
    return first == 0 ? QString() : text(first, m_workout);
}

bool LaneFile::rewriteTime(long long seconds)
{
    if (!atRow() || m_time < 0 || seconds < 0)
        return false;
    const store::Field& f = m_table->fields().at(m_time);
    // The width is checked in digits before anything is written: 1000 does not fit a field of
    // length 3.
    if (QString::number(seconds).size() > f.length)
        return false;
    m_table->replace(m_time, double(seconds));
    return true;
}

} // namespace vornella::run
