#pragma once

#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// The fixed-width fields of the library tables, as the set and workout libraries read and fill them:
// texts are stored padded with blanks on the right, and a number fits a field when its digits do.

// The text without the blanks that pad it on the right (leading blanks are kept).
QString trimmedRight(const QString& s);
// The width of a field in characters.
int width(const store::Table& table, const QString& field);
// Whether a whole number, not below zero, fits the field's digits.
bool fitsNumber(const store::Table& table, const QString& field, long long value);
// A filter keeping the rows whose fields hold the given texts (trailing blanks ignored). It compares
// the stored bytes, so that a walk under it decodes nothing.
std::function<bool(const store::Table&, qint64)>
holdingTexts(const store::Table& table, const QList<QPair<QString, QString>>& fieldTexts);
// The values of the given records, field by field, with NAME replaced by newName: what a copy of
// a set or a workout appends.
QList<QList<QPair<QString, QVariant>>> renamedCopies(const store::Table& table, const QList<qint64>& records,
                                                     const QString& newName);
// Deletes the given records, in the caller's unit of work.
void deleteRecords(store::Table& table, const QList<qint64>& records);

} // namespace vornella::library
