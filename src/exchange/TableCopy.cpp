#include "TableCopy.h"

#include "store/Table.h"

namespace vornella::exchange {

QString rightTrimmed(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

TableCopy::TableCopy(const store::Table& from, store::Table& to) : m_from(from), m_to(to)
{
    for (int i = 0; i < from.fields().size(); ++i) {
        if (from.fields().at(i).hidden())
            continue;
        const int target = to.fieldIndex(from.fields().at(i).name);
        if (target >= 0)
            m_fields.append({i, target});
    }
}

void TableCopy::append(qint64 recno, const QList<QPair<int, QVariant>>& overrides) const
{
    m_to.append();
    for (const auto& [source, target] : m_fields) {
        bool overridden = false;
        for (const auto& o : overrides)
            if (o.first == target) {
                overridden = true;
                break;
            }
        if (!overridden)
            m_to.replace(target, m_from.value(recno, source));
    }
    for (const auto& [target, value] : overrides)
        m_to.replace(target, value);
}

} // namespace vornella::exchange
