#pragma once

#include "CodePage.h"
#include "Field.h"
#include "IndexTags.h"
#include "Journal.h"
#include "MemoFile.h"
#include "RawFile.h"
#include "TableHeader.h"
#include "ValueCodec.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vornella::store {

class UnitOfWork;
struct RecordExtent;

// One open DBF table with its memo file and its index tags. The whole table is held in memory and
// every change is written through to the file when its unit of work commits (at once when no unit
// is open). Records marked deleted are invisible to movement and seeking. Tags are kept by the
// table itself and are current after every change; a unique tag yields, for each key, the first
// live record that carries it. The file format is TableHeader's, the values ValueCodec's, and the
// tags IndexTags'; the table moves, changes and locks on top of them.
class Table
{
public:
    using Version = TableHeader::Version;
    using enum TableHeader::Version;

    enum class Access
    {
        Shared,
        Exclusive,
        ReadOnly
    };

    using Filter = std::function<bool(const Table&, qint64 recno)>;

    // Whether a link in the place of the table file (or its memo file) leads to the file it names:
    // a file the store has just checked or written is opened as that file, never through a link.
    enum class Links
    {
        Follow,
        Refuse
    };

    // Throws StoreError naming the file when it is missing, held by another program, or no table.
    static std::unique_ptr<Table> open(const QString& path, Access access, Links links = Links::Follow);

    // Creates an empty table (and its memo file when a field is a memo). Without a version, a table
    // without memos is written as dBase III and one with memos as FoxPro 2 with an FPT file; its
    // texts are in the code page of the mark (Windows-1252 unless told).
    static void create(const QString& path, const Structure& structure,
                       std::optional<unsigned char> version = {},
                       unsigned char codePageMark = CodePage::Windows1252Mark);

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& alias() const { return m_alias; }
    const QString& path() const { return m_path; }
    QString memoPath() const;
    unsigned char version() const { return m_header.version; }
    Access access() const { return m_access; }
    const CodePage& codePage() const { return m_header.codePage; }
    // Problems that opening repaired in memory (a record count beyond the file, a torn record).
    const QStringList& warnings() const { return m_warnings; }

    const QList<Field>& fields() const { return m_header.fields; }
    Structure structure() const;
    int fieldIndex(const QString& name) const; // -1 when absent
    int field(const QString& name) const;      // throws StoreError (FieldNotFound)
    int recordLength() const { return m_header.recordLength; }

    // Physical records, deleted ones included.
    qint64 recordCount() const { return m_count; }

    // Index tags. The key of a tag is the concatenation of its fields, compared byte by byte in the
    // table's code page; a single numeric field is compared as a number.
    void addTag(const QString& name, const QStringList& keyFields, bool unique);
    QStringList tagNames() const;
    bool hasTag(const QString& name) const;
    void setOrder(const QString& tag); // empty: record order
    QString order() const;
    // Every tag built afresh from the records now.
    void rebuildTags();
    // For changes of many records at once (an import of a whole library): the tags are dropped, so
    // that the appends after it cost them nothing, and each is built again when it is next used;
    // resuming builds again at once those that were built before (a tag in use stays ready).
    void deferTags();
    void resumeTags() noexcept;
    // A tag's record numbers in its order, deleted records included: what walks under it read.
    std::vector<quint32> tagEntries(const QString& tag) const;

    // Comparison of texts by seek and by textEquals: exact (whole value) or by prefix; trailing
    // blanks are ignored either way.
    void setExact(bool exact) { m_exact = exact; }
    bool exact() const { return m_exact; }

    void setFilter(Filter filter);
    void clearFilter() { setFilter({}); }
    bool hasFilter() const { return bool(m_filter); }
    const Filter& filter() const { return m_filter; }

    // Movement in the current order under the current filter.
    void goTop();
    void goBottom();
    bool go(qint64 recno); // physical record, whatever the order; false when out of range
    void skip(qint64 count = 1);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    qint64 recno() const { return m_recno; } // recordCount() + 1 at the end
    // Seeks in the current tag; on failure the table is at its end.
    bool seek(const QString& key);
    bool seek(double key);
    bool found() const { return m_found; }
    bool isVisible(qint64 recno) const;
    // The records a walk from the top to the end would stand on, in the current order and under the
    // current filter, without moving the record pointer: a whole pass at the cost of the order's
    // own list.
    std::vector<qint64> visibleRecords() const;

    // Values of the current record, or of any record.
    QVariant value(int field) const { return value(m_recno, field); }
    QVariant value(qint64 recno, int field) const;
    QString text(const QString& name) const { return value(field(name)).toString(); }
    double number(const QString& name) const { return value(field(name)).toDouble(); }
    bool logical(const QString& name) const { return value(field(name)).toBool(); }
    QDate date(const QString& name) const { return value(field(name)).toDate(); }
    // The stored bytes of a record, deletion flag first, for readers that format values themselves.
    const char* rawRecord(qint64 recno) const { return record(recno); }
    bool isDeleted() const { return isDeleted(m_recno); }
    bool isDeleted(qint64 recno) const;
    bool textEquals(const QString& a, const QString& b) const;

    // Changes. Each belongs to the unit of work the table is enlisted in, or commits at once.
    void append(); // a blank record, made current
    void replace(int field, const QVariant& value);
    void replace(const QString& name, const QVariant& value) { replace(field(name), value); }
    // Appends a record of another table with the same layout (its fields, widths and code page, no
    // memo field) byte for byte after its deletion flag (the copy is a live record), as one change:
    // the copy of a whole library decodes and encodes nothing.
    void appendRecordBytes(const char* record);
    // Appends one record with the given values, as one change.
    void appendRecord(const QList<QPair<QString, QVariant>>& values);
    // Room for this many records in all, for a caller about to append many: the table then grows
    // into it rather than by steps that briefly hold it twice.
    void reserve(qint64 records);
    void deleteRecord();
    void recall();
    // Whole-file changes: the new file is written beside the old and renamed over it.
    void zap();
    void pack();
    // Writes the structure, or the visible records in the current order, as a new table file.
    // A new empty table of this structure, version and code page.
    void copyStructureTo(const QString& path) const;
    void copyTo(const QString& path) const;

    // Record locks between programs, as one byte per record.
    bool tryLockRecord(qint64 recno);
    void unlockRecord(qint64 recno);
    // The lock on the header (record 0) that every change of the file is written under, and that a
    // backup takes (shared) to copy the table between two commits. Waits a few seconds for it,
    // then throws StoreError (FileInUse); unlockRecord(0) releases it.
    void lockHeaderForWrite();
    static constexpr qint64 kHeaderLockOffset = 2147483646LL;
    // Reads a shared table again from its file, for changes another program made.
    void refresh();
    // True when another program appended memos while this table has memos of its own to write.
    bool memoChangedElsewhere() const;

    // Used by UnitOfWork.
    void attachUnit(UnitOfWork* unit) { m_unit = unit; }
    UnitOfWork* unit() const { return m_unit; }
    bool hasChanges() const { return m_change.has_value(); }
    void prepareCommit(QList<Journal::FileChange>& out) const;
    // The record count the file's header holds, as last read or committed (a damaged header's
    // count may differ from the records read).
    qint64 headerRecordCount() const { return m_header.count; }
    void acceptCommit();
    void discardChanges();

private:
    Table() = default;
    void load(const QString& path, Access access, Links links);
    // Reading the file: readFile reads and checks every record, scanFile checks them and leaves
    // reading them to their first use (ensureLoaded).
    void readFile();
    void scanFile();
    void placeRead(TableHeader header, qint64 fileSize, const RecordExtent& extent);
    QByteArray readRecords(qint64 offset, qint64 bytes, int recordLength) const;
    void ensureLoaded() const
    {
        if (!m_loaded)
            loadRecords();
    }
    void loadRecords() const;
    char* record(qint64 recno)
    {
        ensureLoaded();
        return m_data.data() + (recno - 1) * m_header.recordLength;
    }
    const char* record(qint64 recno) const
    {
        ensureLoaded();
        return m_data.constData() + (recno - 1) * m_header.recordLength;
    }
    ValueCodec codec() const { return ValueCodec(m_header.codePage, m_memo.get(), m_path); }
    void touchRecord(qint64 recno);
    void beginChange();
    void endChange(bool ok);
    template <typename Body> void changing(Body&& body);
    void writeWholeFile(const std::vector<qint64>& recnos, bool resetMemo);
    void appendBlank();
    // appendBlank without the index tags, for a caller that fills the record first.
    void appendBlankRecord();

    // Movement helpers in the current order: positions are the tags' (record numbers minus one in
    // record order).
    bool passesFilter(qint64 recno) const { return !m_filter || m_filter(*this, recno); }
    qint64 currentPosition() const;
    void moveTo(qint64 pos);               // pos out of range: EOF or BOF
    qint64 forwardFrom(qint64 pos) const;  // first acceptable position at or after pos
    qint64 backwardFrom(qint64 pos) const; // last acceptable position at or before pos
    bool seekBytes(const QByteArray& value, std::optional<double> number);

    QString m_path;
    QString m_alias; // the file's base name in upper case
    Access m_access = Access::Shared;
    RawFile m_file;
    std::unique_ptr<MemoFile> m_memo;
    TableHeader m_header;
    // m_count records, read from the file when first used (by const readers too).
    mutable QByteArray m_data;
    mutable bool m_loaded = true;
    qint64 m_firstLive = 1;   // as the opening found it
    QByteArray m_blankRecord; // what an append starts from
    struct AskedField
    {
        QString name;
        int index = -1;
    };
    mutable std::array<AskedField, 16> m_askedFields; // names fieldIndex was asked for lately
    mutable size_t m_nextAsked = 0;
    qint64 m_count = 0;
    qint64 m_fileSize = 0; // as last committed
    QStringList m_warnings;

    IndexTags m_index{m_data, m_header.recordLength, m_count, m_path};
    bool m_exact = true;
    std::vector<int> m_deferredKeys; // the keys built when the tags were deferred
    Filter m_filter;

    qint64 m_recno = 1;
    // The position of a record in the current order, as last found, and the tags' state then.
    struct Placed
    {
        qint64 recno = 0;
        qint64 position = 0;
        quint64 generation = 0;
    };
    mutable Placed m_placed;
    bool m_eof = true;
    bool m_bof = true;
    bool m_found = false;

    UnitOfWork* m_unit = nullptr;
    int m_autoDepth = 0;
    struct Change
    {
        qint64 count = 0;
        unsigned char flags = 0;
        std::map<qint64, QByteArray> original; // records changed, as they were
        bool removeIndexFile = false;
    };
    std::optional<Change> m_change;
    QSet<qint64> m_lockedRecords;
};

} // namespace vornella::store
