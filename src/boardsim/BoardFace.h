#pragma once

#include "BoardConfig.h"

#include <array>
#include <QByteArray>
#include <QString>

namespace vornella::boardsim {

// What a board shows at one moment. Line 0 is the scroll line; lines 1-12 the fixed lines (12 is
// also a COLORADO board's extra panel). Texts are the characters in the board's own columns; a
// numeric ZOR line also has a colon and a point, a COLORADO line its eight punctuation marks.
struct BoardFace
{
    struct Line
    {
        QByteArray text;      // the first page, exactly the line's width
        QByteArray alternate; // the second page, when alternating
        bool alternating = false;
        int colonAt = -1;        // numeric ZOR: the column group whose colon is lit, -1 for none
        int pointAt = -1;        // numeric ZOR: the column group whose point is lit
        unsigned char marks = 0; // COLORADO: punctuation mark k lit when bit k is set
    };

    std::array<Line, BoardConfig::maxLines + 1> lines{};
    QByteArray scrollText; // the text that runs along the scroll line
    bool scrolling = false;
    int pageDelayHalfSeconds = -1; // -1 until the board was told

    // A blank board of this configuration.
    static BoardFace blank(const BoardConfig& config);

    // The board as text, one row a line, each framed by bars so that blanks show:
    //   " 0~|text that scrolls|" for a running scroll text,
    //   " 3 |first page|" and " 3a|second page|" for a line and its alternate page.
    // Characters the board cannot show are blanks; a numeric ZOR line shows its lit colon and
    // point in their places; a COLORADO line shows its lit marks.
    QString toText(const BoardConfig& config) const;

    // One line as the board shows it (its first page), in the same form as toText's rows.
    QString lineText(const BoardConfig& config, int line) const;
};

} // namespace vornella::boardsim
