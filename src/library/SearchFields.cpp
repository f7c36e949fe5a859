/*
 * Compares table fields with search criteria on the raw stored bytes and turns them into text or
 * numbers only when asked. A SearchField finds its field's place once and then reads any record by
 * number; a StoredCriterion encodes the searched text once, so each comparison is a plain byte
 * match in which case counts.
 */
#include "SearchFields.h"

#include "store/StoreError.h"
#include "store/Table.h"

#include <cmath>

namespace vornella::library {

// Members are initialised in the order they are declared, so m_index must stay declared ahead of
// m_offset and m_length, which are looked up with it. The table is held by reference and must
// outlive the field.
SearchField::SearchField(const store::Table& table, const QString& name)
    : m_table(table), m_index(table.field(name)), m_offset(table.fields().at(m_index).offset),
      m_length(table.fields().at(m_index).length)
{}

// Drops zero bytes as well as blanks from the right; a field of nothing else gives an empty view.
// The view points into the table's record bytes and is no copy.
std::string_view SearchField::stored(qint64 recno) const
{
    const char* p = m_table.rawRecord(recno) + m_offset;
    int n = m_length;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return {p, size_t(n)};
}

QString SearchField::text(qint64 recno) const
{
    constexpr size_t kRecent = 8;
    const std::string_view bytes = stored(recno);
    for (const Recent& r : m_recent)
        if (r.bytes == bytes)
            return r.text;
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Plain ASCII reads the same in every code page.
    QString text = ascii ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                         : m_table.codePage().decode(bytes.data(), qsizetype(bytes.size()));
    if (m_recent.size() < kRecent) {
        m_recent.push_back({std::string(bytes), text});
    } else {
        // Once eight texts are held, the oldest gives way: the ninth different text takes slot 0,
        // the tenth slot 1.
        m_recent[m_nextRecent] = {std::string(bytes), text};
        m_nextRecent = (m_nextRecent + 1) % kRecent;
    }
    return text;
}

// Up to 18 digits are read straight from the bytes, so "  400" gives 400 without the store's
// decoding.
long long SearchField::number(qint64 recno) const
{
    std::string_view text = stored(recno);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    long long value = 0;
    bool plain = !text.empty() && text.size() < 19;
    for (char c : text) {
        if (c < '0' || c > '9') {
            plain = false;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (plain)
        return value;
    // Signs, decimals and the other spellings of other writers go the store's way; a damaged value
    // matches no distance rather than ending the search.
    try {
        const double decoded = m_table.value(recno, m_index).toDouble();
        // The bound keeps llround within long long. A decoded 12.5 becomes 13.
        return std::isfinite(decoded) && std::fabs(decoded) < 1e18 ? std::llround(decoded) : -1;
    } catch (const store::StoreError&) {
        return -1;
    }
}

StoredCriterion::StoredCriterion(const store::Table& table, const QString& text)
{
    // A character the code page cannot hold does not survive the way there and back, so the texts
    // differ and valid stays false.
    bytes = table.codePage().encode(text);
    valid = table.codePage().decode(bytes.constData(), bytes.size()) == text;
}

bool StoredCriterion::foundIn(std::string_view stored) const
{
    return valid &&
           stored.find(std::string_view(bytes.constData(), size_t(bytes.size()))) != std::string_view::npos;
}

bool StoredCriterion::beginsThe(std::string_view stored) const
{
    while (!stored.empty() && stored.front() == ' ')
        stored.remove_prefix(1);
    // "200" matches a stored "  2000"; a criterion longer than the stored text cannot match.
    return valid && stored.substr(0, size_t(bytes.size())) ==
                        std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace vornella::library
