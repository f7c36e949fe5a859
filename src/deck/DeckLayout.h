#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace vornella::deck {

// Where the deck display puts each lane row and how large it writes, for a window size and a lane
// count: every row the same height, the lane number at its left, the running clock in the largest
// monospaced digits that fit the row and leave the texts beside it readable, and the set, the
// repetitions, the swim and what comes next beside it; rows too tall for that (one or two lanes)
// put those four below the clock. A text never leaves its box: one too wide for it is written
// smaller (fittedFont).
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

    DeckLayout(QSize size, int lanes);

    QSize size() const { return m_size; }
    int lanes() const { return int(m_rows.size()); }
    const Row& row(int lane) const { return m_rows.at(lane - 1); }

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
        bool column = false; // the texts in four lines of one column, else two lines of two
        int clockShare = 56; // the most of the row's width the clock may take, in percent
    };
    void arrange(int lanes, Arrangement arrangement);
    // The smallest size the longest texts a row can hold are written at.
    int longestTextSize() const;

    QSize m_size;
    QList<Row> m_rows;
    QFont m_laneFont;
    QFont m_clockFont;
    QFont m_infoFont;
};

} // namespace vornella::deck
