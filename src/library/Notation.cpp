/*
 * Reads the text notation of a set into interval rows and writes rows back as text. Reader goes
 * through the text once with a cursor that all its methods share, and builds a tree of rows and
 * bracketed groups. A refused item is noted as an error and reading goes on behind it, so one pass
 * can report several errors. Only when there are none does expand write the groups out, and
 * Notation::read then numbers the rows. The writer puts a stroke in quotes where the reader would
 * otherwise change or misread it, so plainStroke and Reader::swim have to be changed together.
 */
#include "Notation.h"

#include "StoredText.h"

#include <optional>

namespace vornella::library {

namespace {

using Error = Notation::Error;

// Every white space but the line feed counts as a blank (a carriage return too, so that lines
// may end in CR LF), as the stored texts are trimmed of all of it.
bool isBlank(QChar c)
{
    return c != QLatin1Char('\n') && c.isSpace();
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n');
}

// ASCII digits only. QChar::isDigit would also take the digits of other scripts, which the
// notation does not use.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return c.isLetter();
}

// The multiplication sign that word processors and phones put in place of an x.
constexpr char16_t kTimesSign = 0x00D7;

// Where an item ends: a line end, the item separator, the end of a group, a comment.
bool endsItem(QChar c)
{
    return isLineEnd(c) || c == QLatin1Char('/') || c == QLatin1Char(']') || c == QLatin1Char('#');
}

bool sameWord(QStringView word, const char* keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool isCountWord(QStringView word)
{
    return sameWord(word, "UP") || sameWord(word, "DOWN");
}

// A word that reads as a clock time ("1:30", ":45"): a send-off whose @ was left out.
bool looksLikeTime(QStringView word)
{
    // The first colon may stand anywhere, with nothing but digits around it: "1:30", ":45" and the
    // unfinished "1:3" count as times, while "1:30:00" does not because of its second colon.
    const qsizetype colon = word.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (i != colon && !isDigit(word[i]))
            return false;
    return true;
}

const char* const kExampleRow = "a distance, REST or PAUSE, for example 4 x 100 FREE @ 1:30";

// A parsed piece of a set: a row, or a bracketed group of pieces swum a number of times.
struct Node
{
    // Holds the interval when group is false; for a group it stays unused, and the fields below
    // apply.
    IntervalRow row;
    bool group = false;
    long long repeats = 1;
    // Both places are kept because expand checks the group after the reading, when the cursor can
    // no longer tell its line and column.
    Error repeatsAt; // the group's number
    Error bracketAt; // its [
    QList<Node> children;
};

struct TimeRead
{
    QString display;
    long long seconds = 0;
};

// Digits typed into the time box, as GETTIME and Secon make them: a colon before the last two
// digits (130 is 1:30, 45 is :45, 5 is :05), minutes times 60 plus the last two digits.
TimeRead typedDigits(QStringView digits)
{
    // Needs at least one digit. The last two digits are not held below 60: 130 gives 60 + 30 = 90
    // seconds, and 190 gives 1:90 and 60 + 90 = 150 seconds.
    const qsizetype n = digits.size();
    QString display;
    display.reserve(n + 2);
    if (n >= 3)
        display.append(digits.left(n - 2)).append(QLatin1Char(':')).append(digits.right(2));
    else if (n == 2)
        display.append(QLatin1Char(':')).append(digits);
    else
        display.append(QLatin1String(":0")).append(digits);
    long long minutes = 0;
    for (QChar c : digits.left(qMax<qsizetype>(0, n - 2)))
        minutes = minutes * 10 + c.digitValue();
    long long seconds = 0;
    for (QChar c : digits.right(qMin<qsizetype>(2, n)))
        seconds = seconds * 10 + c.digitValue();
    return TimeRead{display, minutes * 60 + seconds};
}

class Reader
{
public:
    explicit Reader(QStringView text) : t(text) {}

    QList<Node> items(bool inGroup);

    // A view, not a copy: the text must outlive the reader. The nodes hold strings of their own
    // and may outlast both.
    QStringView t;
    qsizetype p = 0;
    // line and lineStart change only in newLine, so every loop that moves the cursor either stops
    // at a line feed or calls newLine for it. A line feed passed in another way would put all
    // later error places wrong.
    int line = 1;
    qsizetype lineStart = 0;
    int depth = 0; // groups open around the reading
    QList<Error> errors;

private:
    // Past the end this gives a null character, so looking ahead needs no check of its own. Where
    // the end must be told from a NUL in the text, ends has to be used.
    QChar at(qsizetype i) const { return i < t.size() ? t[i] : QChar(); }
    QChar cur() const { return at(p); }
    // The end of the text ends an item too; a NUL inside it is a character like any other.
    bool ends(qsizetype i) const { return i >= t.size() || endsItem(t[i]); }
    void skipBlanks()
    {
        while (p < t.size() && isBlank(t[p]))
            ++p;
    }
    // The place must be on the line the cursor is on, as the column is counted from that line's
    // start. For "100" followed by CR LF the missing stroke is found at the line feed, and the
    // loop steps back over the carriage return to report column 4 and not 5.
    Error errorAt(qsizetype pos, const QString& expected) const
    {
        // One past the end of a line is counted before its CR LF.
        while (pos > lineStart && (pos >= t.size() || isLineEnd(t[pos])) && t[pos - 1] == QLatin1Char('\r'))
            --pos;
        return {line, int(pos - lineStart) + 1, expected};
    }
    // The result is false in every case, so a method can note an error and give up in one
    // statement.
    bool fail(qsizetype pos, const QString& expected)
    {
        errors.append(errorAt(pos, expected));
        return false;
    }
    // A control character cannot be stored, shown or sent to the board: the first in the stroke
    // t[from, to) is refused where it stands.
    bool printableStroke(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i)
            if (StoredText::isControl(t[i]))
                return fail(i, QStringLiteral("a stroke of printable characters; ") +
                                   StoredText::named(t, i) + QStringLiteral(" cannot be stored"));
        return true;
    }
    void newLine()
    {
        ++p;
        ++line;
        lineStart = p;
    }
    // After a refused item the reading goes on at the next item.
    void recover()
    {
        // The mark it stops at is not taken: items has to see it, since a ] may close the group
        // being read and a line feed must be counted.
        while (p < t.size() && !isLineEnd(t[p]) && t[p] != QLatin1Char('/') && t[p] != QLatin1Char(']'))
            ++p;
    }
    qsizetype digitsFrom(qsizetype i) const
    {
        qsizetype j = i;
        while (j < t.size() && isDigit(t[j]))
            ++j;
        return j;
    }
    qsizetype wordFrom(qsizetype i) const
    {
        qsizetype j = i;
        while (j < t.size() && isLetter(t[j]))
            ++j;
        return j;
    }
    bool number(qsizetype from, qsizetype to, long long& value) const
    {
        // At most nine digits, leading zeros included, so the value cannot overflow and also fits
        // an int. On false, value is left as it was.
        if (to - from > 9)
            return false;
        value = 0;
        for (qsizetype i = from; i < to; ++i)
            value = value * 10 + t[i].digitValue();
        return true;
    }

    bool item(Node& node);
    void skipGroup();
    bool lengthThenRest(Node& node);
    bool group(Node& node, long long repeats, qsizetype numberAt);
    bool swim(Node& node, long long repeats, qsizetype repeatsAt, long long distance, qsizetype distanceAt);
    bool rest(Node& node, const TimeRead& time);
    bool countAndEnd(bool& down, bool* counted = nullptr);
    std::optional<TimeRead> time(const char* whatFor);
};

// Reads items up to the end of the text or, inside a group, up to the closing ], which is left for
// group to take. Blank lines, comments and empty places between slashes make no row. The result of
// a reading with errors lacks the refused items and is not to be used.
QList<Node> Reader::items(bool inGroup)
{
    QList<Node> out;
    for (;;) {
        skipBlanks();
        if (p >= t.size())
            return out;
        const QChar c = t[p];
        if (isLineEnd(c)) {
            newLine();
            continue;
        }
        if (c == QLatin1Char('#')) {
            while (p < t.size() && !isLineEnd(t[p]))
                ++p;
            continue;
        }
        if (c == QLatin1Char('/')) {
            ++p;
            continue;
        }
        if (c == QLatin1Char(']')) {
            if (inGroup)
                return out;
            fail(p, QStringLiteral("an interval; this ] closes no ["));
            ++p;
            continue;
        }
        Node node;
        if (item(node))
            out.append(std::move(node));
        else
            recover();
    }
}

// Picks the form by the first character and by looking ahead. The cursor must still be at the
// start of the digits when lengthThenRest is called, because time reads them again. After a
// refusal the cursor may stand anywhere in the item; recover moves it on.
bool Reader::item(Node& node)
{
    const qsizetype start = p;
    const QChar c = cur();
    if (c == QLatin1Char(':'))
        return lengthThenRest(node);
    if (isDigit(c)) {
        const qsizetype digitsEnd = digitsFrom(p);
        const QChar after = at(digitsEnd);
        // The s must stand alone: "90s REST" is a length in seconds, while in "100SWIM" the s
        // begins the stroke.
        const bool secondsForm =
            (after == QLatin1Char('s') || after == QLatin1Char('S')) && !isLetter(at(digitsEnd + 1));
        if (after == QLatin1Char(':') || secondsForm)
            return lengthThenRest(node);
        long long first = 0;
        if (!number(start, digitsEnd, first))
            return fail(start, QStringLiteral("a number of at most 9 digits"));
        p = digitsEnd;
        skipBlanks();
        const QChar sign = cur();
        // The star and the multiplication sign count whatever follows them. An x counts only when
        // no letter follows, so "4x100" and "4 x [" are multiplied.
        const bool multiplier =
            sign == QLatin1Char('*') || sign == QChar(kTimesSign) ||
            ((sign == QLatin1Char('x') || sign == QLatin1Char('X')) && !isLetter(at(p + 1)));
        // "200 XTRA": an x run into a word starts the stroke.
        if (multiplier) {
            qsizetype q = p + 1;
            while (q < t.size() && isBlank(t[q]))
                ++q;
            if (at(q) == QLatin1Char('[')) {
                // group expects the cursor on the bracket itself, past any blanks after the x.
                p = q;
                return group(node, first, start);
            }
            if (!isDigit(at(q)))
                return fail(q, QStringLiteral("a distance after the %1, for example 4 x 100").arg(sign));
            const qsizetype distanceEnd = digitsFrom(q);
            long long distance = 0;
            if (!number(q, distanceEnd, distance))
                return fail(q, QStringLiteral("a distance from 0 to %1").arg(Notation::kMaxDistance));
            p = distanceEnd;
            return swim(node, first, start, distance, q);
        }
        // Only a distance and then REST: the digits were a rest's length ("100 REST").
        const qsizetype wordEnd = wordFrom(p);
        if (sameWord(t.mid(p, wordEnd - p), "REST")) {
            qsizetype q = wordEnd;
            while (q < t.size() && isBlank(t[q]))
                ++q;
            const qsizetype nextEnd = wordFrom(q);
            // REST must be the whole stroke, with at most UP or DOWN behind it. "130 REST DOWN" is
            // a rest of 1:30, or 90 seconds, that counts down; "100 REST EASY" stays a swim over
            // 100 with the stroke REST EASY.
            if (ends(q) || (isCountWord(t.mid(q, nextEnd - q)) && nextEnd > q)) {
                // Back to the digits, so that they are read as a time and no longer as a distance:
                // 100 becomes 1:00.
                p = start;
                const auto length = time("a rest needs minutes and seconds, for example :30");
                if (!length)
                    return false;
                skipBlanks();
                // Steps over the word REST, already known to be there, so that rest finds the
                // count direction or the end of the item.
                p = wordFrom(p);
                return rest(node, *length);
            }
        }
        // The -1 says that no repeats were written: swim then takes the 1 without checking it and
        // has no place to report for it.
        return swim(node, 1, -1, first, start);
    }
    if (isLetter(c)) {
        const qsizetype wordEnd = wordFrom(p);
        const QStringView word = t.mid(p, wordEnd - p);
        if (sameWord(word, "PAUSE")) {
            p = wordEnd;
            bool down = false;
            bool counted = false;
            if (!countAndEnd(down, &counted))
                return false;
            // PAUSE alone is the row INSERT PAUSE makes, without a count; PAUSE UP is one whose count
            // was stored, as a pause read back from the table has it.
            node.row = IntervalRow::pause(0);
            if (counted)
                node.row.cells[5] = down ? QStringLiteral("D") : QStringLiteral("U");
            return true;
        }
        // R is short for REST only before a length. "R :30" is read, but R alone goes on to time
        // and is refused, while REST may stand without one.
        if (sameWord(word, "REST") || sameWord(word, "R")) {
            p = wordEnd;
            skipBlanks();
            const QChar next = cur();
            if (sameWord(word, "REST") && (ends(p) || isLetter(next)))
                // REST without a length, as the rest dialog leaves it when nothing is typed.
                return rest(node, TimeRead{});
            const auto length = time("a rest needs minutes and seconds, for example REST :30");
            if (!length)
                return false;
            return rest(node, *length);
        }
    }
    return fail(start, QString::fromLatin1(kExampleRow));
}

// ":30 REST": a rest's length first, then the word.
bool Reader::lengthThenRest(Node& node)
{
    const auto length = time("a rest needs minutes and seconds, for example :30");
    if (!length)
        return false;
    skipBlanks();
    const qsizetype wordEnd = wordFrom(p);
    // Here the word must be written out; the short R is not taken after the length.
    if (!sameWord(t.mid(p, wordEnd - p), "REST"))
        return fail(p, QStringLiteral("REST after the rest's length, for example :30 REST"));
    p = wordEnd;
    return rest(node, *length);
}

// Passes over a group that is not read, up to its closing ] (or the end of the text), counting the
// groups inside it and the lines it spans without descending into them.
void Reader::skipGroup()
{
    // The cursor starts on the group's own [, which brings the count to 1; the ] that brings it
    // back to 0 ends the group and is passed over as well.
    int open = 0;
    while (p < t.size()) {
        const QChar c = t[p];
        if (isLineEnd(c)) {
            newLine();
            continue;
        }
        // Brackets inside a quoted stroke or a comment open and close nothing. A doubled quote
        // reads here as two quoted stretches side by side, which comes to the same. A quote left
        // open ends with its line, as in swim.
        if (c == QLatin1Char('"')) {
            ++p;
            while (p < t.size() && !isLineEnd(t[p]) && t[p] != QLatin1Char('"'))
                ++p;
            if (p < t.size() && t[p] == QLatin1Char('"'))
                ++p;
            continue;
        }
        if (c == QLatin1Char('#')) {
            while (p < t.size() && !isLineEnd(t[p]))
                ++p;
            continue;
        }
        ++p;
        if (c == QLatin1Char('['))
            ++open;
        else if (c == QLatin1Char(']') && --open == 0)
            return;
    }
}

bool Reader::group(Node& node, long long repeats, qsizetype numberAt)
{
    node.group = true;
    node.repeats = repeats;
    // Both places are taken now, while the cursor is on their line; the group's items may move it
    // many lines on.
    node.repeatsAt = errorAt(numberAt, QString());
    node.bracketAt = errorAt(p, QString());
    // The limit bounds how deep items, item and group call one another, and so how deep expand
    // goes later. The group is passed over as a whole, because recover would stop at the first
    // slash or bracket inside it and report its contents as further errors.
    if (depth >= Notation::kMaxNesting) {
        fail(p, QStringLiteral("groups nested at most %1 deep; this [ is the %2th")
                    .arg(Notation::kMaxNesting)
                    .arg(depth + 1));
        skipGroup();
        return false;
    }
    ++p; // [
    const int errorsBefore = int(errors.size());
    ++depth;
    node.children = items(true);
    --depth;
    // items returns from a group only at a ] or at the end of the text, so a missing ] means the
    // end was reached.
    if (cur() != QLatin1Char(']')) {
        // The text ended inside the group.
        errors.append(errorAt(p, QStringLiteral("a ] to close the [ of line %1, column %2")
                                     .arg(node.bracketAt.line)
                                     .arg(node.bracketAt.column)));
        return false;
    }
    ++p;
    skipBlanks();
    if (!ends(p))
        return fail(p, QStringLiteral("/ or the end of the line after the ]"));
    // An error inside makes the group fail too, without a second message, since its own was noted
    // where it arose.
    return int(errors.size()) == errorsBefore;
}

// Reads on from the stroke: a quoted or bare stroke, an optional send-off after @, and an optional
// UP or DOWN. A quoted stroke keeps its letters as typed apart from blanks at its ends; a bare one
// is put in capitals. Without a send-off the row has an empty time and 0 seconds.
bool Reader::swim(Node& node, long long repeats, qsizetype repeatsAt, long long distance,
                  qsizetype distanceAt)
{
    if (repeatsAt >= 0 && (repeats < 1 || repeats > Notation::kMaxRepeats))
        return fail(repeatsAt, QStringLiteral("repeats from 1 to %1").arg(Notation::kMaxRepeats));
    if (distance > Notation::kMaxDistance)
        return fail(distanceAt, QStringLiteral("a distance from 0 to %1").arg(Notation::kMaxDistance));
    skipBlanks();
    QString stroke;
    bool down = false;
    bool counted = false;
    const qsizetype strokeAt = p;
    if (cur() == QLatin1Char('"')) {
        ++p;
        for (;;) {
            if (p >= t.size() || isLineEnd(t[p]))
                return fail(p, QStringLiteral("a \" to close the stroke"));
            if (t[p] == QLatin1Char('"')) {
                // Two quotes in a row stand for one in the stroke, so a single quote is the end.
                // For a doubled one the cursor steps to the second, which is then added like any
                // other character.
                if (at(p + 1) != QLatin1Char('"'))
                    break;
                ++p;
            }
            stroke += t[p];
            ++p;
        }
        ++p;
        if (stroke.trimmed().isEmpty())
            return fail(strokeAt, QStringLiteral("a stroke, for example FREE"));
        stroke = stroke.trimmed();
        // Checked in the text and not in the trimmed stroke, so the error names the column where
        // the character stands. The cursor is already past the closing quote, hence p - 1.
        if (!printableStroke(strokeAt + 1, p - 1))
            return false;
    } else {
        qsizetype end = p;
        while (end < t.size() && !endsItem(t[end]) && t[end] != QLatin1Char('@') &&
               t[end] != QLatin1Char('[') && t[end] != QLatin1Char('"'))
            ++end;
        qsizetype last = end;
        while (last > p && isBlank(t[last - 1]))
            --last;
        if (last == p)
            return fail(p, QStringLiteral("a stroke, for example FREE"));
        // The last word of a stroke without a send-off may be the count direction.
        qsizetype wordStart = last;
        while (wordStart > p && !isBlank(t[wordStart - 1]))
            --wordStart;
        const QStringView lastWord = t.mid(wordStart, last - wordStart);
        // A send-off settles the question: in "FREE DOWN @ 1:30" the stroke is FREE DOWN, while in
        // "FREE DOWN" the stroke is FREE and the row counts down.
        if (at(end) != QLatin1Char('@') && isCountWord(lastWord)) {
            down = sameWord(lastWord, "DOWN");
            counted = true;
            last = wordStart;
            while (last > p && isBlank(t[last - 1]))
                --last;
            if (last == p)
                return fail(p, QStringLiteral("a stroke, for example FREE"));
            // The last word is looked up again after the direction was taken off, so "FREE 1:30
            // DOWN" is still told that its @ is missing.
            wordStart = last;
            while (wordStart > p && !isBlank(t[wordStart - 1]))
                --wordStart;
        }
        if (looksLikeTime(t.mid(wordStart, last - wordStart)))
            return fail(wordStart, QStringLiteral("@ before the send-off, for example @ 1:30"));
        if (!printableStroke(p, last))
            return false;
        stroke = t.mid(p, last - p).toString().toUpper();
        p = end;
    }
    // Measured after the change to capitals, which can lengthen a stroke: ß becomes SS.
    if (stroke.size() > Notation::kMaxStroke)
        return fail(strokeAt, QStringLiteral("a stroke of at most %1 characters").arg(Notation::kMaxStroke));
    TimeRead sendOff;
    skipBlanks();
    if (!counted && cur() == QLatin1Char('@')) {
        ++p;
        skipBlanks();
        const auto read = time("a send-off needs minutes and seconds, for example 1:30");
        if (!read)
            return false;
        sendOff = *read;
    }
    if (!counted && !countAndEnd(down))
        return false;
    // The bare stroke ended in UP or DOWN and was cut off there. What stopped it may also be a [
    // or a quote, which may not follow a direction.
    if (counted) {
        skipBlanks();
        if (!ends(p))
            return fail(p, QStringLiteral("the end of the line after UP or DOWN"));
    }
    // The id stays 0 until Notation::read numbers the finished rows, because a row in a group is
    // copied for each time the group is swum.
    node.row =
        IntervalRow::swim(0, int(repeats), int(distance), stroke, sendOff.display, sendOff.seconds, down);
    return true;
}

bool Reader::rest(Node& node, const TimeRead& length)
{
    bool down = false;
    if (!countAndEnd(down))
        return false;
    node.row = IntervalRow::rest(0, length.display, length.seconds, down);
    return true;
}

// Reads an optional UP or DOWN and makes sure that the item ends there. Without the word, down
// keeps the value the caller gave it; counted is for a caller that must tell a written UP from
// none. The mark that ends the item is left for items.
bool Reader::countAndEnd(bool& down, bool* counted)
{
    skipBlanks();
    const qsizetype wordEnd = wordFrom(p);
    const QStringView word = t.mid(p, wordEnd - p);
    if (wordEnd > p && isCountWord(word)) {
        down = sameWord(word, "DOWN");
        if (counted)
            *counted = true;
        p = wordEnd;
        skipBlanks();
        if (!ends(p))
            return fail(p, QStringLiteral("the end of the line after UP or DOWN"));
        return true;
    }
    if (!ends(p))
        return fail(p, QStringLiteral("UP, DOWN or the end of the line"));
    return true;
}

// The time forms the set editor's time box takes: digits ("130", "45"), minutes and seconds ("1:30",
// ":45"), and seconds with an s ("90s", kept as :90 the way the box keeps a typed 90).
std::optional<TimeRead> Reader::time(const char* whatFor)
{
    // The cursor moves only when a time has been read. On a refusal the error is noted here, so
    // the caller has just to give up.
    const qsizetype start = p;
    const qsizetype minutesEnd = digitsFrom(p);
    const qsizetype minutes = minutesEnd - start;
    if (at(minutesEnd) == QLatin1Char(':')) {
        if (minutes > Notation::kMaxMinuteDigits) {
            fail(start + Notation::kMaxMinuteDigits,
                 QStringLiteral("at most %1 digits of minutes").arg(Notation::kMaxMinuteDigits));
            return std::nullopt;
        }
        const qsizetype secondsEnd = digitsFrom(minutesEnd + 1);
        const qsizetype seconds = secondsEnd - minutesEnd - 1;
        if (seconds != 2) {
            // With too many digits the error is at the first one too many, the 5 of "1:305"; with
            // too few it is just behind the last, where the next digit belongs.
            fail(seconds > 2 ? minutesEnd + 3 : secondsEnd, QString::fromLatin1(whatFor));
            return std::nullopt;
        }
        p = secondsEnd;
        // The box drops the colon and puts it back before the last two digits: the text stays.
        long long m = 0;
        long long sec = 0;
        number(start, minutesEnd, m);
        number(minutesEnd + 1, secondsEnd, sec);
        // Seconds above 59 are taken as they stand: "1:75" keeps its text and lasts 60 + 75 = 135
        // seconds.
        return TimeRead{t.mid(start, secondsEnd - start).toString(), m * 60 + sec};
    }
    if (minutes == 0) {
        fail(start, QString::fromLatin1(whatFor));
        return std::nullopt;
    }
    if (minutes > 5) {
        fail(start + 5, QStringLiteral("a time of at most 5 digits, or minutes and seconds such as 1:30"));
        return std::nullopt;
    }
    long long value = 0;
    number(start, minutesEnd, value);
    const QChar after = at(minutesEnd);
    if ((after == QLatin1Char('s') || after == QLatin1Char('S')) && !isLetter(at(minutesEnd + 1))) {
        p = minutesEnd + 1;
        // From 100 seconds on, the value is turned into minutes and seconds before it is typed:
        // 100s gives 1 and 40, so "140", shown as 1:40. Without the s the same digits mean 1:00.
        // The seconds are padded to two digits, so 125s becomes "205" and not "25".
        const QString typed = value < 100
                                  ? QString::number(value)
                                  : QString::number(value / 60) +
                                        QString::number(value % 60).rightJustified(2, QLatin1Char('0'));
        return typedDigits(typed);
    }
    p = minutesEnd;
    return typedDigits(t.mid(start, minutesEnd - start));
}

// Writes the nodes out as rows; a group is written out as many times as it is swum, refused at its
// [ when that makes more rows than a group may.
bool expand(const QList<Node>& nodes, QList<IntervalRow>& rows, QList<Error>& errors)
{
    // A refused group does not stop the loop, so all groups at fault are reported in one go. When
    // the result is false, rows holds only part of the set.
    bool ok = true;
    for (const Node& node : nodes) {
        if (!node.group) {
            rows.append(node.row);
            continue;
        }
        if (node.repeats < 1) {
            errors.append({node.repeatsAt.line, node.repeatsAt.column,
                           QStringLiteral("a group swum 1 to %1 times").arg(Notation::kMaxGroupRows)});
            ok = false;
            continue;
        }
        QList<IntervalRow> inner;
        if (!expand(node.children, inner, errors)) {
            ok = false;
            continue;
        }
        // Worked out before any copy is made. Inner groups are already written out, so in 2 x [ 3
        // x [ four rows ] ] the inner group makes 12 rows and the outer 24, and each is held to
        // the limit.
        const long long made = node.repeats * inner.size();
        if (made > Notation::kMaxGroupRows) {
            errors.append({node.bracketAt.line, node.bracketAt.column,
                           QStringLiteral("a group of at most %1 rows; this one makes %2")
                               .arg(Notation::kMaxGroupRows)
                               .arg(made)});
            ok = false;
            continue;
        }
        for (long long i = 0; i < node.repeats; ++i)
            rows.append(inner);
    }
    return ok;
}

// Tells whether the reader would give back this very stroke if it were written bare. "Free" would
// come back in capitals, "KICK/SWIM" would be split in two, and "BACK DOWN" would lose its last
// word to the count direction, so all three need quotes.
bool plainStroke(QStringView stroke)
{
    if (stroke.isEmpty() || stroke.front().isSpace() || stroke.back().isSpace())
        return false;
    for (QChar c : stroke)
        if (c == QLatin1Char('@') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c.category() == QChar::Other_Control || (c.isSpace() && c != QLatin1Char(' ')) || endsItem(c) ||
            c.toUpper() != c)
            return false;
    // A letter whose capital is more than one letter (ß) is not changed by QChar::toUpper.
    for (QChar c : stroke)
        if (c.unicode() >= 0x80 && c.isLetter() && QString(c).toUpper() != QString(c))
            return false;
    // With no blank in the stroke the position is -1, and the last word is the whole stroke.
    const qsizetype space = stroke.lastIndexOf(QLatin1Char(' '));
    const QStringView lastWord = stroke.mid(space + 1);
    return !isCountWord(lastWord) && !looksLikeTime(lastWord);
}

void appendStroke(QString& out, QStringView stroke)
{
    if (plainStroke(stroke)) {
        out.append(stroke);
        return;
    }
    out.append(QLatin1Char('"'));
    for (QChar c : stroke) {
        // The quote is doubled, which the reader takes back as one.
        if (c == QLatin1Char('"'))
            out.append(QLatin1Char('"'));
        out.append(c);
    }
    out.append(QLatin1Char('"'));
}

// Writes one row in the form that reads back as the same row. A direction of up is left out for
// swims and rests, because the reader assumes it.
void appendRow(QString& out, long long repeats, long long distance, QStringView stroke, QStringView time,
               QStringView count)
{
    const bool countDown = count == QLatin1String("D");
    const QLatin1String down(countDown ? " DOWN" : "");
    if (repeats == 0 && stroke == QLatin1String("PAUSE")) {
        // Only a pause says UP: without a count it is the row INSERT PAUSE makes.
        out.append(QLatin1String("PAUSE"))
            .append(countDown         ? QLatin1String(" DOWN")
                    : count.isEmpty() ? QLatin1String("")
                                      : QLatin1String(" UP"));
        return;
    }
    // A REST row with other repeats or a distance keeps the long form, as the short one has no
    // place for these numbers.
    if (stroke == QLatin1String("REST") && repeats == 1 && distance == 0) {
        out.append(QLatin1String("REST"));
        if (!time.isEmpty())
            out.append(QLatin1Char(' ')).append(time);
        out.append(down);
        return;
    }
    // The repeats are written even when they are 1. A swim over 100 with the stroke REST comes out
    // as "1 x 100 REST"; "100 REST" would be read as a rest of 1:00.
    out.append(QString::number(repeats)).append(QLatin1String(" x ")).append(QString::number(distance));
    // A row without a stroke (which the editor never makes) is written without one, and refused
    // when it is read back, as the editor refuses it.
    if (!stroke.isEmpty()) {
        out.append(QLatin1Char(' '));
        appendStroke(out, stroke);
    }
    // The @ goes with the time: the reader refuses one that no time follows.
    if (!time.isEmpty())
        out.append(QLatin1String(" @ ")).append(time);
    out.append(down);
}

long long cellNumber(const IntervalRow& r, int cell)
{
    return QStringView(r.cells[size_t(cell)]).trimmed().toLongLong();
}

void appendRow(QString& out, const IntervalRow& r)
{
    // The cell of seconds is not written; the reader works it out again from the time.
    appendRow(out, cellNumber(r, 0), cellNumber(r, 1), QStringView(r.cells[2]).trimmed(),
              QStringView(r.cells[3]).trimmed(), QStringView(r.cells[5]).trimmed());
}

} // namespace

QString Notation::Error::text(bool withLine) const
{
    const QString place = withLine ? QStringLiteral("line %1, column %2").arg(line).arg(column)
                                   : QStringLiteral("column %1").arg(column);
    return place + QStringLiteral(": ") + expected;
}

QStringList Notation::Set::errorTexts() const
{
    QStringList out;
    for (const Error& e : errors)
        out << e.text(multiLine);
    return out;
}

Notation::Set Notation::read(QStringView text, Group groups)
{
    Reader reader(text);
    const QList<Node> nodes = reader.items(false);
    Set set;
    set.errors = reader.errors;
    // Trimmed first, so one row with a line feed behind it still counts as a single line and its
    // errors name just the column.
    const QStringView content = text.trimmed();
    set.multiLine = content.contains(QLatin1Char('\n')) || content.contains(QLatin1Char('\r'));
    if (!set.ok())
        return set;
    QList<IntervalRow> rows;
    // Asked for a whole set, a text that is one single group gives the set's own repeats, and its
    // rows are taken once: 4 x [ two rows ] is a set of 2 rows swum 4 times. Otherwise, or with
    // another item beside the group, it is written out as 8 rows.
    if (groups == Group::WholeSet && nodes.size() == 1 && nodes.first().group) {
        const Node& whole = nodes.first();
        if (whole.repeats > kMaxSetRepeats) {
            set.errors.append({whole.repeatsAt.line, whole.repeatsAt.column,
                               QStringLiteral("set repeats from 0 to %1").arg(kMaxSetRepeats)});
            return set;
        }
        set.setRepeats = whole.repeats;
        // Only the children are expanded, so the outer group is held neither to the row limit of a
        // group nor to its least count of 1; a set may have 0 repeats.
        expand(whole.children, rows, set.errors);
    } else {
        expand(nodes, rows, set.errors);
    }
    // The rows are handed over only without errors, so a refused text does not yield part of a
    // set.
    if (!set.ok())
        return set;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].id = int(i) + 1;
    set.rows = std::move(rows);
    return set;
}

QString Notation::row(long long repeats, long long distance, const QString& stroke,
                      const QString& displayTime, bool countDown)
{
    QString text;
    // The count is D or nothing, so a pause that does not count down is written as plain PAUSE and
    // not as PAUSE UP.
    appendRow(text, repeats, distance, QStringView(stroke).trimmed(), QStringView(displayTime).trimmed(),
              countDown ? QStringView(u"D") : QStringView());
    return text;
}

QString Notation::row(const IntervalRow& r)
{
    QString text;
    appendRow(text, r);
    return text;
}

QString Notation::set(long long setRepeats, const QList<IntervalRow>& rows)
{
    QString text;
    text.reserve(rows.size() * 28 + 16);
    // One repeat needs no brackets. Any other number, 0 included, is written as a group around all
    // the rows, which has to be read back as a whole set to become the set's repeats again.
    const bool grouped = setRepeats != 1;
    if (grouped)
        text.append(QString::number(setRepeats)).append(QLatin1String(" x [\n"));
    for (const IntervalRow& r : rows) {
        if (grouped)
            text.append(QLatin1String("  "));
        appendRow(text, r);
        text.append(QLatin1Char('\n'));
    }
    if (grouped)
        text.append(QLatin1String("]\n"));
    return text;
}

// Compares what the cells say, not the cells themselves: ids and the blanks that centre or align a
// text do not count, unlike in the row's own ==. A time written in another way differs even when
// its seconds agree, such as :90 and 1:30.
bool Notation::sameRows(const QList<IntervalRow>& a, const QList<IntervalRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const IntervalRow& x = a.at(i);
        const IntervalRow& y = b.at(i);
        if (x.repeats() != y.repeats() || x.distance() != y.distance() || x.stroke() != y.stroke() ||
            x.displayTime() != y.displayTime() || x.seconds() != y.seconds() || x.count() != y.count())
            return false;
    }
    return true;
}

} // namespace vornella::library
