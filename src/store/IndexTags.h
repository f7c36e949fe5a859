#pragma once

#include "Field.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vornella::store {

// The index tags of one table, over the table's record bytes: a key is the concatenation of its
// fields' bytes (a single numeric field compared as a number), equal keys in record order. The
// tags are current after every insert and remove; a unique tag steps by groups of equal keys.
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
    void rebuild();

    // Changes of records: a new record at the end, and a change of the bytes at offset.
    void append(quint32 recno);
    std::vector<int> keysOver(int offset, int length) const;
    void remove(const std::vector<int>& keys, quint32 recno);
    void insert(const std::vector<int>& keys, quint32 recno);

    // Positions in the current order: indexes into the tag's entries, or record numbers minus one
    // in record order.
    bool ordered() const { return m_order >= 0; }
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
        std::vector<quint32> entries; // record numbers sorted by (key, record number)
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
    const Key& currentKey() const { return m_keys[size_t(m_tags.at(m_order).keyIndex)]; }
    int compareRecords(Records records, const Key& key, quint32 a, quint32 b) const;
    bool sameKey(const Key& key, quint32 a, quint32 b) const;
    int compareWith(const Key& key, quint32 recno, const QByteArray& value, bool prefix) const;
    double numericKey(const Key& key, quint32 recno) const;
    void sortKey(Key& key);
    void insertKey(Key& key, quint32 recno);
    void removeKey(Key& key, quint32 recno);
    qsizetype positionIn(const Key& key, quint32 recno) const;

    const QByteArray& m_data;
    const int& m_recordLength;
    const qint64& m_count;
    const QString& m_path;
    std::vector<Key> m_keys;
    QList<Tag> m_tags;
    int m_order = -1;
};

} // namespace vornella::store
