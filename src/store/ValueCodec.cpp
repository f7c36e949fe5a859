/*
 * Converts the fixed-width bytes of an xBase record's fields to QVariants and back, choosing the
 * layout by the field's type letter. decode() and encodeInto() are two switches over the same
 * letters, so a layout changed in one must change in the other. Characters, numbers, logicals and
 * dates are text padded with blanks, while the types in binaryType() and four-byte memo pointers
 * are little-endian binary. A memo's text lives in the memo file, and the record holds only its
 * block number. The codec keeps references to the code page and the path and a pointer to the memo
 * file, so all three must outlive it.
 */
#include "ValueCodec.h"

#include "MemoFile.h"
#include "StoreError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QtEndian>

namespace vornella::store {

namespace {

// Beyond 18 digits no xBase number is exact, and every number read must convert to a 64-bit
// integer without overflow: the widest fields of other programs are held to it.
constexpr double kLargestNumber = 1e18;

// Types whose empty field is zero bytes: blanks in an 'I' field would read as 0x20202020, that is
// 538976288.
bool binaryType(char type)
{
    return type == 'I' || type == 'B' || type == 'Y' || type == 'T' || type == '0';
}

// The width alone tells the two pointer forms apart: four bytes are a binary block number, another
// width holds it as decimal digits.
bool memoPointerIsBinary(const Field& f)
{
    return f.type == 'M' && f.length == 4;
}

} // namespace

// Blanks are trimmed and a comma is read as the decimal point; inf, nan or 1e300 never reach a
// caller.
std::optional<double> ValueCodec::parseNumber(QByteArray text, int width)
{
    text.replace(',', '.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The width bounds the value as well as the text: in a width of 3 the limit is 1000, so "999"
    // passes, but "1e5" fits the width as text and is still refused.
    if (!ok || !std::isfinite(v) || std::fabs(v) >= std::min(std::pow(10.0, width), kLargestNumber))
        return std::nullopt;
    return v;
}

// Offsets count from the start of the record, so the fill of blanks also covers the deletion flag,
// and only binary fields are then zeroed.
QByteArray ValueCodec::blankRecord(const QList<Field>& fields, int recordLength)
{
    QByteArray blank(recordLength, ' ');
    for (const Field& f : fields)
        if (binaryType(f.type) || memoPointerIsBinary(f))
            std::memset(blank.data() + f.offset, 0, size_t(f.length));
    return blank;
}

// A blank number, logical or date, and a 'T' with day 0, come back as an invalid QVariant; an
// empty memo is an empty string, and 'I', 'B' and 'Y' have no empty state. The fixed layouts read
// their full size whatever f.length says: 4 bytes for 'I', 8 for 'D', 'B', 'Y' and 'T'.
QVariant ValueCodec::decode(const Field& f, const char* p, qint64 recno) const
{
    switch (f.type) {
    case 'C':
    case 'V': {
        // Only padding at the end goes; leading blanks belong to the text.
        qsizetype n = f.length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return m_codePage.decode(p, n);
    }
    case 'N':
    case 'F': {
        QByteArray t = QByteArray(p, f.length).trimmed();
        // A field of nothing but asterisks is how xBase programs mark a number too wide for its
        // field, so it reads as empty and not as damage.
        if (t.isEmpty() || t.count('*') == t.size())
            return {};
        const std::optional<double> v = parseNumber(t, f.length);
        if (!v)
            throw StoreError(StoreError::DamagedValue,
                             QStringLiteral("record %1 holds \"%2\" in the numeric field %3 (width %4), "
                                            "which is no number that fits it")
                                 .arg(recno)
                                 .arg(QString::fromLatin1(t).left(40), f.name)
                                 .arg(f.length),
                             QDir::toNativeSeparators(m_path));
        return *v;
    }
    case 'L':
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return {};
        }
    case 'D': {
        const QDate d = QDate::fromString(QString::fromLatin1(p, 8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case 'M': {
        quint32 block = 0;
        if (memoPointerIsBinary(f)) {
            block = qFromLittleEndian<quint32>(p);
        } else {
            const QByteArray t = QByteArray(p, f.length).trimmed();
            bool ok = true;
            // Blank digits mean block 0, no memo; anything else that is not an unsigned number is
            // reported as corruption.
            block = t.isEmpty() ? 0 : t.toUInt(&ok);
            if (!ok)
                throw StoreError(
                    StoreError::CorruptTable,
                    QStringLiteral("record %1 has a bad memo pointer in %2").arg(recno).arg(f.name),
                    QDir::toNativeSeparators(m_path));
        }
        // Without a memo file a pointer still reads as empty text, whereas encodeInto() refuses to
        // write text there.
        if (block == 0 || !m_memo)
            return QString();
        const QByteArray bytes = m_memo->read(block);
        return m_codePage.decode(bytes.constData(), bytes.size());
    }
    case 'I':
        return qFromLittleEndian<qint32>(p);
    case 'B': {
        // Copied out byte by byte because a field may start at an address not aligned for a
        // double.
        double v;
        std::memcpy(&v, p, 8);
        return qFromLittleEndian(v);
    }
    case 'Y':
        // Stored as a whole number of ten-thousandths: 123450 reads as 12.345.
        return double(qFromLittleEndian<qint64>(p)) / 10000.0;
    case 'T': {
        // The first four bytes are the Julian day, the next four the milliseconds since midnight.
        const qint32 julian = qFromLittleEndian<qint32>(p);
        const qint32 ms = qFromLittleEndian<qint32>(p + 4);
        if (julian == 0)
            return {};
        // QTime needs a count below one day's 86400000 ms; the remainder turns exactly that count
        // into 0, midnight of the same date.
        return QDateTime(QDate::fromJulianDay(julian), QTime::fromMSecsSinceStartOfDay(ms % 86400000));
    }
    default:
        return {};
    }
}

QByteArray ValueCodec::encode(const Field& f, const QVariant& v) const
{
    // The buffer may start uninitialized because encodeInto() fills the whole width before
    // anything else.
    QByteArray out(f.length, Qt::Uninitialized);
    encodeInto(f, v, out.data());
    return out;
}

// The field is blanked first, so a case that writes nothing leaves it empty. A refusal thrown
// later therefore leaves blanks in place of the old bytes; a caller that must keep them should use
// encode(), which works in a buffer of its own.
void ValueCodec::encodeInto(const Field& f, const QVariant& v, char* out) const
{
    std::memset(out, ' ', size_t(f.length));
    // Bytes made elsewhere go in from the field's start, as much of them as the field holds.
    auto put = [&](const QByteArray& bytes) {
        std::memcpy(out, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), f.length)));
    };
    const bool empty = !v.isValid() || v.isNull();
    switch (f.type) {
    case 'C':
    case 'V':
        put(m_codePage.encode(v.toString()));
        break;
    case 'N':
    case 'F': {
        // A missing value or a blank string leaves the field blank, which decode() gives back as
        // empty and not as 0.
        if (empty || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            break;
        bool ok = false;
        // A whole number given as one is taken as it is, without a conversion through QMetaType.
        const int type = v.typeId();
        const double d =
            type == QMetaType::LongLong ? (ok = true, double(*static_cast<const qlonglong*>(v.constData())))
            : type == QMetaType::Int    ? (ok = true, double(*static_cast<const int*>(v.constData())))
                                        : v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw StoreError(StoreError::ValueDoesNotFit,
                             QStringLiteral("\"%1\" is not a number for field %2").arg(v.toString(), f.name),
                             QDir::toNativeSeparators(m_path));
        // Right-aligns the digits: "42" in a width of 5 goes in at offset 3. Text that is too long
        // is refused and not cut, since losing digits would change the number.
        auto place = [&](const char* text, qsizetype size) {
            if (size > f.length)
                throw StoreError(StoreError::ValueDoesNotFit,
                                 QStringLiteral("the value %1 does not fit field %2 (width %3)")
                                     .arg(QString::fromLatin1(text, size), f.name)
                                     .arg(f.length),
                                 QDir::toNativeSeparators(m_path));
            std::memcpy(out + (f.length - size), text, size_t(size));
        };
        // The bound keeps the cast within long long and the text within 18 digits and a sign,
        // which digits[] holds. Negative zero also comes out as plain "0" here.
        if (f.decimals == 0 && d == std::trunc(d) && std::fabs(d) < 1e18) {
            // A whole number without decimals, the common case, is written without a detour.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(d)).ptr;
            place(digits, end - digits);
            break;
        }
        QByteArray t = QByteArray::number(d, 'f', f.decimals);
        // With two decimals -0.001 rounds to "-0.00": three zeros and a point make 4, one less
        // than its size of 5, so the sign is dropped.
        if (t.startsWith('-') && t.count('0') + t.count('.') == t.size() - 1) // no negative zero
            t.remove(0, 1);
        place(t.constData(), t.size());
        break;
    }
    case 'L':
        if (!empty)
            out[0] = v.toBool() ? 'T' : 'F';
        break;
    case 'D':
        if (!empty && v.toDate().isValid())
            put(v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1());
        break;
    case 'M': {
        const QString text = v.toString();
        quint32 block = 0;
        // Empty text takes no block. Other text is appended on every call, even when unchanged,
        // and the field then points to the new block.
        if (!text.isEmpty()) {
            if (!m_memo)
                throw StoreError(StoreError::CorruptMemo, QStringLiteral("the table has no memo file"),
                                 QDir::toNativeSeparators(m_path));
            block = m_memo->append(m_codePage.encode(text));
        }
        // The binary form must be written even for block 0, because the field holds blanks by now;
        // the text form shows 0 by staying blank.
        if (memoPointerIsBinary(f))
            qToLittleEndian<quint32>(block, out);
        else if (block != 0)
            put(QByteArray::number(block).rightJustified(f.length, ' '));
        break;
    }
    case 'I': {
        // Taken as 64 bits so that the range is checked before narrowing; a missing value is
        // stored as 0.
        const qint64 i = v.toLongLong();
        if (i < INT32_MIN || i > INT32_MAX)
            throw StoreError(StoreError::ValueDoesNotFit,
                             QStringLiteral("the value does not fit field ") + f.name,
                             QDir::toNativeSeparators(m_path));
        qToLittleEndian<qint32>(qint32(i), out);
        break;
    }
    case 'B': {
        const double d = qToLittleEndian(v.toDouble());
        std::memcpy(out, &d, 8);
        break;
    }
    case 'Y':
        // Rounded, not truncated, because a decimal fraction times 10000 can land just below the
        // whole number meant.
        qToLittleEndian<qint64>(qint64(std::llround(v.toDouble() * 10000.0)), out);
        break;
    case 'T': {
        const QDateTime dt = v.toDateTime();
        // An invalid date and time stores zeros in both halves, and day 0 is what decode() takes
        // as empty.
        qToLittleEndian<qint32>(dt.isValid() ? qint32(dt.date().toJulianDay()) : 0, out);
        qToLittleEndian<qint32>(dt.isValid() ? dt.time().msecsSinceStartOfDay() : 0, out + 4);
        break;
    }
    default:
        // Types without a case here, '0' among them, get zeros in place of the blanks written at
        // the start.
        std::memset(out, 0, size_t(f.length));
        break;
    }
}

} // namespace vornella::store
