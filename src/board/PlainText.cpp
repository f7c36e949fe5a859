/*
 * Reduces text to the printable ASCII range in two ways. For free text, each character is kept,
 * replaced by a plain form or dropped, so the result can be shorter or longer than the input. For
 * bytes already laid out in fields, unshowable ones become spaces and the length stays the same.
 */
#include "PlainText.h"

#include <array>

namespace vornella::board {

namespace {

// Plain forms of the Windows-1252 characters from 0x80 up, by Unicode code point. Signs with no
// sensible plain form (†, ‰, •, £, ¤, ¥, §, ¨, ¯, °, ¶, ÷ and the like) are missing and so removed.
struct Replacement
{
    char16_t code;
    // Goes out without a further check, so it may hold only characters from 32 to 126.
    const char* plain;
};

constexpr std::array kReplacements = {
    Replacement{0x20AC, "EUR"}, Replacement{0x201A, "'"},   Replacement{0x0192, "f"},
    Replacement{0x201E, "\""},  Replacement{0x2026, "..."}, Replacement{0x02C6, "^"},
    Replacement{0x0160, "S"},   Replacement{0x2039, "<"},   Replacement{0x0152, "OE"},
    Replacement{0x017D, "Z"},   Replacement{0x2018, "'"},   Replacement{0x2019, "'"},
    Replacement{0x201C, "\""},  Replacement{0x201D, "\""},  Replacement{0x2013, "-"},
    Replacement{0x2014, "-"},   Replacement{0x02DC, "~"},   Replacement{0x2122, "TM"},
    Replacement{0x0161, "s"},   Replacement{0x203A, ">"},   Replacement{0x0153, "oe"},
    Replacement{0x017E, "z"},   Replacement{0x0178, "Y"},   Replacement{0x00A0, " "},
    Replacement{0x00A1, "!"},   Replacement{0x00A2, "c"},   Replacement{0x00A6, "|"},
    Replacement{0x00A9, "(C)"}, Replacement{0x00AA, "a"},   Replacement{0x00AB, "\""},
    Replacement{0x00AE, "(R)"}, Replacement{0x00B1, "+-"},  Replacement{0x00B2, "2"},
    Replacement{0x00B3, "3"},   Replacement{0x00B4, "'"},   Replacement{0x00B5, "u"},
    Replacement{0x00B7, "."},   Replacement{0x00B8, ","},   Replacement{0x00B9, "1"},
    Replacement{0x00BA, "o"},   Replacement{0x00BB, "\""},  Replacement{0x00BC, "1/4"},
    Replacement{0x00BD, "1/2"}, Replacement{0x00BE, "3/4"}, Replacement{0x00BF, "?"},
    Replacement{0x00C6, "AE"},  Replacement{0x00C7, "C"},   Replacement{0x00D0, "D"},
    Replacement{0x00D1, "N"},   Replacement{0x00D7, "x"},   Replacement{0x00D8, "O"},
    Replacement{0x00DD, "Y"},   Replacement{0x00DE, "TH"},  Replacement{0x00DF, "ss"},
    Replacement{0x00E6, "ae"},  Replacement{0x00E7, "c"},   Replacement{0x00F0, "d"},
    Replacement{0x00F1, "n"},   Replacement{0x00F8, "o"},   Replacement{0x00FD, "y"},
    Replacement{0x00FE, "th"},  Replacement{0x00FF, "y"},
};

// The accented vowels of Latin-1 in runs: À ... Å, È ... Ë, Ì ... Ï, Ò ... Ö, Ù ... Ü and their small
// forms.
char accentedVowel(char16_t code)
{
    struct Run
    {
        char16_t first;
        char16_t last;
        char plain;
    };
    // The gaps between runs are deliberate limits: 0xC6 and 0xC7, for instance, lie between the A
    // and E runs and are found in the replacement table instead.
    static constexpr std::array kRuns = {
        Run{0x00C0, 0x00C5, 'A'}, Run{0x00C8, 0x00CB, 'E'}, Run{0x00CC, 0x00CF, 'I'},
        Run{0x00D2, 0x00D6, 'O'}, Run{0x00D9, 0x00DC, 'U'}, Run{0x00E0, 0x00E5, 'a'},
        Run{0x00E8, 0x00EB, 'e'}, Run{0x00EC, 0x00EF, 'i'}, Run{0x00F2, 0x00F6, 'o'},
        Run{0x00F9, 0x00FC, 'u'},
    };
    // Both ends of a run belong to it: 0xE9 falls within 0xE8 to 0xEB and gives 'e'.
    for (const Run& run : kRuns)
        if (code >= run.first && code <= run.last)
            return run.plain;
    // Zero means no vowel matched, which the caller tests as false before it tries the table.
    return 0;
}

} // namespace

QByteArray PlainText::plainCharacter(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= 32 && code < 127)
        return QByteArray(1, char(code));
    if (const char vowel = accentedVowel(code))
        return QByteArray(1, vowel);
    for (const Replacement& r : kReplacements)
        if (r.code == code)
            return QByteArray(r.plain);
    // A character outside the basic plane arrives as two surrogates, and each of them ends here,
    // so it disappears entirely. A combining accent is dropped as well, leaving its base letter.
    return {};
}

QByteArray PlainText::plain(const QString& text)
{
    QByteArray out;
    // Only a first estimate, as one character may become three, such as 0xBC turning into "1/4";
    // the array grows when needed.
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 32 && code < 127)
            out.append(char(code));
        else
            out.append(plainCharacter(c));
    }
    return out;
}

QByteArray PlainText::printable(QByteArray text)
{
    // Works on its own copy of the bytes. A tab between two letters becomes one space here,
    // whereas plain would join the letters; in a composed line that would shift the fields behind
    // it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text.at(i));
        if (b < 32 || b >= 127)
            text[i] = ' ';
    }
    return text;
}

} // namespace vornella::board
