#pragma once

#include "DeckCues.h"
#include "DeckLayout.h"

#include <QList>

class QPainter;

namespace vornella::deck {

// Paints the deck display: light on a dark ground, one row a lane as the layout places it, the clock
// in the colour of its cue (a send-off lights the whole row green). The window and the benchmark
// paint through it alike.
class DeckPainter
{
public:
    static void paint(QPainter& painter, const DeckLayout& layout, const QList<DeckRow>& rows, bool soundOn);
};

} // namespace vornella::deck
