/*
 * Builds interval rows as blank-padded text cells, either from values just entered or from the
 * current record of a table. Both routes trim text, then pad it to the same widths, so an entered
 * row and the same row read back compare equal when their ids match. The header's getters trim
 * those cells and parse them back into numbers, so the padding never reaches the arithmetic.
 * Reading a record can throw, while building a row from entered values does no range check.
 */
#include "IntervalRow.h"

#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <cmath>
#include <QDir>

namespace vornella::library {

namespace {

// A number's digits written into a cell of blanks, at its right end or in its middle.
QString numberCell(long long n, int width, bool centre)
{
    // Digits come out lowest first and are copied in reverse below. A 64-bit value has at most 20
    // digits plus a sign, so 24 places are enough.
    char digits[24];
    int count = 0;
    const bool negative = n < 0;
    // Negating as unsigned keeps the most negative value defined, where -n would overflow.
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The body runs once even for 0, which gives "0" rather than a blank cell.
    do {
        digits[count++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        digits[count++] = '-';
    // A number wider than the cell widens it, so no digit is cut.
    QString out(qMax(width, count), QLatin1Char(' '));
    // An odd blank goes to the right, as in centred(): 25 in 15 leaves 13 blanks, 6 before and 7
    // after.
    const int start = centre ? (int(out.size()) - count) / 2 : int(out.size()) - count;
    for (int i = 0; i < count; ++i)
        out[start + i] = QLatin1Char(digits[count - 1 - i]);
    return out;
}

QString secondsCell(long long seconds)
{
    return numberCell(seconds, 10, false);
}

} // namespace

QString IntervalRow::centred(const QString& text, int width)
{
    // Text as wide as the cell or wider comes back unchanged, never shortened.
    const qsizetype padding = width - text.size();
    if (padding <= 0)
        return text;
    // One string of the width, the text written into its middle.
    QString out(width, QLatin1Char(' '));
    std::copy(text.cbegin(), text.cend(), out.begin() + padding / 2);
    return out;
}

IntervalRow IntervalRow::swim(int id, int repeats, int distance, const QString& stroke,
                              const QString& displayTime, long long seconds, bool countDown)
{
    IntervalRow row;
    row.id = id;
    row.cells = {numberCell(repeats, 10, true), numberCell(distance, 15, true),
                 centred(stroke.trimmed(), 15), centred(displayTime.trimmed(), 10),
                 secondsCell(seconds),          countDown ? QStringLiteral("D") : QStringLiteral("U")};
    return row;
}

IntervalRow IntervalRow::rest(int id, const QString& displayTime, long long seconds, bool countDown)
{
    IntervalRow row;
    row.id = id;
    // The distance cell stays empty and reads as 0, so a rest adds no distance, while its one
    // repeat keeps it from passing for a pause.
    row.cells = {centred(QStringLiteral("1"), 10),
                 QString(),
                 centred(QStringLiteral("REST"), 15),
                 centred(displayTime.trimmed(), 10),
                 secondsCell(seconds),
                 countDown ? QStringLiteral("D") : QStringLiteral("U")};
    return row;
}

IntervalRow IntervalRow::pause(int id)
{
    IntervalRow row;
    row.id = id;
    // The other cells stay empty: isPause() needs the repeats to read as 0, and the empty count
    // makes picture() return None.
    row.cells[2] = centred(QStringLiteral("PAUSE"), 15);
    return row;
}

IntervalRow IntervalRow::fromRecord(int id, const store::Table& set)
{
    // A number wider than any whole count the row can hold (a SET made by another program) is
    // refused as a damaged value rather than converted past the range of an integer.
    auto whole = [&](const char* field) {
        const double v = set.number(QString::fromLatin1(field));
        // Written as a negated "less than" so that NaN, which fails every comparison, is refused
        // too.
        if (!(std::fabs(v) < 1e15))
            throw store::StoreError(store::StoreError::DamagedValue,
                                    QStringLiteral("record %1 holds %2 in %3, too large for an interval row")
                                        .arg(set.recno())
                                        .arg(v)
                                        .arg(QString::fromLatin1(field)),
                                    QDir::toNativeSeparators(set.path()));
        // Fractions are rounded to the nearest whole number, so 24.6 becomes 25.
        return qRound64(v);
    };
    IntervalRow row;
    row.id = id;
    // A COUNT other than "D", blank included, becomes "U".
    row.cells = {centred(QString::number(whole("INT_REP")), 10),
                 centred(QString::number(whole("DIST")), 15),
                 centred(set.text(QStringLiteral("STROKE")).trimmed(), 15),
                 centred(set.text(QStringLiteral("DISP_TIME")).trimmed(), 10),
                 secondsCell(whole("TIME")),
                 set.text(QStringLiteral("COUNT")).trimmed() == QLatin1String("D") ? QStringLiteral("D")
                                                                                   : QStringLiteral("U")};
    return row;
}

IntervalRow::Picture IntervalRow::picture() const
{
    const QString c = count();
    if (c == QLatin1String("D"))
        return Picture::Down;
    if (c == QLatin1String("U"))
        return Picture::Up;
    return Picture::None;
}

} // namespace vornella::library
