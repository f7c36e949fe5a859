/*
 * Fills and letters one frame of the deck display from a layout and the lane rows handed to it,
 * keeping nothing between paints but a store of glyph pictures. The background comes first, then
 * each row's ground, its lane number and, when something is loaded, its clock and texts. Lane
 * numbers and clocks go through the stored pictures, while the smaller texts are drawn directly in
 * a font shrunk to their box. Boxes and fonts come from the layout, so both must be computed for
 * the same window.
 */
#include "DeckPainter.h"

#include <algorithm>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

namespace vornella::deck {

namespace {

const QColor ground(0, 0, 0);
const QColor rowGround(24, 24, 28);
const QColor goGround(0, 72, 0);
const QColor laneColour(150, 200, 255);
const QColor infoColour(230, 230, 230);
const QColor quietColour(150, 150, 150);

void text(QPainter& p, const QRect& box, const QFont& font, const QString& s, const QColor& colour,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    if (s.isEmpty())
        return;
    p.setFont(DeckLayout::fittedFont(font, s, box.width()));
    p.setPen(colour);
    p.drawText(box, int(align) | Qt::TextSingleLine, s);
}

} // namespace

// pen is the baseline point of the first glyph, not a corner. A picture is found by font, colour
// and character together, so a clock that turns from one cue's colour to another gets its own set.
void DeckPainter::drawLarge(QPainter& p, const QFont& font, QPoint pen, const QString& text, unsigned rgb)
{
    const QFontMetrics m(font);
    // The font is set in pixels and without kerning: each glyph's advance is its own.
    const QString fontKey = font.key() + QLatin1Char('/') + QString::number(rgb, 16) + QLatin1Char('/');
    int x = pen.x();
    for (const QChar c : text) {
        const int advance = m.horizontalAdvance(c);
        if (c != QLatin1Char(' ')) {
            const QString key = fontKey + c;
            auto it = m_glyphs.constFind(key);
            if (it == m_glyphs.constEnd()) {
                // Room for glyphs that reach outside their advance, as bold digits may.
                const int side = m.height() / 4;
                QImage glyph(advance + 2 * side, m.height() + 2 * side, QImage::Format_ARGB32_Premultiplied);
                glyph.fill(Qt::transparent);
                QPainter g(&glyph);
                g.setFont(font);
                g.setPen(QColor::fromRgb(rgb));
                g.drawText(QPoint(side, side + m.ascent()), QString(c));
                g.end();
                // Resizing the window brings new font sizes and so new keys; emptying the store
                // here keeps it to 513 pictures at most. It must come before the insert, which
                // gives the iterator used below.
                if (m_glyphs.size() > 512)
                    m_glyphs.clear();
                it = m_glyphs.insert(key, glyph);
            }
            const int side = m.height() / 4;
            // Undoes the margin and the ascent drawn into the picture: with a height of 120 and an
            // ascent of 90, side is 30 and the picture starts 30 left of the pen and 120 above it.
            p.drawImage(QPoint(x - side, pen.y() - m.ascent() - side), *it);
        }
        x += advance;
    }
}

void DeckPainter::paint(QPainter& p, const DeckLayout& layout, const QList<DeckRow>& rows, bool soundOn)
{
    // The ground shows only between and around the rows: each pixel is filled once.
    QRegion around(QRect(QPoint(0, 0), layout.size()));
    for (const int n : layout.laneNumbers())
        around -= layout.row(n).row;
    for (const QRect& r : around)
        p.fillRect(r, ground);
    // A lane shown without a row in the list was cut out of the ground above, so it must be filled
    // here or old pixels would stay.
    for (const int n : layout.laneNumbers())
        if (std::none_of(rows.begin(), rows.end(), [n](const DeckRow& r) { return r.lane == n; }))
            p.fillRect(layout.row(n).row, rowGround);
    for (const DeckRow& r : rows) {
        // The layout answers with its first row for a lane it does not show, which would be
        // painted over.
        if (!layout.shows(r.lane))
            continue;
        const DeckLayout::Row& box = layout.row(r.lane);
        p.fillRect(box.row, r.cue == Cue::Go ? goGround : rowGround);
        const QString number = QString::number(r.lane);
        const QFontMetrics laneMetrics(layout.laneFont());
        const QRect digits = laneMetrics.tightBoundingRect(number);
        // The top of the digits' bounds is negative, measured from the baseline: in a box 100
        // high, digits 40 high with top -40 put the baseline at 30 + 40 = 70.
        drawLarge(p, layout.laneFont(),
                  QPoint(box.lane.left() + (box.lane.width() - laneMetrics.horizontalAdvance(number)) / 2,
                         box.lane.top() + (box.lane.height() - digits.height()) / 2 - digits.top()),
                  number, laneColour.rgb() & 0xffffff);
        if (soundOn && r.muted) {
            QFont small = layout.infoFont();
            small.setPixelSize(std::max(6, std::min(small.pixelSize(), box.lane.height() / 6)));
            const QRect bottom(box.lane.left(), box.lane.bottom() - box.lane.height() / 5, box.lane.width(),
                               box.lane.height() / 5);
            text(p, bottom, small, QStringLiteral("MUTED"), quietColour, Qt::AlignCenter);
        }
        if (r.cue == Cue::Empty)
            continue;
        const QRect at = layout.clockTextRect(r.lane, r.clock);
        // Must be the same fitting that clockTextRect does, or the bounds below would not match
        // its rectangle.
        const QFont clock = DeckLayout::fittedFont(layout.clockFont(), r.clock, box.clock.width());
        // The pen position whose digits fall on the box that clockTextRect gave.
        const QRect bounds = QFontMetrics(clock).tightBoundingRect(r.clock);
        drawLarge(p, clock, at.topLeft() - bounds.topLeft(), r.clock, DeckCues::rgb(r.cue));
        text(p, box.set, layout.infoFont(), r.set, infoColour);
        text(p, box.swim, layout.infoFont(), r.swim, infoColour);
        const QString counts = r.rep.isEmpty() ? r.passes : r.rep + QStringLiteral("   ") + r.passes;
        text(p, box.counts, layout.infoFont(), counts, infoColour);
        text(p, box.next, layout.infoFont(), r.next, infoColour);
    }
}

} // namespace vornella::deck
