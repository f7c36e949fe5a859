/*
 * Turns a workout's interval rows into the rows one lane swims. The library's rows, the paced rows
 * and the rows the lane runs lie in three lists of the same length and order, so a row number
 * found in one holds in the others. The pace is put on once, in the constructor. fitTo reckons a
 * cut from the paced rows, and applyCut builds the running rows afresh from them, so one cut is
 * not laid on another. length, sets and endFrom read the running rows and therefore tell the
 * lane's end with any cut in it.
 */
#include "LanePlan.h"

#include <algorithm>

namespace vornella::library {

LanePlan::LanePlan(QList<Row> libraryRows, const PaceAdjustment& pace)
    : m_pace(pace), m_library(std::move(libraryRows))
{
    m_paced = m_library;
    for (Row& r : m_paced)
        r.sendOff = m_pace.sendOff(r.sendOff, r.distance, r.stroke);
    m_rows = m_paced;
}

LanePlan LanePlan::forLane(QList<Row> libraryRows, const QString& pace, bool fit,
                           std::optional<long long> start, std::optional<long long> end)
{
    LanePlan plan(std::move(libraryRows), PaceAdjustment::read(pace).value_or(PaceAdjustment()));
    if (fit && start && end && !plan.refusedRow())
        plan.fitTo(*start, *end);
    return plan;
}

std::optional<qsizetype> LanePlan::refusedRow() const
{
    // The library's row is compared as well, so a row held at 0 that stays at 0 passes. A send-off
    // of 599,999 seconds passes too, and 600,000 is refused.
    for (qsizetype i = 0; i < m_paced.size(); ++i) {
        const long long paced = m_paced.at(i).sendOff;
        if ((paced < 1 && paced != m_library.at(i).sendOff) || paced > kLongestSendOff)
            return i;
    }
    return std::nullopt;
}

QString LanePlan::refusal(int lane) const
{
    const std::optional<qsizetype> at = refusedRow();
    if (!at)
        return {};
    const Row& library = m_library.at(*at);
    const long long paced = m_paced.at(*at).sendOff;
    // The last three texts go in by one arg call, so a percent sign in a stroke or set name is not
    // taken for a place mark.
    return QStringLiteral("THE PACE %1 OF LANE %2 WOULD MAKE THE SEND-OFF OF %3 IN %4 %5. PLEASE CHOOSE "
                          "ANOTHER PACE FOR THIS LANE.")
        .arg(m_pace.text())
        .arg(lane)
        .arg(rowText(library), library.setName,
             paced < 1 ? QStringLiteral("0 SECONDS OR LESS") : QStringLiteral("LONGER THAN A LANE CAN RUN"));
}

long long LanePlan::length() const
{
    long long seconds = 0;
    // A set swum twice with 4 repetitions at 90 seconds adds 2 * 4 * 90 = 720 seconds.
    for (const Row& r : m_rows)
        seconds += r.setRepeats * r.repeats * r.sendOff;
    return seconds;
}

int LanePlan::sets() const
{
    int sets = 0;
    // A set is counted where the set number changes, which needs the rows of a set to stand
    // together.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (i == 0 || m_rows.at(i).set != m_rows.at(i - 1).set)
            ++sets;
    return sets;
}

long long LanePlan::minutesOver(long long laneEnd, long long practiceEnd)
{
    // Both times are cut to minutes before the subtraction: an end at 36059 against 36000 is 0
    // over, and 36060 is 1.
    const long long over = laneEnd / 60 - practiceEnd / 60;
    return std::max(0LL, over);
}

void LanePlan::clearCut()
{
    m_cut.clear();
    m_rows = m_paced;
}

bool LanePlan::fitTo(long long start, long long practiceEnd)
{
    // endFrom counts the running rows, so an earlier cut has to go first. With practice ending at
    // 36000 the lane may end as late as 36059; an end at 36100 leaves 41 seconds to save.
    clearCut();
    // The lane fits while its end, seconds dropped, is not past the end of practice.
    const long long needed = endFrom(start) - (practiceEnd / 60 * 60 + 59);
    if (needed <= 0)
        return true;
    struct Candidate
    {
        qsizetype row;
        long long saves; // one repetition, over every pass of its set
        long long droppable;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < m_paced.size(); ++i) {
        const Row& r = m_paced.at(i);
        const bool firstOfSet = i == 0 || m_paced.at(i - 1).set != r.set;
        const long long saves = r.setRepeats * r.sendOff;
        if (!firstOfSet && PaceAdjustment::isSwim(r.stroke) && r.repeats > 1 && saves > 0)
            candidates.append({i, saves, r.repeats - 1});
    }
    // The longest first; of two as long, the earlier row.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.saves > b.saves; });
    long long saved = 0;
    for (const Candidate& c : candidates) {
        if (saved >= needed)
            break;
        // Rounded up to whole repetitions: 150 seconds needed at 100 a repetition gives (150 + 99)
        // / 100 = 2, unless fewer can be dropped.
        const long long take = std::min(c.droppable, (needed - saved + c.saves - 1) / c.saves);
        m_cut.append({c.row, take});
        saved += take * c.saves;
    }
    if (saved < needed) {
        m_cut.clear();
        return false;
    }
    // The drops were chosen by length; cutTexts lists them in the order of the workout.
    std::sort(m_cut.begin(), m_cut.end(), [](const Drop& a, const Drop& b) { return a.row < b.row; });
    applyCut();
    return true;
}

void LanePlan::applyCut()
{
    m_rows = m_paced;
    for (const Drop& d : m_cut)
        m_rows[d.row].repeats -= d.repeats;
}

QStringList LanePlan::cutTexts() const
{
    QStringList lines;
    for (const Drop& d : m_cut) {
        const Row& r = m_paced.at(d.row);
        lines.append(QStringLiteral("%1 x %2 %3 FROM %4 (SET %5)")
                         .arg(d.repeats)
                         .arg(r.distance)
                         .arg(r.stroke.trimmed(), r.setName)
                         .arg(r.set));
    }
    return lines;
}

QString LanePlan::rowText(const Row& row)
{
    const QString stroke = row.stroke.trimmed();
    if (!PaceAdjustment::isSwim(stroke))
        return stroke == QLatin1String("PAUSE")
                   ? stroke
                   : stroke + QLatin1Char(' ') + PaceAdjustment::displayTime(row.sendOff);
    return QStringLiteral("%1 x %2 %3 @ %4")
        .arg(row.repeats)
        .arg(row.distance)
        .arg(stroke, PaceAdjustment::displayTime(row.sendOff));
}

} // namespace vornella::library
