#pragma once

#include "core/SysSettings.h"

#include <QString>

namespace vornella::boardsim {

// The board a decoder and a view stand for: its make, whether a ZOR board is numeric, its fixed
// lines, its scroll line, the characters of each, and the lanes of the pool (a COLORADO board's
// addresses depend on it). Lines are 1 ... lines, the scroll line is line 0; a board has at most
// twelve lines.
struct BoardConfig
{
    enum class Type
    {
        ZOR,
        DAK,
        KYR,
        COL,
        NON
    };

    static constexpr int maxLines = 12;
    static constexpr int maxChars = 256;

    Type type = Type::ZOR;
    bool numeric = false;
    int lines = 8;
    int scroll = 0;
    int scrollChars = 32;
    int laneChars = 16;
    int lanes = 8;

    bool operator==(const BoardConfig&) const = default;

    // The configured board of the settings.
    static BoardConfig fromSettings(const core::SysSettings& settings);

    // "ZOR", "DAK", "KYR", "COL" or "NON"; false for anything else.
    static bool parseType(const QString& code, Type& type);
    static QString typeName(Type type);

    // The same board with every count brought into range.
    BoardConfig bounded() const;

    bool hasScrollLine() const { return type == Type::ZOR && scroll > 0; }
    bool hasExtraPanel() const { return type == Type::COL && lines > lanes; }

    // Whether the board has line (0 = the scroll line; 12 = a COLORADO board's extra panel).
    bool hasLine(int line) const;

    // Characters shown on a line.
    int width(int line) const;
};

} // namespace vornella::boardsim
