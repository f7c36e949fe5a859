/*
 * Turns the settings into a board description and answers which lines that board has and how many
 * characters they show. fromSettings() copies the raw counts and has bounded() clamp them once at
 * the end. Ask hasLine() before width(), which gives a width even for a line the board lacks.
 */
#include "BoardConfig.h"

#include <algorithm>

namespace vornella::boardsim {

BoardConfig BoardConfig::fromSettings(const core::SysSettings& settings)
{
    BoardConfig c;
    // An unknown code leaves the type untouched, which here is the ZOR default, so the fallback to
    // no board has to be set explicitly.
    if (!parseType(settings.sys_sbmfg.trimmed(), c.type))
        c.type = Type::NON;
    c.numeric = settings.mess_num;
    c.lines = settings.sys_fixed;
    c.scroll = settings.sys_scroll;
    c.scrollChars = settings.no_ch_scroll;
    c.laneChars = settings.no_ch_lane;
    c.lanes = settings.imaxlane;
    return c.bounded();
}

bool BoardConfig::parseType(const QString& code, Type& type)
{
    static const std::pair<const char*, Type> names[] = {
        {"ZOR", Type::ZOR}, {"DAK", Type::DAK}, {"KYR", Type::KYR}, {"COL", Type::COL}, {"NON", Type::NON}};
    for (const auto& [name, t] : names) {
        if (code.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            type = t;
            return true;
        }
    }
    return false;
}

QString BoardConfig::typeName(Type type)
{
    switch (type) {
    case Type::ZOR:
        return QStringLiteral("ZOR");
    case Type::DAK:
        return QStringLiteral("DAK");
    case Type::KYR:
        return QStringLiteral("KYR");
    case Type::COL:
        return QStringLiteral("COL");
    case Type::NON:
        break;
    }
    return QStringLiteral("NON");
}

BoardConfig BoardConfig::bounded() const
{
    BoardConfig c = *this;
    c.lines = std::clamp(lines, 0, maxLines);
    c.scroll = std::clamp(scroll, 0, 1);
    c.scrollChars = std::clamp(scrollChars, 0, maxChars);
    c.laneChars = std::clamp(laneChars, 0, maxChars);
    c.lanes = std::clamp(lanes, 0, 99);
    return c;
}

bool BoardConfig::hasLine(int line) const
{
    if (type == Type::NON)
        return false;
    if (line == 0)
        return hasScrollLine();
    if (type == Type::COL && line == maxLines && hasExtraPanel())
        return true;
    return line >= 1 && line <= std::min(lines, maxLines);
}

int BoardConfig::width(int line) const
{
    switch (type) {
    case Type::ZOR:
        return std::clamp(line == 0 ? scrollChars : laneChars, 0, maxChars);
    case Type::DAK:
        return 15;
    case Type::KYR:
        return 20;
    case Type::COL:
        // Eight digits and three mark columns, as lineText() lays them out; the face stores just
        // the eight digits.
        return 11;
    case Type::NON:
        break;
    }
    return 0;
}

} // namespace vornella::boardsim
