#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace vornella::deck {

// Where the deck display puts each lane row and how large it writes, for a window size and the
// lanes shown (in lane order): every row the same height, the lane number at its left, the running
// clock in the largest monospaced digits that fit the row and leave the texts beside it readable,
// and the set, the repetitions, the swim and what comes next beside it; rows too tall for that (one
// or two lanes) put those four below the clock, and a window too low for a row a lane puts the
// lanes side by side in columns. What comes next, at its longest, is written at least half as tall
// as the set's name, so that it is read from as far. A text never leaves its box: one too wide for
// it is written smaller (fittedFont).
class DeckLayout
{
public:
    struct Row
    {
        QRect row;
        QRect lane;
        QRect clock;
        // The set, the repetitions and passes, the swim, what comes next.
        QRect set, counts, swim, next;
    };

    // Lanes 1 … lanes.
    DeckLayout(QSize size, int lanes);
    // The lanes listed, one row each from the top (lanes with nothing loaded are left out).
    DeckLayout(QSize size, const QList<int>& lanes);

    QSize size() const { return m_size; }
    // The rows, and the lane of each.
    int lanes() const { return int(m_rows.size()); }
    const QList<int>& laneNumbers() const { return m_lanes; }
    bool shows(int lane) const { return m_lanes.contains(lane); }
    // The row of a lane shown (the first row for a lane that is not).
    const Row& row(int lane) const;

    const QFont& laneFont() const { return m_laneFont; }
    const QFont& clockFont() const { return m_clockFont; }
    const QFont& infoFont() const { return m_infoFont; }

    // The height of the clock's digits in pixels.
    int digitHeight() const;
    // Where the clock text is written inside its box: its digits' own bounds, centred.
    QRect clockTextRect(int lane, const QString& text) const;

    // The font, or the same font smaller, in which text fits inside width.
    static QFont fittedFont(const QFont& font, const QString& text, int width);
    // The widest clock text drawn at full size; a wider one (an hour or more) is written smaller.
    static QString widestClock() { return QStringLiteral("88:88"); }

private:
    struct Arrangement
    {
        bool stacked = false; // the texts in a band below the clock, else beside it
        bool column = false;  // the texts in four lines of one column, else two lines of two
        int clockShare = 56;  // the most of the row's width the clock may take, in percent
        int band = 32;        // a row tall enough to write the texts below the clock: their share
        int split = 42;       // two lines of two: the left column's share of the width, in percent
        int columns = 1;      // lanes side by side, in a window too low for a row a lane
    };
    // exact: the sizes of the texts held to their glyphs' heights (else, while arrangements are
    // weighed, to their font sizes).
    void arrange(int lanes, Arrangement arrangement, bool exact);
    // The smallest size the longest texts a row can hold are written at.
    int longestTextSize() const;
    // The height of the digits of the set's name (the texts' own size), and of the longest line of
    // what comes next as it is written in its box.
    int infoDigits() const;
    int longestNextDigits() const;
    static QString longestNext() { return QStringLiteral("NEXT 10 x 1650 INDIVIDUAL MED. @ 59:59"); }

    QSize m_size;
    QList<int> m_lanes;
    QList<Row> m_rows;
    QFont m_laneFont;
    QFont m_clockFont;
    QFont m_infoFont;
};

} // namespace vornella::deck
