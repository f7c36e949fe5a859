#include "DeckLayout.h"

#include <algorithm>
#include <cmath>
#include <QFontMetrics>

namespace vornella::deck {

namespace {

QFont deckFont(const QString& family, bool bold)
{
    QFont f(family);
    f.setStyleHint(family.contains(QLatin1String("Mono")) ? QFont::Monospace : QFont::SansSerif);
    f.setBold(bold);
    f.setKerning(false);
    return f;
}

// The largest pixel size at which text's digits are at most height tall and its advance at most
// width wide.
int largestPixelSize(QFont font, const QString& text, int height, int width)
{
    font.setPixelSize(100);
    const QFontMetrics m(font);
    const double digits = std::max(1, m.tightBoundingRect(text).height());
    const double advance = std::max(1, m.horizontalAdvance(text));
    int size = int(std::floor(std::min(100.0 * height / digits, 100.0 * width / advance)));
    size = std::max(size, 4);
    // Rounding inside the font may make a size a pixel larger than the proportion: step down.
    for (; size > 4; --size) {
        font.setPixelSize(size);
        const QFontMetrics fm(font);
        if (fm.tightBoundingRect(text).height() <= height && fm.horizontalAdvance(text) <= width)
            break;
    }
    return size;
}

QList<int> firstLanes(int count)
{
    QList<int> lanes;
    for (int n = 1; n <= std::clamp(count, 1, 10); ++n)
        lanes.append(n);
    return lanes;
}

} // namespace

DeckLayout::DeckLayout(QSize size, int lanes) : DeckLayout(size, firstLanes(lanes)) {}

DeckLayout::DeckLayout(QSize size, const QList<int>& shown) : m_size(size), m_lanes(shown.mid(0, 10))
{
    if (m_lanes.isEmpty())
        m_lanes.append(1);
    const int lanes = int(m_lanes.size());
    // The clock takes as much of the row's width as leaves the texts beside it readable: of the
    // arrangements (two lines of two columns, or four lines of one; the clock's share of the width,
    // or of a tall row's height; where the two columns part; lanes in columns), the one with the
    // largest digits whose texts at their longest are written at a readable size, the one whose
    // longest texts are largest among those; else the one whose texts are largest.
    const int readable = std::max(12, std::max(size.height(), 24) / 60);
    struct Score
    {
        bool readable = false;
        int digits = -1;
        int text = -1;
        int info = -1;
        bool operator>(const Score& o) const
        {
            if (readable != o.readable)
                return readable;
            if (!readable && text != o.text)
                return text > o.text;
            if (digits != o.digits)
                return digits > o.digits;
            if (text != o.text)
                return text > o.text;
            return info > o.info;
        }
    };
    // A window too low for a row a lane (a deck beside the lane screen's controls) may put the
    // lanes side by side in columns, lane order running down each.
    const int width = std::max(size.width(), 24);
    const int height = std::max(size.height(), 24);
    const int columnsAtMost = height / lanes < 48 ? std::min(lanes, 5) : 1;
    Arrangement best;
    Score bestScore;
    for (int columns = 1; columns <= columnsAtMost; ++columns) {
        // A row much taller than it is wide for its texts puts them below the clock; one a little
        // wider may do so too.
        const int perColumn = (lanes + columns - 1) / columns;
        const double shape = double(width) / columns * perColumn / height;
        QList<bool> stackings{false, true};
        if (shape < 3.2)
            stackings = {true};
        else if (shape > 4.5)
            stackings = {false};
        // The clock's share counts only beside the texts, the band only below the clock and the
        // split only in two lines of two: what does not count is weighed once.
        for (const bool stacked : stackings)
            for (const bool column : {false, true})
                for (const int share : stacked ? QList<int>{56} : QList<int>{56, 46, 36})
                    for (const int band : stacked ? QList<int>{32, 42} : QList<int>{32})
                        for (const int split : column ? QList<int>{42} : QList<int>{42, 32}) {
                            const Arrangement a{stacked, column, share, band, split, columns};
                            arrange(lanes, a, false);
                            Score score;
                            score.text = longestTextSize();
                            score.readable = score.text >= readable;
                            score.digits = digitHeight();
                            score.info = m_infoFont.pixelSize();
                            if (score > bestScore) {
                                best = a;
                                bestScore = score;
                            }
                        }
    }
    arrange(lanes, best, true);
}

int DeckLayout::infoDigits() const
{
    return QFontMetrics(m_infoFont).tightBoundingRect(QStringLiteral("0123456789")).height();
}

int DeckLayout::longestNextDigits() const
{
    const QFont next = fittedFont(m_infoFont, longestNext(), m_rows.first().next.width());
    return QFontMetrics(next).tightBoundingRect(QStringLiteral("0123456789")).height();
}

const DeckLayout::Row& DeckLayout::row(int lane) const
{
    const qsizetype at = m_lanes.indexOf(lane);
    return m_rows.at(at < 0 ? 0 : at);
}

int DeckLayout::longestTextSize() const
{
    // The longest texts the lane rows can hold: a set name of the full 30 characters, the widest
    // counts, a stroke of the full 15 characters after a 4-digit distance, and the row after it.
    const Row& r = m_rows.first();
    int smallest = m_infoFont.pixelSize();
    for (const auto& [box, text] :
         {std::pair{r.set, QStringLiteral("DESCENDING 100S PYRAMID SET 01")},
          std::pair{r.counts, QStringLiteral("REP 10/10   SET 10/10")},
          std::pair{r.swim, QStringLiteral("1650 INDIVIDUAL MED.")}, std::pair{r.next, longestNext()}})
        smallest = std::min(smallest, fittedFont(m_infoFont, text, box.width()).pixelSize());
    return smallest;
}

void DeckLayout::arrange(int lanes, Arrangement arrangement, bool exact)
{
    m_rows.clear();
    const int w = std::max(m_size.width(), 24);
    const int h = std::max(m_size.height(), 24);
    const int margin = std::max(4, h / 120);
    const int gap = std::max(2, h / 270);
    const int columns = std::clamp(arrangement.columns, 1, lanes);
    const int perColumn = (lanes + columns - 1) / columns;
    const int rowHeight = std::max(8, (h - 2 * margin - (perColumn - 1) * gap) / perColumn);
    const int columnGap = 2 * margin;
    const int innerWidth = (w - 2 * margin - (columns - 1) * columnGap) / columns;
    // A row much taller than it is wide for its texts puts them below the clock.
    const bool stacked = arrangement.stacked;
    const int pad = std::clamp(rowHeight / 16, 2, 16);

    m_laneFont = deckFont(QStringLiteral("DejaVu Sans"), true);
    m_clockFont = deckFont(QStringLiteral("DejaVu Sans Mono"), true);
    m_infoFont = deckFont(QStringLiteral("DejaVu Sans"), true);

    const int topHeight = stacked ? rowHeight * (100 - arrangement.band) / 100 : rowHeight;
    const int laneWidth = std::min(topHeight * 9 / 10, innerWidth * (stacked ? 14 : 9) / 100);
    const int clockRoomWidth =
        stacked ? innerWidth - laneWidth - 3 * pad : innerWidth * arrangement.clockShare / 100;
    const int clockSize = largestPixelSize(m_clockFont, widestClock(), topHeight - 2 * pad, clockRoomWidth);
    m_clockFont.setPixelSize(clockSize);
    const int clockWidth = QFontMetrics(m_clockFont).horizontalAdvance(widestClock()) + 2 * pad;
    m_laneFont.setPixelSize(
        largestPixelSize(m_laneFont, QStringLiteral("10"), topHeight * 6 / 10, laneWidth - 2 * pad));

    // Four lines one under another, each the width of the row's rest (or of the band under a
    // stacked clock), or two lines of two columns.
    const bool column = arrangement.column;
    const int infoLines = column ? 4 : 2;
    const int infoTop = stacked ? topHeight : 0;
    const int infoHeight = stacked ? rowHeight - topHeight : rowHeight;
    const int lineHeight = (infoHeight - 2 * pad) / infoLines;
    m_infoFont.setPixelSize(std::max(6, lineHeight * 72 / 100));

    for (int n = 0; n < lanes; ++n) {
        Row r;
        const int top = margin + (n % perColumn) * (rowHeight + gap);
        const int left = margin + (n / perColumn) * (innerWidth + columnGap);
        r.row = QRect(left, top, innerWidth, rowHeight);
        r.lane = QRect(left + pad, top, laneWidth, topHeight);
        const int clockLeft = r.lane.right() + 1 + pad;
        const int clockRight = stacked ? r.row.right() - pad : clockLeft + clockWidth - 1;
        r.clock = QRect(QPoint(clockLeft, top + pad), QPoint(clockRight, top + topHeight - pad - 1));
        const int infoLeft = stacked ? left + pad : clockRight + 1 + 2 * pad;
        const int infoWidth = r.row.right() - pad - infoLeft + 1;
        const int y = top + infoTop + pad;
        if (column) {
            r.set = QRect(infoLeft, y, infoWidth, lineHeight);
            r.counts = r.set.translated(0, lineHeight);
            r.swim = r.counts.translated(0, lineHeight);
            r.next = r.swim.translated(0, lineHeight);
        } else {
            // The set over the swim, the counts over what comes next.
            const int leftWidth = infoWidth * arrangement.split / 100;
            r.set = QRect(infoLeft, y, leftWidth - 2 * pad, lineHeight);
            r.swim = r.set.translated(0, lineHeight);
            r.counts = QRect(infoLeft + leftWidth, y, infoWidth - leftWidth, lineHeight);
            r.next = r.counts.translated(0, lineHeight);
        }
        m_rows.append(r);
    }
    // What comes next is read from as far as the set's name: where its longest line would be
    // written less than half as tall, the texts are written smaller.
    // The next line's size is held by its box's width, whatever the texts' size: the texts are at
    // most twice as large (while arrangements are weighed, by their sizes; the one taken, by the
    // height of their digits, a pixel at a time for the rounding of the glyphs).
    const int next = fittedFont(m_infoFont, longestNext(), m_rows.first().next.width()).pixelSize();
    if (2 * next < m_infoFont.pixelSize())
        m_infoFont.setPixelSize(std::max(6, 2 * next));
    if (!exact)
        return;
    while (2 * longestNextDigits() < infoDigits() && m_infoFont.pixelSize() > 6)
        m_infoFont.setPixelSize(m_infoFont.pixelSize() - 1);
}

int DeckLayout::digitHeight() const
{
    return QFontMetrics(m_clockFont).tightBoundingRect(QStringLiteral("0123456789")).height();
}

QFont DeckLayout::fittedFont(const QFont& font, const QString& text, int width)
{
    const QFontMetrics m(font);
    const int advance = m.horizontalAdvance(text);
    if (advance <= width || text.isEmpty())
        return font;
    QFont smaller = font;
    int size = std::max(4, int(std::floor(double(font.pixelSize()) * width / advance)));
    smaller.setPixelSize(size);
    while (size > 4 && QFontMetrics(smaller).horizontalAdvance(text) > width)
        smaller.setPixelSize(--size);
    return smaller;
}

QRect DeckLayout::clockTextRect(int lane, const QString& text) const
{
    const Row& r = row(lane);
    const QFont f = fittedFont(m_clockFont, text, r.clock.width());
    const QFontMetrics m(f);
    const QRect bounds = m.tightBoundingRect(text);
    const int advance = m.horizontalAdvance(text);
    // The text's pen position: centred on its advance across, on its digits' middle down.
    const int x = r.clock.left() + (r.clock.width() - advance) / 2;
    const int baseline = r.clock.top() + (r.clock.height() - bounds.height()) / 2 - bounds.top();
    return bounds.translated(x, baseline);
}

} // namespace vornella::deck
