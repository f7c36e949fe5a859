// Feeds arbitrary text to the swim-notation readers. Whatever is read must print to a text that
// reads back to the same rows (every field, the count included) and set repeats and prints the same
// again, and no stroke read may hold a control character; every error must point into its line (a
// column from 1 to one past the line's end). Anything else aborts, and so does a text that exhausts
// the stack (the corpus holds groups nested 12,000 deep, which also makes libFuzzer's input size
// reach that far).
#include "library/Notation.h"
#include "library/StoredText.h"
#include "library/WorkoutText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QString>

using vornella::library::Notation;

static void check(bool ok)
{
    if (!ok)
        std::abort();
}

static void checkColumns(const QString& text, const QList<Notation::Error>& errors)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const Notation::Error& e : errors) {
        check(e.line >= 1 && e.line <= lines.size());
        QString line = lines.at(e.line - 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        check(e.column >= 1 && e.column <= line.size() + 1);
        check(!e.expected.isEmpty());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (Notation::Group groups : {Notation::Group::WholeSet, Notation::Group::Expand}) {
        const Notation::Set set = Notation::read(text, groups);
        checkColumns(text, set.errors);
        if (!set.ok())
            continue;
        check(set.rows.size() <= 99 * qsizetype(text.size() + 1));
        for (const vornella::library::IntervalRow& row : set.rows)
            for (QChar c : row.stroke())
                check(!vornella::library::StoredText::isControl(c));
        const QString printed = Notation::set(set.setRepeats, set.rows);
        const Notation::Set again = Notation::read(printed);
        check(again.ok());
        check(again.setRepeats == set.setRepeats);
        check(Notation::sameRows(again.rows, set.rows));
        check(Notation::set(again.setRepeats, again.rows) == printed);
    }
    const vornella::library::WorkoutText workout = vornella::library::WorkoutText::read(text);
    check(workout.ok() == workout.errors.isEmpty());
    return 0;
}
