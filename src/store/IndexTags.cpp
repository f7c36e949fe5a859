#include "IndexTags.h"

#include "StoreError.h"
#include "ValueCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <QDir>
#include <QtEndian>

namespace vornella::store {

// The references are kept, so the buffer, record length, count and path must outlive this object.
IndexTags::IndexTags(const QByteArray& data, const int& recordLength, const qint64& count,
                     const QString& path)
    : m_data(data), m_recordLength(recordLength), m_count(count), m_path(path)
{}

void IndexTags::add(const QString& name, const QList<const Field*>& keyFields, bool unique)
{
    Key key;
    for (const Field* f : keyFields) {
        key.fields << f->name;
        // Fields that follow each other in the record make one stretch of bytes, compared at once.
        if (!key.segments.empty() && key.segments.back().offset + key.segments.back().length == f->offset)
            key.segments.back().length += f->length;
        else
            key.segments.push_back({f->offset, f->length});
        key.totalLength += f->length;
        if (f->type == 'N' || f->type == 'F')
            key.numeric = true;
    }
    if (key.numeric && key.fields.size() != 1)
        throw StoreError(StoreError::Misuse, QStringLiteral("a numeric key must be one field: ") + name,
                         QDir::toNativeSeparators(m_path));
    int keyIndex = -1;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].fields == key.fields)
            keyIndex = int(i);
    if (keyIndex < 0) {
        m_keys.push_back(std::move(key));
        keyIndex = int(m_keys.size()) - 1;
    }
    ++m_generation;
    for (Tag& tag : m_tags)
        if (tag.name.compare(name, Qt::CaseInsensitive) == 0) {
            tag = {name, keyIndex, unique};
            return;
        }
    m_tags.append({name, keyIndex, unique});
}

QStringList IndexTags::names() const
{
    QStringList names;
    for (const Tag& tag : m_tags)
        names << tag.name;
    return names;
}

bool IndexTags::contains(const QString& name) const
{
    return std::any_of(m_tags.begin(), m_tags.end(),
                       [&](const Tag& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void IndexTags::setOrder(const QString& tag)
{
    ++m_generation;
    if (tag.trimmed().isEmpty()) {
        m_order = -1;
        return;
    }
    for (int i = 0; i < m_tags.size(); ++i)
        if (m_tags.at(i).name.compare(tag.trimmed(), Qt::CaseInsensitive) == 0) {
            m_order = i;
            return;
        }
    throw StoreError(StoreError::Misuse, QStringLiteral("the table has no index tag ") + tag,
                     QDir::toNativeSeparators(m_path));
}

QString IndexTags::order() const
{
    return m_order < 0 ? QString() : m_tags.at(m_order).name;
}

void IndexTags::rebuild()
{
    for (Key& key : m_keys) {
        drop(key);
        sortKey(key);
    }
}

void IndexTags::invalidate()
{
    for (Key& key : m_keys)
        drop(key);
}

std::vector<int> IndexTags::builtKeys() const
{
    std::vector<int> keys;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].built)
            keys.push_back(int(i));
    return keys;
}

void IndexTags::build(const std::vector<int>& keys)
{
    for (int k : keys)
        (void)built(size_t(k));
}

void IndexTags::drop(Key& key) const
{
    ++m_generation;
    key.entries.clear();
    key.built = false;
}

const IndexTags::Key& IndexTags::built(size_t keyIndex) const
{
    Key& key = m_keys[keyIndex];
    if (!key.built)
        sortKey(key);
    return key;
}

std::vector<quint32> IndexTags::entries(const QString& tag) const
{
    for (const Tag& t : m_tags)
        if (t.name.compare(tag, Qt::CaseInsensitive) == 0)
            return built(size_t(t.keyIndex)).entries.toVector();
    throw StoreError(StoreError::Misuse, QStringLiteral("the table has no index tag ") + tag,
                     QDir::toNativeSeparators(m_path));
}

// ---------------------------------------------------------------------------------------------
// Keys

double IndexTags::numericKey(const Key& key, quint32 recno) const
{
    const KeySegment& s = key.segments.front();
    // A damaged value sorts as zero (reading it is the error), so that the order stays a strict one.
    const QByteArray t = QByteArray(record(recno) + s.offset, s.length).trimmed();
    return ValueCodec::parseNumber(t, s.length).value_or(0.0);
}

int IndexTags::compareKeys(Records records, const Key& key, quint32 a, quint32 b) const
{
    if (key.numeric) {
        const double x = numericKey(key, a);
        const double y = numericKey(key, b);
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const char* ra = records.at(a);
    const char* rb = records.at(b);
    for (const KeySegment& s : key.segments)
        if (const int c = std::memcmp(ra + s.offset, rb + s.offset, size_t(s.length)); c != 0)
            return c;
    return 0;
}

int IndexTags::compareRecords(Records records, const Key& key, quint32 a, quint32 b) const
{
    if (const int c = compareKeys(records, key, a, b); c != 0)
        return c;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int IndexTags::compareWith(const Key& key, quint32 recno, const QByteArray& value, bool prefix) const
{
    // value is the search text, its trailing blanks removed; exact comparison pads it with blanks.
    const char* r = record(recno);
    qsizetype at = 0;
    const qsizetype limit = prefix ? qMin<qsizetype>(value.size(), key.totalLength) : key.totalLength;
    for (const KeySegment& s : key.segments) {
        if (at >= limit)
            break;
        const qsizetype n = qMin<qsizetype>(s.length, limit - at);
        const qsizetype fromValue = qBound<qsizetype>(0, value.size() - at, n);
        if (fromValue > 0)
            if (const int c = std::memcmp(r + s.offset, value.constData() + at, size_t(fromValue)); c != 0)
                return c < 0 ? -1 : 1;
        for (qsizetype i = fromValue; i < n; ++i) {
            const auto k = static_cast<unsigned char>(r[s.offset + i]);
            if (k != ' ')
                return k < ' ' ? -1 : 1;
        }
        at += n;
    }
    if (value.size() > key.totalLength)
        return -1; // the key is a proper prefix of a longer search text
    return 0;
}

namespace {

// The keys of one stretch of bytes in every record: record r's key at at(r).
struct KeyBytes
{
    const char* base;
    qint64 stride;
    size_t length;
    const char* at(quint32 recno) const { return base + recno * stride; }
};

// Sixteen bytes of a key from depth on, as two numbers that order as the bytes do (zeros past its
// end).
struct Chunk
{
    quint64 high;
    quint64 low;
    quint32 recno;
    bool sameBytes(const Chunk& other) const { return high == other.high && low == other.low; }
    bool before(const Chunk& other) const
    {
        if (high != other.high)
            return high < other.high;
        if (low != other.low)
            return low < other.low;
        return recno < other.recno;
    }
};
constexpr size_t kChunkBytes = 16;

Chunk chunkOf(const char* key, size_t depth, size_t length, quint32 recno)
{
    if (length - depth >= kChunkBytes)
        return {qFromBigEndian<quint64>(key + depth), qFromBigEndian<quint64>(key + depth + 8), recno};
    quint64 part[2] = {0, 0};
    const size_t take = std::min(kChunkBytes, length - depth);
    for (size_t i = 0; i < kChunkBytes; ++i)
        part[i / 8] = (part[i / 8] << 8) | (i < take ? static_cast<unsigned char>(key[depth + i]) : 0u);
    return {part[0], part[1], recno};
}

// Few distinct values among many entries (the categories of a library): each entry goes straight
// to its value's place, in the order the entries came (record order), without comparing them.
// False, and nothing moved, when there are more. starts receives where each value's run begins,
// and the end.
bool distributeFew(const Chunk* scratch, quint32* entries, size_t n, std::vector<size_t>& starts)
{
    constexpr size_t kFew = 64;
    constexpr size_t kSlots = 256;
    std::array<int, kSlots> slot;
    slot.fill(-1);
    std::vector<Chunk> values;
    values.reserve(kFew);
    std::vector<unsigned char> which(n);
    for (size_t i = 0; i < n; ++i) {
        const Chunk& c = scratch[i];
        size_t h = size_t(((c.high * 0x9E3779B97F4A7C15ull) ^ c.low) >> 56);
        while (slot[h] >= 0 && !values[size_t(slot[h])].sameBytes(c))
            h = (h + 1) % kSlots;
        if (slot[h] < 0) {
            if (values.size() == kFew)
                return false;
            slot[h] = int(values.size());
            values.push_back(c);
        }
        which[i] = static_cast<unsigned char>(slot[h]);
    }
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return values[a].high < values[b].high ||
               (values[a].high == values[b].high && values[a].low < values[b].low);
    });
    std::vector<size_t> rank(values.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[order[r]] = r;
    starts.assign(values.size() + 1, 0);
    for (size_t i = 0; i < n; ++i)
        ++starts[rank[which[i]] + 1];
    for (size_t r = 1; r < starts.size(); ++r)
        starts[r] += starts[r - 1];
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < n; ++i)
        entries[next[rank[which[i]]]++] = scratch[i].recno;
    return true;
}

// Sorts n record numbers by (key bytes from depth on, record number): sixteen bytes at a time, each
// run of equal bytes sorted again by the next sixteen, so that most comparisons are of numbers in
// one array rather than of two records far apart; keys that share long beginnings (CATEGORY 01,
// CATEGORY 02 …) cost no more than others.
void sortByBytes(const KeyBytes& keys, quint32* entries, Chunk* scratch, size_t n, size_t depth)
{
    while (n > 1 && depth < keys.length) {
        if (n <= 16) {
            std::sort(entries, entries + n, [&](quint32 a, quint32 b) {
                const int c = std::memcmp(keys.at(a) + depth, keys.at(b) + depth, keys.length - depth);
                return c < 0 || (c == 0 && a < b);
            });
            return;
        }
        bool same = true;
        for (size_t i = 0; i < n; ++i) {
            scratch[i] = chunkOf(keys.at(entries[i]), depth, keys.length, entries[i]);
            same = same && scratch[i].sameBytes(scratch[0]);
        }
        depth += kChunkBytes;
        if (same)
            continue; // one run: on to the next bytes
        // The entries come in record order, so a distribution that keeps their order sorts them.
        if (std::vector<size_t> starts; n >= 256 && distributeFew(scratch, entries, n, starts)) {
            for (size_t r = 0; r + 1 < starts.size(); ++r)
                if (starts[r + 1] - starts[r] > 1)
                    sortByBytes(keys, entries + starts[r], scratch + starts[r], starts[r + 1] - starts[r],
                                depth);
            return;
        }
        std::sort(scratch, scratch + n, [](const Chunk& a, const Chunk& b) { return a.before(b); });
        for (size_t i = 0; i < n; ++i)
            entries[i] = scratch[i].recno;
        for (size_t start = 0; start < n;) {
            size_t end = start + 1;
            while (end < n && scratch[end].sameBytes(scratch[start]))
                ++end;
            if (end - start > 1)
                sortByBytes(keys, entries + start, scratch + start, end - start, depth);
            start = end;
        }
        return;
    }
    // Keys that are equal throughout: record order.
    std::sort(entries, entries + n);
}

} // namespace

// Sorted by (key, record number): equal keys keep record order. Records saved together follow each
// other with one key (the rows of a set, the sets of a workout): only the first record of each such
// stretch is sorted, and the stretch follows it as it stands, which is the order a sort of every
// record gives, since a stretch holds consecutive record numbers.
void IndexTags::sortKey(Key& key) const
{
    if (m_loader)
        m_loader();
    const Records all = records();
    auto sameBytes = [&](quint32 a, quint32 b) {
        for (const KeySegment& s : key.segments)
            if (std::memcmp(all.at(a) + s.offset, all.at(b) + s.offset, size_t(s.length)) != 0)
                return false;
        return true;
    };
    std::vector<quint32> heads;
    for (qint64 r = 1; r <= m_count; ++r)
        if (r == 1 || !sameBytes(quint32(r - 1), quint32(r)))
            heads.push_back(quint32(r));
    std::vector<quint32> sorted = heads;
    if (key.numeric) {
        std::vector<double> values(size_t(m_count) + 1);
        for (quint32 r : heads)
            values[r] = numericKey(key, r);
        std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) {
            return values[a] < values[b] || (values[a] == values[b] && a < b);
        });
    } else if (key.segments.size() == 1) {
        const KeyBytes bytes{m_data.constData() - m_recordLength + key.segments.front().offset,
                             m_recordLength, size_t(key.segments.front().length)};
        std::vector<Chunk> scratch(sorted.size());
        sortByBytes(bytes, sorted.data(), scratch.data(), sorted.size(), 0);
    } else {
        std::sort(sorted.begin(), sorted.end(),
                  [&](quint32 a, quint32 b) { return compareRecords(all, key, a, b) < 0; });
    }
    if (heads.size() < size_t(m_count)) {
        // Each stretch ends where the next one begins, found by its first record.
        std::vector<quint32> end(size_t(m_count) + 1);
        for (size_t i = 0; i < heads.size(); ++i)
            end[heads[i]] = i + 1 < heads.size() ? heads[i + 1] : quint32(m_count + 1);
        std::vector<quint32> whole;
        whole.reserve(size_t(m_count));
        for (quint32 head : sorted)
            for (quint32 r = head; r < end[head]; ++r)
                whole.push_back(r);
        sorted = std::move(whole);
    }
    key.entries.assign(sorted);
    key.built = true;
    ++m_generation;
}

qint64 IndexTags::positionIn(const Key& key, quint32 recno) const
{
    const Records all = records();
    return key.entries.partitionPoint(
        [&](quint32 entry) { return compareRecords(all, key, entry, recno) < 0; });
}

void IndexTags::insertKey(Key& key, quint32 recno)
{
    if (!key.built)
        return;
    try {
        key.entries.insert(positionIn(key, recno), recno);
    } catch (...) {
        drop(key);
        throw;
    }
    ++m_generation;
}

void IndexTags::removeKey(Key& key, quint32 recno)
{
    if (!key.built)
        return;
    const qint64 pos = positionIn(key, recno);
    if (pos < key.entries.size() && key.entries.at(pos) == recno) {
        key.entries.erase(pos);
        ++m_generation;
    }
}

// ---------------------------------------------------------------------------------------------
// Changes of records

// The record goes into each of n keys in turn; when one fails for want of memory, it and the keys
// after it (which never got the record) are dropped, to be built again when next used.
template <typename KeyAt> void IndexTags::insertEach(size_t n, KeyAt keyAt, quint32 recno)
{
    for (size_t i = 0; i < n; ++i) {
        try {
            insertKey(keyAt(i), recno);
        } catch (...) {
            for (size_t j = i; j < n; ++j)
                drop(keyAt(j));
            throw;
        }
    }
}

void IndexTags::insertRecord(quint32 recno)
{
    insertEach(
        m_keys.size(), [&](size_t i) -> Key& { return m_keys[i]; }, recno);
}

void IndexTags::removeRecord(quint32 recno)
{
    for (Key& key : m_keys)
        removeKey(key, recno);
}

// The keys of which some stretch of bytes satisfies the test.
template <typename Test> std::vector<int> IndexTags::keysWith(Test test) const
{
    std::vector<int> keys;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (std::any_of(m_keys[i].segments.begin(), m_keys[i].segments.end(), test))
            keys.push_back(int(i));
    return keys;
}

std::vector<int> IndexTags::keysOver(int offset, int length) const
{
    return keysWith(
        [&](const KeySegment& s) { return s.offset < offset + length && offset < s.offset + s.length; });
}

std::vector<int> IndexTags::keysDiffering(const char* record, const char* other) const
{
    return keysWith([&](const KeySegment& s) {
        return std::memcmp(record + s.offset, other + s.offset, size_t(s.length)) != 0;
    });
}

void IndexTags::remove(const std::vector<int>& keys, quint32 recno)
{
    for (int k : keys)
        removeKey(m_keys[size_t(k)], recno);
}

void IndexTags::insert(const std::vector<int>& keys, quint32 recno)
{
    insertEach(
        keys.size(), [&](size_t i) -> Key& { return m_keys[size_t(keys[i])]; }, recno);
}

// ---------------------------------------------------------------------------------------------
// The current order

bool IndexTags::orderUnique() const
{
    return m_order >= 0 && m_tags.at(m_order).unique;
}

bool IndexTags::orderNumeric() const
{
    return m_order >= 0 && m_keys[size_t(m_tags.at(m_order).keyIndex)].numeric;
}

quint32 IndexTags::recnoAt(qint64 pos) const
{
    return m_order >= 0 ? currentKey().entries.at(pos) : quint32(pos + 1);
}

qint64 IndexTags::positionOf(quint32 recno) const
{
    return m_order >= 0 ? positionIn(currentKey(), recno) : qint64(recno) - 1;
}

// A group's ends are looked for a few entries either way, then by a search: a unique tag over a few
// keys (the categories) is walked in O(keys log n), not by every record.
constexpr int kGroupSteps = 16;

qint64 IndexTags::groupEnd(qint64 pos) const
{
    const Key& key = currentKey();
    const Records all = records();
    const quint32 r = key.entries.at(pos);
    const qint64 n = key.entries.size();
    qint64 p = pos + 1;
    for (int step = 0; p < n && step < kGroupSteps; ++step, ++p)
        if (compareKeys(all, key, key.entries.at(p), r) != 0)
            return p;
    if (p >= n)
        return n;
    return key.entries.partitionPoint([&](quint32 e) { return compareKeys(all, key, e, r) <= 0; });
}

IndexTags::Group IndexTags::groupAt(qint64 pos) const
{
    const Key& key = currentKey();
    const Records all = records();
    const quint32 r = key.entries.at(pos);
    qint64 start = pos;
    int step = 0;
    for (; start > 0 && step < kGroupSteps; ++step, --start)
        if (compareKeys(all, key, key.entries.at(start - 1), r) != 0)
            break;
    if (start > 0 && step == kGroupSteps)
        start = key.entries.partitionPoint([&](quint32 e) { return compareKeys(all, key, e, r) < 0; });
    const qint64 end = groupEnd(pos);
    qint64 first = start;
    while (first < end && record(key.entries.at(first))[0] == '*')
        ++first;
    return {start, end, first};
}

qint64 IndexTags::lowerBound(const QByteArray& value, std::optional<double> number, bool prefix) const
{
    const Key& key = currentKey();
    return key.entries.partitionPoint([&](quint32 entry) {
        return key.numeric ? numericKey(key, entry) < *number : compareWith(key, entry, value, prefix) < 0;
    });
}

bool IndexTags::matches(quint32 recno, const QByteArray& value, std::optional<double> number,
                        bool prefix) const
{
    const Key& key = currentKey();
    // Tells a hit from a near miss: lowerBound may have stopped at a key above the target, so both
    // need the same arguments.
    return key.numeric ? numericKey(key, recno) == *number : compareWith(key, recno, value, prefix) == 0;
}

} // namespace vornella::store
