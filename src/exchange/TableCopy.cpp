/*
 * Copies records from one table to another, a whole file at a time or one record per call. A
 * TableCopy pairs the fields by name and decides once, when it is made, whether the two layouts
 * agree; append then sends the record's raw bytes or goes value by value through that map. The
 * tables are held by bare pointers, so both must outlive the copy. With a reader as source, the
 * caller moves it to a record with next and then appends; copyWhole does this in a loop and closes
 * with finish.
 */
#include "TableCopy.h"

#include "store/Table.h"
#include "store/TableReader.h"
#include "store/TableWriter.h"

namespace vornella::exchange {

namespace {

// Tables of one structure, code page and record length take each other's bytes as they are; memo
// pointers never, as they point into the memo file of their own table.
bool sameLayout(const QList<store::Field>& a, int aLength, unsigned char aMark, const QList<store::Field>& b,
                int bLength, unsigned char bMark)
{
    bool same = a.size() == b.size() && aLength == bLength && aMark == bMark;
    // The count was compared above, so b has a field at each position of a. One memo field is
    // enough to send the whole record field by field.
    for (int i = 0; same && i < a.size(); ++i)
        same = a.at(i).name == b.at(i).name && a.at(i).type == b.at(i).type && a.at(i).type != 'M' &&
               a.at(i).length == b.at(i).length && a.at(i).decimals == b.at(i).decimals &&
               a.at(i).offset == b.at(i).offset && a.at(i).flags == b.at(i).flags;
    return same;
}

} // namespace

void copyWhole(const QString& source, const QString& path)
{
    store::TableReader from(source);
    for (const store::Field& f : from.fields())
        if (f.type == 'M' || f.hidden()) {
            // Memos and system columns take the store's own copy.
            store::Table::open(source, store::Table::Access::ReadOnly)->copyTo(path);
            return;
        }
    // Read and written record after record: neither table is ever held in memory.
    store::TableWriter to(path, from);
    const TableCopy copy(from, to);
    while (from.next())
        if (!from.isDeleted())
            copy.append(from.recno());
    to.finish();
}

TableCopy::TableCopy(const store::Table& from, store::Table& to) : m_fromTable(&from), m_table(&to)
{
    mapFields(from, to);
}

TableCopy::TableCopy(const store::Table& from, store::TableWriter& to) : m_fromTable(&from), m_writer(&to)
{
    mapFields(from, to);
}

TableCopy::TableCopy(const store::TableReader& from, store::Table& to) : m_fromReader(&from), m_table(&to)
{
    mapFields(from, to);
}

TableCopy::TableCopy(const store::TableReader& from, store::TableWriter& to)
    : m_fromReader(&from), m_writer(&to)
{
    mapFields(from, to);
}

template <typename Source, typename Target> void TableCopy::mapFields(const Source& from, const Target& to)
{
    for (int i = 0; i < from.fields().size(); ++i) {
        if (from.fields().at(i).hidden())
            continue;
        // A source of NAME, REPS, NOTE and a target of REPS, NAME give the pairs {0, 1} and {1,
        // 0}; NOTE finds no index and is left out.
        const int target = to.fieldIndex(from.fields().at(i).name);
        if (target >= 0)
            m_fields.append({i, target});
    }
    m_sameLayout = sameLayout(from.fields(), from.recordLength(), from.codePage().mark(), to.fields(),
                              to.recordLength(), to.codePage().mark());
}

const char* TableCopy::record(qint64 recno) const
{
    // With a reader, recno is ignored and the current record is taken.
    return m_fromTable ? m_fromTable->rawRecord(recno) : m_fromReader->record();
}

QVariant TableCopy::value(qint64 recno, int field) const
{
    return m_fromTable ? m_fromTable->value(recno, field) : m_fromReader->value(field);
}

void TableCopy::append(qint64 recno, const QList<QPair<int, QVariant>>& overrides) const
{
    if (m_table)
        appendTo(*m_table, recno, overrides);
    else
        appendTo(*m_writer, recno, overrides);
}

template <typename Target>
void TableCopy::appendTo(Target& to, qint64 recno, const QList<QPair<int, QVariant>>& overrides) const
{
    if (m_sameLayout) {
        to.appendRecordBytes(record(recno));
        // The overrides come after the raw bytes, or the bytes would cover them again.
        for (const auto& [target, value] : overrides)
            to.replace(target, value);
        return;
    }
    to.append();
    for (const auto& [source, target] : m_fields) {
        bool overridden = false;
        for (const auto& o : overrides)
            if (o.first == target) {
                overridden = true;
                break;
            }
        if (!overridden)
            to.replace(target, value(recno, source));
    }
    // These are written outside the field map, so an override also reaches a target field that the
    // source lacks.
    for (const auto& [target, value] : overrides)
        to.replace(target, value);
}

} // namespace vornella::exchange
