/*
 * Helpers for blank-padded, fixed-width table columns: they trim and measure values, build a
 * byte-level row filter, and copy or delete rows by record number. The filter and the copied
 * values are only prepared here; the caller installs the one and appends the other.
 */
#include "TableFields.h"

#include "store/Table.h"

#include <algorithm>
#include <cstring>

namespace vornella::library {

QString trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

int width(const store::Table& table, const QString& field)
{
    return table.fields().at(table.field(field)).length;
}

bool fitsNumber(const store::Table& table, const QString& field, long long value)
{
    // The digits are counted as text, so 1000 is refused by a field of width 3 while 999 fits.
    return value >= 0 && QString::number(value).size() <= width(table, field);
}

std::function<bool(const store::Table&, qint64)>
holdingTexts(const store::Table& table, const QList<QPair<QString, QString>>& fieldTexts)
{
    struct Stored
    {
        int offset;
        QByteArray bytes;
    };
    QList<Stored> wanted;
    for (const auto& fieldText : fieldTexts) {
        const store::Field& f = table.fields().at(table.field(fieldText.first));
        // Encoded, cut and padded to exactly the field's length: "AB " in a field of 5 becomes
        // "AB" and three blanks, the form a record holds.
        QByteArray bytes = table.codePage().encode(trimmedRight(fieldText.second)).left(f.length);
        bytes.append(QByteArray(f.length - bytes.size(), ' '));
        wanted.append({f.offset, bytes});
    }
    // The wanted bytes are captured by value because the filter is used after this call has
    // returned.
    return [wanted](const store::Table& t, qint64 recno) {
        const char* r = t.rawRecord(recno);
        return std::all_of(wanted.cbegin(), wanted.cend(), [r](const Stored& s) {
            return std::memcmp(r + s.offset, s.bytes.constData(), size_t(s.bytes.size())) == 0;
        });
    };
}

QList<QList<QPair<QString, QVariant>>> renamedCopies(const store::Table& table, const QList<qint64>& records,
                                                     const QString& newName)
{
    QList<QList<QPair<QString, QVariant>>> copies;
    for (qint64 recno : records) {
        QList<QPair<QString, QVariant>> values;
        for (const store::Field& f : table.fields())
            values.append({f.name, f.name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0
                                       ? QVariant(newName)
                                       : table.value(recno, table.field(f.name))});
        copies << values;
    }
    return copies;
}

void deleteRecords(store::Table& table, const QList<qint64>& records)
{
    for (qint64 recno : records) {
        // deleteRecord acts on the current record, so each one is made current first.
        table.go(recno);
        table.deleteRecord();
    }
}

} // namespace vornella::library
