#pragma once

#include <QList>
#include <QString>

namespace vornella::store {

// One column of a table. Types: C text, N and F numbers as decimal text, L logical, D date, M memo
// (a block number into the memo file); tables written by other programs may also carry I integer,
// B double, Y currency and T date-time, and Visual FoxPro's hidden null-flags column.
struct FieldDef
{
    QString name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
};

struct Field : FieldDef
{
    int offset = 0;          // within the record, the deletion flag being byte 0
    unsigned char flags = 0; // 0x01 marks a system column that is not shown
    bool hidden() const { return (flags & 0x01) != 0 || type == '0'; }
};

using Structure = QList<FieldDef>;

// The structure of a table's fields as a copy of it takes it: the columns that are shown.
inline Structure structureOf(const QList<Field>& fields)
{
    Structure s;
    for (const Field& f : fields)
        if (!f.hidden())
            s.append(f);
    return s;
}

} // namespace vornella::store
