#pragma once

#include "Field.h"
#include "TagEntries.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vornella::store {

// The index tags of one table, over the table's record bytes: a key is the concatenation of its
// fields' bytes (a single numeric field compared as a number), equal keys in record order. A key's
// entries are built when a tag on it is first used (opening a table sorts nothing) and are current
// after every insert and remove from then on, each costing O(log n) (TagEntries); a key that is
// not built costs a change nothing. A unique tag steps by groups of equal keys.
class IndexTags
{
public:
    // The records are read through the table's own buffer, record length and count.
    IndexTags(const QByteArray& data, const int& recordLength, const qint64& count, const QString& path);
    IndexTags(const IndexTags&) = delete;
    IndexTags& operator=(const IndexTags&) = delete;

    // A tag on fields already looked up; a tag of the same name (ignoring case) is replaced.
    void add(const QString& name, const QList<const Field*>& keyFields, bool unique);
    QStringList names() const;
    bool contains(const QString& name) const;
    void setOrder(const QString& tag); // empty: record order
    QString order() const;
    // Every key built afresh now, or dropped to be built when next used (the records were replaced).
    void rebuild();
    void invalidate();
    // The keys built now, and building those keys (a key built already is left as it is).
    std::vector<int> builtKeys() const;
    void build(const std::vector<int>& keys);
    // Called before a key is built, so that the records it reads are there.
    void setLoader(std::function<void()> loader) { m_loader = std::move(loader); }

    // Changes of records: a record placed in (or taken out of) every key, and a change of the bytes
    // at offset. A change that fails for want of memory drops the keys it could not finish, which
    // are then built again when next used, so a key is never left without a record it should hold.
    void insertRecord(quint32 recno);
    void removeRecord(quint32 recno);
    std::vector<int> keysOver(int offset, int length) const;
    // The keys whose bytes differ between a record and another image of it.
    std::vector<int> keysDiffering(const char* record, const char* other) const;
    void remove(const std::vector<int>& keys, quint32 recno);
    void insert(const std::vector<int>& keys, quint32 recno);

    // A tag's entries in its order, deleted records included: what the walks under it read.
    std::vector<quint32> entries(const QString& tag) const;

    // Positions in the current order: indexes into the tag's entries, or record numbers minus one
    // in record order.
    bool ordered() const { return m_order >= 0; }
    // Changes with every change of an order or of a key's entries: positions found before it
    // may have moved.
    quint64 generation() const { return m_generation; }
    bool orderUnique() const;
    bool orderNumeric() const;
    quint32 recnoAt(qint64 pos) const;
    qint64 positionOf(quint32 recno) const;
    // The group of equal keys around pos in the current tag, and the record a unique tag yields
    // for it: the first that is not deleted (first == end when every one is).
    struct Group
    {
        qint64 start;
        qint64 end;
        qint64 first;
    };
    Group groupAt(qint64 pos) const;
    qint64 groupEnd(qint64 pos) const;
    // Seeking in the current tag: the first position whose key is not below the search text (its
    // trailing blanks removed) or number; prefix compares only as much of the key as the text has.
    qint64 lowerBound(const QByteArray& value, std::optional<double> number, bool prefix) const;
    bool matches(quint32 recno, const QByteArray& value, std::optional<double> number, bool prefix) const;

private:
    struct KeySegment
    {
        int offset;
        int length;
    };
    struct Tag
    {
        QString name;
        int keyIndex; // into m_keys
        bool unique;
    };
    struct Key
    {
        QStringList fields;
        std::vector<KeySegment> segments;
        int totalLength = 0;
        bool numeric = false;
        bool built = false;
        TagEntries entries; // record numbers sorted by (key, record number), once built
    };
    const char* record(qint64 recno) const { return m_data.constData() + (recno - 1) * m_recordLength; }
    // The records as one pointer and stride, taken once before a sort or search rather than
    // through the table's members on every comparison.
    struct Records
    {
        const char* data;
        qint64 length;
        const char* at(quint32 recno) const { return data + (recno - 1) * length; }
    };
    Records records() const { return {m_data.constData(), m_recordLength}; }
    const Key& currentKey() const { return built(size_t(m_tags.at(m_order).keyIndex)); }
    const Key& built(size_t keyIndex) const;
    int compareKeys(Records records, const Key& key, quint32 a, quint32 b) const; // record numbers aside
    int compareRecords(Records records, const Key& key, quint32 a, quint32 b) const;
    int compareWith(const Key& key, quint32 recno, const QByteArray& value, bool prefix) const;
    double numericKey(const Key& key, quint32 recno) const;
    void sortKey(Key& key) const;
    void drop(Key& key) const;
    void insertKey(Key& key, quint32 recno);
    template <typename KeyAt> void insertEach(size_t n, KeyAt keyAt, quint32 recno);
    template <typename Test> std::vector<int> keysWith(Test test) const;
    void removeKey(Key& key, quint32 recno);
    qint64 positionIn(const Key& key, quint32 recno) const;

    const QByteArray& m_data;
    const int& m_recordLength;
    const qint64& m_count;
    const QString& m_path;
    mutable std::vector<Key> m_keys; // built on first use, also by const readers
    QList<Tag> m_tags;
    int m_order = -1;
    std::function<void()> m_loader;
    mutable quint64 m_generation = 1;
};

} // namespace vornella::store
