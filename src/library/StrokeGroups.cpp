/*
 * Turns a typed stroke into a group key, a readable name and a colour. Key and name fold case
 * alike but differ in blanks: " free  kick" gives the key FREEKICK and the name FREE KICK. colour
 * expects the key, as its table is looked up by the folded text.
 */
#include "StrokeGroups.h"

#include <QHash>

namespace vornella::library {

QString StrokeGroups::key(const QString& stroke)
{
    QString out;
    out.reserve(stroke.size());
    for (const QChar c : stroke)
        if (!c.isSpace())
            out += c.toUpper();
    return out;
}

QString StrokeGroups::name(const QString& stroke)
{
    const QString folded = stroke.simplified().toUpper();
    return folded.isEmpty() ? QStringLiteral("NO STROKE") : folded;
}

// Tested on the key, so "Re st" counts as REST too; an empty stroke counts as swum.
bool StrokeGroups::swum(const QString& stroke)
{
    const QString k = key(stroke);
    return k != QLatin1String("REST") && k != QLatin1String("PAUSE");
}

QColor StrokeGroups::colour(const QString& key)
{
    static const QHash<QString, QColor> common{
        {QStringLiteral("FREE"), QColor(31, 119, 180)},   {QStringLiteral("BACK"), QColor(44, 160, 44)},
        {QStringLiteral("BREAST"), QColor(214, 39, 40)},  {QStringLiteral("FLY"), QColor(148, 103, 189)},
        {QStringLiteral("IM"), QColor(140, 86, 75)},      {QStringLiteral("KICK"), QColor(255, 127, 14)},
        {QStringLiteral("PULL"), QColor(23, 190, 207)},   {QStringLiteral("DRILL"), QColor(227, 119, 194)},
        {QStringLiteral("CHOICE"), QColor(188, 189, 34)}, {QStringLiteral("SWIM"), QColor(127, 127, 127)}};
    if (const auto it = common.constFind(key); it != common.constEnd())
        return *it;
    // FNV-1a over the key's UTF-8: a hue of its own that no run of the program changes.
    quint32 hash = 2166136261u;
    // The unsigned product wraps at 32 bits, which the hash relies on.
    for (const char c : key.toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // The ranges are hue 0-359, saturation 120-219 and value 150-229, so no group comes out nearly
    // white, grey or black.
    return QColor::fromHsv(int(hash % 360), 120 + int((hash >> 9) % 100), 150 + int((hash >> 17) % 80));
}

} // namespace vornella::library
