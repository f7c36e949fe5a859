#pragma once

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// The width a box has for its text: inside its frame and text margins, two pixels in from each side
// as QLineEdit draws.
inline int textRoom(QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - margins.left() -
           margins.right() - 4;
}

// The box shows its whole text.
inline bool textShownWhole(QLineEdit* box)
{
    return box->fontMetrics().horizontalAdvance(box->text()) <= textRoom(box);
}
