#pragma once

#include <QColor>
#include <QString>

namespace vornella::library {

// Strokes grouped as coaches type them (FREE, BACK, KICK, "free kick" ...): case and spacing
// folded, so that "Free Kick", "FREE  KICK" and "FREEKICK" are one group. Each group keeps one
// colour in every chart of the program, on screen and in print.
struct StrokeGroups
{
    // The group of a stroke: upper case without blanks.
    static QString key(const QString& stroke);
    // How the group is named: upper case, one blank between words ("NO STROKE" for none).
    static QString name(const QString& stroke);
    // Whether a row of this stroke swims its distance: not a REST or PAUSE row.
    static bool swum(const QString& stroke);
    // The group's colour: the common strokes have colours of their own, any other group one drawn
    // from its key, the same wherever and whenever it is shown.
    static QColor colour(const QString& key);
};

} // namespace vornella::library
