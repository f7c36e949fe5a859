#pragma once

#include "PaceAdjustment.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::library {

// One lane's run of a workout: the workout's interval rows, set by set as the workout names them,
// with the lane's pace on every swim row's send-off and, for a lane fitted to the end of practice,
// the repetitions it drops. Its length and end are counted as the printed workout counts them:
// every set's repeats of its rows, and a minute after each set; an end is compared to the minute.
class LanePlan
{
public:
    struct Row
    {
        int set = 0; // the set's place in the workout, from 1: a set named twice has two places
        QString setName;
        long long setRepeats = 1;
        long long repeats = 0;
        long long distance = 0;
        QString stroke;
        long long sendOff = 0; // seconds
    };
    // Repetitions that a fitted lane drops from one row: from every pass of its set.
    struct Drop
    {
        qsizetype row = 0;
        long long repeats = 0;
    };

    static constexpr long long kSecondsBetweenSets = 60;
    // The longest send-off a lane file holds ("9999:59").
    static constexpr long long kLongestSendOff = 599'999;

    LanePlan() = default;
    LanePlan(QList<Row> libraryRows, const PaceAdjustment& pace);
    // A lane's plan as its settings keep it: the pace read from its text (the workout's own
    // send-offs when it reads as none), and, for a fitted lane of a known practice whose every row
    // runs at that pace, cut to end by the end of practice (left whole when no cut fits).
    static LanePlan forLane(QList<Row> libraryRows, const QString& pace, bool fit,
                            std::optional<long long> start, std::optional<long long> end);

    const PaceAdjustment& pace() const { return m_pace; }
    const QList<Row>& libraryRows() const { return m_library; }
    // The rows the lane runs: paced, and cut when the lane is fitted.
    const QList<Row>& rows() const { return m_rows; }

    // The first row whose send-off the pace makes 0 or less (a row the library holds at 0 keeps it)
    // or longer than a lane holds; none when the lane can run every row.
    std::optional<qsizetype> refusedRow() const;
    // Why the pace cannot be taken for the lane, or empty when it can.
    QString refusal(int lane) const;

    long long length() const;
    int sets() const;
    // The lane's end in seconds since midnight when it starts at start.
    long long endFrom(long long start) const { return start + length() + kSecondsBetweenSets * sets(); }
    // Whole minutes that an end runs past the end of practice (seconds of the end are dropped, as
    // the printed workout drops them); 0 when it ends by then.
    static long long minutesOver(long long laneEnd, long long practiceEnd);

    // Cuts the lane to end by the end of practice: the fewest repetitions dropped, taken first from
    // the rows whose repetition lasts longest over its set's passes, never from a set's first row
    // and never below one repetition. False, with the lane left whole, when no cut makes it fit.
    bool fitTo(long long start, long long practiceEnd);
    void clearCut();
    const QList<Drop>& cut() const { return m_cut; }
    // What the cut drops, a line a row: "1 x 100 FREE FROM MAIN (SET 2)".
    QStringList cutTexts() const;
    // A row in notation with its send-off: "4 x 100 FREE @ 1:40".
    static QString rowText(const Row& row);

private:
    void applyCut();

    PaceAdjustment m_pace;
    QList<Row> m_library;
    QList<Row> m_paced;
    QList<Row> m_rows;
    QList<Drop> m_cut;
};

} // namespace vornella::library
