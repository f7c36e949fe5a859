#include "DeckPainter.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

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

void DeckPainter::paint(QPainter& p, const DeckLayout& layout, const QList<DeckRow>& rows, bool soundOn)
{
    p.fillRect(QRect(QPoint(0, 0), layout.size()), ground);
    for (const DeckRow& r : rows) {
        if (r.lane < 1 || r.lane > layout.lanes())
            continue;
        const DeckLayout::Row& box = layout.row(r.lane);
        p.fillRect(box.row, r.cue == Cue::Go ? goGround : rowGround);
        text(p, box.lane, layout.laneFont(), QString::number(r.lane), laneColour, Qt::AlignCenter);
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
        const QFont clock = DeckLayout::fittedFont(layout.clockFont(), r.clock, box.clock.width());
        p.setFont(clock);
        p.setPen(QColor::fromRgb(DeckCues::rgb(r.cue)));
        // The pen position whose digits fall on the box that clockTextRect gave.
        const QRect bounds = QFontMetrics(clock).tightBoundingRect(r.clock);
        p.drawText(at.topLeft() - bounds.topLeft(), r.clock);
        text(p, box.set, layout.infoFont(), r.set, infoColour);
        text(p, box.swim, layout.infoFont(), r.swim, infoColour);
        const QString counts = r.rep.isEmpty() ? r.passes : r.rep + QStringLiteral("   ") + r.passes;
        text(p, box.counts, layout.infoFont(), counts, infoColour);
        text(p, box.next, layout.infoFont(), r.next, infoColour);
    }
}

} // namespace vornella::deck
