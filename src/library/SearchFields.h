#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

namespace vornella::store {
class Table;
}

namespace vornella::library {

// One text or number field of a table as the searches compare it: on the stored bytes, so that a
// pass over a large library decodes only the rows it lists.
class SearchField
{
public:
    SearchField(const store::Table& table, const QString& name);

    // The stored bytes of the field in a record, the blanks that pad it on the right dropped.
    std::string_view stored(qint64 recno) const;
    // The stored text as the program reads it, without the blanks that pad it on the right.
    QString text(qint64 recno) const;
    // The whole number the field holds (0 when it is empty, -1 when it is damaged).
    long long number(qint64 recno) const;

private:
    const store::Table& m_table;
    // The texts read last: rows of one set repeat its category and name, and strokes and times
    // repeat across the library, so the listed rows share one copy of each.
    struct Recent
    {
        std::string bytes;
        QString text;
    };
    mutable std::vector<Recent> m_recent;
    mutable size_t m_nextRecent = 0;
    int m_index;
    int m_offset;
    int m_length;
};

// A text criterion in the table's code page; none when the code page cannot hold it (then no
// stored text can match it).
struct StoredCriterion
{
    StoredCriterion(const store::Table& table, const QString& text);
    bool valid = false;
    QByteArray bytes;
    bool foundIn(std::string_view stored) const; // anywhere
    bool
    beginsThe(std::string_view stored) const; // at the start, leading blanks of the stored text passed over
};

} // namespace vornella::library
