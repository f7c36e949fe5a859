#pragma once

#include "core/Dialogs.h"

#include <QString>
#include <QStringView>

namespace vornella::store {
class CodePage;
class Table;
} // namespace vornella::store

namespace vornella::library {

// What a text of the library (a stroke, a set or workout name, a category) may hold, wherever it
// comes in: typed on a screen, read from a line of notation or a command, taken from an imported
// archive. Only printable characters, and only characters that the code page of the table it is
// stored in can hold, so that what is stored shows, prints, goes to the board and reads back as it
// was typed; anything else is refused with a message naming the character, before anything is
// stored.
struct StoredText
{
    // The control characters: below 32, 127, and the C1 controls 128-159.
    static bool isControl(QChar c);

    // Where the first character lies that the text may not hold in a table of this code page, or
    // -1 when it may be stored as it is.
    static qsizetype firstRefused(QStringView text, const store::CodePage& codePage);

    // Why the text cannot be stored, naming the character ("the set name ПЛАВ holds П, which the
    // library's code page (Windows-1252) cannot hold"); empty when it can. what names the text.
    static QString refusal(const QString& what, QStringView text, const store::CodePage& codePage);
    static QString refusal(const QString& what, QStringView text, const store::Table& table);

    // The message box of a refused text: the refusal as a sentence, OK and the stop icon.
    static core::Dialogs::Message message(const QString& refusal);

    // The text as a message can show it: every control character as its picture (␃ for ETX).
    static QString shown(QStringView text);
    // One character as a message names it: itself, or U+0003 and its picture for a control.
    static QString named(QStringView text, qsizetype at);
};

} // namespace vornella::library
