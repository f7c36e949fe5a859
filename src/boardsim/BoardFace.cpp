#include "BoardFace.h"

namespace vornella::boardsim {

namespace {

QChar shown(char c)
{
    const uchar u = uchar(c);
    return u >= 32 && u < 127 ? QChar(QLatin1Char(c)) : QChar(QLatin1Char(' '));
}

QString plain(const QByteArray& text)
{
    QString out;
    out.reserve(text.size());
    for (char c : text)
        out += shown(c);
    return out;
}

// A numeric ZOR line with its lit colon (between the 2nd and 3rd character of its group) and point
// (after the 4th) drawn in between the characters.
QString withNumericMarks(const BoardFace::Line& l)
{
    QString out;
    for (int i = 0; i < l.text.size(); ++i) {
        out += shown(l.text.at(i));
        if (l.colonAt >= 0 && i == l.colonAt + 1)
            out += QLatin1Char(':');
        if (l.pointAt >= 0 && i == l.pointAt + 3)
            out += QLatin1Char('.');
    }
    return out;
}

// Eight digits with the point after the first, the colon after the fourth and the point after the
// sixth, each in its own column: the content layout of the board.
QString colorado(const BoardFace::Line& l)
{
    QString out;
    const QByteArray d = l.text.leftJustified(8, ' ');
    auto mark = [&](int k, char on) {
        return (l.marks >> k) & 1 ? QLatin1Char(on) : QLatin1Char(' ');
    };
    out += shown(d[0]);
    out += mark(0, '.');
    out += shown(d[1]);
    out += shown(d[2]);
    out += shown(d[3]);
    out += mark(4, ':');
    out += shown(d[4]);
    out += shown(d[5]);
    out += mark(5, '.');
    out += shown(d[6]);
    out += shown(d[7]);
    return out;
}

} // namespace

BoardFace BoardFace::blank(const BoardConfig& config)
{
    BoardFace face;
    for (int i = 0; i <= BoardConfig::maxLines; ++i) {
        if (!config.hasLine(i))
            continue;
        const int width = config.type == BoardConfig::Type::COL ? 8 : config.width(i);
        face.lines[size_t(i)].text = QByteArray(width, ' ');
    }
    return face;
}

QString BoardFace::lineText(const BoardConfig& config, int line) const
{
    if (line < 0 || line > BoardConfig::maxLines)
        return {};
    const Line& l = lines[size_t(line)];
    if (config.type == BoardConfig::Type::COL)
        return colorado(l);
    if (config.type == BoardConfig::Type::ZOR && config.numeric)
        return withNumericMarks(l);
    return plain(l.text);
}

QString BoardFace::toText(const BoardConfig& config) const
{
    QString out;
    for (int i = 0; i <= BoardConfig::maxLines; ++i) {
        if (!config.hasLine(i))
            continue;
        const QString number = QString::number(i).rightJustified(2, QLatin1Char(' '));
        if (i == 0 && scrolling) {
            out += number + QLatin1String("~|") + plain(scrollText) + QLatin1String("|\n");
            continue;
        }
        out += number + QLatin1String(" |") + lineText(config, i) + QLatin1String("|\n");
        const Line& l = lines[size_t(i)];
        if (l.alternating)
            out += number + QLatin1String("a|") + plain(l.alternate) + QLatin1String("|\n");
    }
    return out;
}

} // namespace vornella::boardsim
