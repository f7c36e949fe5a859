#pragma once

#include "IntervalRow.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace vornella::library {

// Swim notation, the way coaches write sets on a whiteboard: "8 x 50 FREE @ :45", "REST :30",
// "PAUSE", "3 x [ 4 x 50 KICK @ 1:00 / 200 PULL @ 3:30 ]". docs/NOTATION.md holds the grammar. The
// reader turns a set's lines into the interval rows the set editor makes, with the editor's own
// checks; the printer writes a set as one canonical text that reads back to the same rows. Every
// text view of rows (printed listings, the terminal, the clipboard) prints through it.
struct Notation
{
    // The entry panel's ranges.
    static constexpr int kMaxRepeats = 500;
    static constexpr int kMaxDistance = 99975;
    static constexpr int kMaxStroke = 15;
    static constexpr int kMaxSetRepeats = 500;
    // What a bracketed group inside a set may expand to.
    static constexpr int kMaxGroupRows = 99;
    // How deep groups may be nested (the set's own repeats count as one): a coach writes two or
    // three levels, and no text of any depth may exhaust the reader.
    static constexpr int kMaxNesting = 8;
    // Minutes of a send-off written with a colon: what "99999s" makes (1666:39).
    static constexpr int kMaxMinuteDigits = 4;

    // A place in the text that could not be read: line and column count from 1; the column is the
    // first character that cannot be read, or one past the end of the line when something is missing.
    struct Error
    {
        int line = 1;
        int column = 1;
        QString expected;

        // "column 9: a send-off needs minutes and seconds, for example 1:30"; with the line number
        // in front when the text had more than one line.
        QString text(bool withLine) const;
        bool operator==(const Error&) const = default;
    };

    struct Set
    {
        long long setRepeats = 1;
        QList<IntervalRow> rows; // identifiers from 1
        QList<Error> errors;     // empty when the text was read whole
        bool ok() const { return errors.isEmpty(); }
        // Every error, one a line, numbered by line when the text had several lines.
        QStringList errorTexts() const;
        bool multiLine = false;
    };

    enum class Group
    {
        // A bracketed group that makes up the whole text gives the set repeats.
        WholeSet,
        // Every group is written out as rows (the rows are appended to a set): the set repeats stay 1.
        Expand
    };

    // A set's lines. Blank lines and # comments are skipped.
    static Set read(QStringView text, Group groups = Group::WholeSet);

    // The canonical line of one row: "4 x 100 FREE @ 1:30", "4 x 100 FREE @ 1:30 DOWN", "REST :30",
    // "PAUSE" (a pause as INSERT PAUSE makes it, without a count), "PAUSE UP" (one read back from
    // the table).
    static QString row(const IntervalRow& row);
    static QString row(long long repeats, long long distance, const QString& stroke,
                       const QString& displayTime, bool countDown);
    // The canonical text of a set, a line a row ending in a line feed; set repeats other than 1 put
    // the rows inside "N x [" … "]".
    static QString set(long long setRepeats, const QList<IntervalRow>& rows);

    // What a row stores, as the reader and the printer compare rows: repeats, distance, stroke,
    // display time, seconds and its count ("U", "D", or none on a pause just inserted).
    static bool sameRows(const QList<IntervalRow>& a, const QList<IntervalRow>& b);
};

} // namespace vornella::library
