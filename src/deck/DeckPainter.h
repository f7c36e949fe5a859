#pragma once

#include "DeckCues.h"
#include "DeckLayout.h"

#include <QHash>
#include <QImage>
#include <QList>

class QPainter;

namespace vornella::deck {

// Paints the deck display: light on a dark ground, one row a lane as the layout places it, the clock
// in the colour of its cue (a send-off lights the whole row green). The window and the benchmark
// paint through it alike. Glyphs as large as the clock's are not kept by the font cache and would
// be drawn as outlines on every paint; the painter keeps each one it has drawn as a picture instead,
// so that a counted second costs a few copies.
class DeckPainter
{
public:
    void paint(QPainter& painter, const DeckLayout& layout, const QList<DeckRow>& rows, bool soundOn);

private:
    // Text in font at the pen position, glyph by glyph from the pictures.
    void drawLarge(QPainter& painter, const QFont& font, QPoint pen, const QString& text, unsigned rgb);

    QHash<QString, QImage> m_glyphs;
};

} // namespace vornella::deck
