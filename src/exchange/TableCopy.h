#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace vornella::store {
class Table;
class TableReader;
class TableWriter;
} // namespace vornella::store

namespace vornella::exchange {

// Writes the live records of the table file source, in record order, as a new table file of its
// structure (written beside and renamed into place), reading and writing record after record. The
// caller has read every value of it already: records go across byte for byte where the layout
// allows.
void copyWhole(const QString& source, const QString& path);

// Appends records of one table to another, or to a new table being written, field by field where
// the names agree (a field the target lacks is left behind, one the source lacks stays blank). The
// source is an open table, or a table read record after record (whose current record is the one
// appended). The field map is made once, so that a copy of a whole library looks up no name per
// record.
class TableCopy
{
public:
    TableCopy(const store::Table& from, store::Table& to);
    TableCopy(const store::Table& from, store::TableWriter& to);
    TableCopy(const store::TableReader& from, store::Table& to);
    TableCopy(const store::TableReader& from, store::TableWriter& to);

    // Appends the source record; overrides give some target fields (by index) other values.
    void append(qint64 recno, const QList<QPair<int, QVariant>>& overrides = {}) const;

private:
    template <typename Source, typename Target> void mapFields(const Source& from, const Target& to);
    template <typename Target>
    void appendTo(Target& to, qint64 recno, const QList<QPair<int, QVariant>>& overrides) const;
    const char* record(qint64 recno) const;
    QVariant value(qint64 recno, int field) const;

    const store::Table* m_fromTable = nullptr;
    const store::TableReader* m_fromReader = nullptr;
    store::Table* m_table = nullptr;
    store::TableWriter* m_writer = nullptr;
    QList<QPair<int, int>> m_fields; // source index, target index
    bool m_sameLayout = false;       // records are copied byte for byte
};

} // namespace vornella::exchange
