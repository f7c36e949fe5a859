#include "TableCopy.h"

#include "store/Table.h"
#include "store/TableWriter.h"

namespace vornella::exchange {

void copyWhole(const store::Table& from, const QString& path)
{
    for (const store::Field& f : from.fields())
        if (f.type == 'M' || f.hidden()) {
            from.copyTo(path); // memos and system columns take the store's own copy
            return;
        }
    // Written record after record: the copy is never held in memory beside its source.
    store::TableWriter target(path, from);
    const TableCopy copy(from, target);
    for (qint64 r = 1; r <= from.recordCount(); ++r)
        if (!from.isDeleted(r))
            copy.append(r);
    target.finish();
}

TableCopy::TableCopy(const store::Table& from, store::Table& to) : m_from(from), m_table(&to)
{
    mapFields(to);
}

TableCopy::TableCopy(const store::Table& from, store::TableWriter& to) : m_from(from), m_writer(&to)
{
    mapFields(to);
}

template <typename Target> void TableCopy::mapFields(const Target& to)
{
    const store::Table& from = m_from;
    for (int i = 0; i < from.fields().size(); ++i) {
        if (from.fields().at(i).hidden())
            continue;
        const int target = to.fieldIndex(from.fields().at(i).name);
        if (target >= 0)
            m_fields.append({i, target});
    }
    // Tables of one structure, code page and record length take each other's bytes as they are;
    // memo pointers never, as they point into the memo file of their own table.
    const QList<store::Field>& a = from.fields();
    const QList<store::Field>& b = to.fields();
    m_sameLayout = a.size() == b.size() && from.recordLength() == to.recordLength() &&
                   from.codePage().mark() == to.codePage().mark();
    for (int i = 0; m_sameLayout && i < a.size(); ++i)
        m_sameLayout = a.at(i).name == b.at(i).name && a.at(i).type == b.at(i).type && a.at(i).type != 'M' &&
                       a.at(i).length == b.at(i).length && a.at(i).decimals == b.at(i).decimals &&
                       a.at(i).offset == b.at(i).offset && a.at(i).flags == b.at(i).flags;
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
        to.appendRecordBytes(m_from.rawRecord(recno));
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
            to.replace(target, m_from.value(recno, source));
    }
    for (const auto& [target, value] : overrides)
        to.replace(target, value);
}

} // namespace vornella::exchange
