/*
 * Holds a table's records in one memory buffer (m_data) and does the reading, moving and editing
 * there, with the file read on opening or on first use. Positions 0 to m_count - 1 follow the
 * current order, record numbers 1 to m_count follow the file, and movement turns one into the
 * other through m_index, stepping over deleted and filtered records. The editing calls run inside
 * changing(): m_change keeps the old bytes of touched records, and the commit is made by a unit of
 * one table or left to the unit the table belongs to. prepareCommit() lists the writes,
 * acceptCommit() settles the memory after them, and discardChanges() goes back to the saved state.
 * zap() and pack() take another path: with no changes waiting, they write a whole new file and put
 * it in the old one's place.
 */
#include "Table.h"

#include "FileNames.h"
#include "RecordExtent.h"
#include "StoreError.h"
#include "UnitOfWork.h"

#include <algorithm>
#include <cstring>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace vornella::store {

namespace {

// Lock offsets shared with Visual FoxPro: record n at 2,147,483,646 - n, the header as record 0.
constexpr qint64 kRecordLockBase = Table::kHeaderLockOffset;
// The open mode (shared or exclusive) is a lock on the byte above them.
constexpr qint64 kOpenLockOffset = 2147483647LL;
constexpr qint64 kMaxTableBytes = RecordExtent::kMaxTableBytes;
// A table file up to this size is read whole when it is opened.
constexpr qint64 kReadAtOnceBytes = qint64(1) << 20;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void corrupt(const QString& what, const QString& path)
{
    throw StoreError(StoreError::CorruptTable, what, native(path));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening and creating

std::unique_ptr<Table> Table::open(const QString& path, Access access, Links links)
{
    // load() throws on failure, and the pointer then frees the half-opened table.
    std::unique_ptr<Table> table(new Table);
    table->load(path, access, links);
    return table;
}

// Writes the new table under a draft name in the target folder and moves it to its real name only
// when it is written and synced, so a half-written file never stands under that name. The memo
// file is moved first, so the table does not appear before the memo file it needs.
void Table::create(const QString& path, const Structure& structure, std::optional<unsigned char> version,
                   unsigned char codePageMark)
{
    TableHeader::checkStructure(structure, path);
    const bool hasMemo =
        std::any_of(structure.begin(), structure.end(), [](const FieldDef& f) { return f.type == 'M'; });
    // Without a version from the caller, a single memo field is enough to choose FoxPro2Memo;
    // otherwise the table is DbaseIII.
    const unsigned char v = version.value_or(hasMemo ? FoxPro2Memo : DbaseIII);
    QByteArray image = TableHeader::build(structure, v, hasMemo, codePageMark);
    // A table without records is its header followed directly by the end-of-file mark.
    image.append('\x1a');

    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString draft = QDir(folder).filePath(QStringLiteral("~new_") + info.fileName());
    RawFile file;
    if (!file.open(draft, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot create the table (") + file.errorString() + ')',
                         native(path));
    const QString memoSuffix = TableHeader::memoSuffix(v);
    const QString memoDraft =
        QDir(folder).filePath(QStringLiteral("~new_") + info.completeBaseName() + memoSuffix);
    // The drafts never outlive a failure (a table name taken by a folder, a full disk).
    try {
        file.writeAt(0, image);
        file.sync();
        file.close();
        if (hasMemo) {
            MemoFile::create(memoDraft, TableHeader::memoKind(v));
            RawFile::replaceFile(memoDraft, FileNames::sibling(path, memoSuffix));
        }
        RawFile::replaceFile(draft, path);
    } catch (...) {
        // Closed before the removal, because Windows as a rule does not delete a file that is
        // still open.
        file.close();
        QFile::remove(draft);
        if (hasMemo)
            QFile::remove(memoDraft);
        throw;
    }
}

// The unit is told first, so that it no longer points at a table that is going away. Changes still
// waiting are dropped, not written.
Table::~Table()
{
    if (m_unit)
        m_unit->forget(this);
    if (m_change)
        discardChanges();
}

// Opens the file, takes the open lock, reads or checks the records, then opens the memo file and
// sets the pointer. The lock comes before the reading, so that no contents are taken from a table
// another program holds for itself.
void Table::load(const QString& path, Access access, Links links)
{
    m_path = path;
    // The alias is the file name without folder and last suffix, in capitals: "data/set.dbf" is
    // known as SET.
    m_alias = QFileInfo(path).completeBaseName().toUpper();
    m_access = access;
    const bool follow = links == Links::Follow;
    if (!m_file.open(path, RawFile::modeFor(access == Access::ReadOnly, follow))) {
        if (m_file.missing())
            throw StoreError(StoreError::FileMissing, QStringLiteral("the table file does not exist"),
                             native(path));
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot open the table (") + m_file.errorString() + ')',
                         native(path));
    }
    // Exclusive use asks for an exclusive lock on this byte and shared use for a shared one, so
    // shared openings go together and an exclusive one goes with none. A read-only opening skips
    // the lock and so is not refused here.
    if (access != Access::ReadOnly &&
        !m_file.tryLock(kOpenLockOffset, 1,
                        access == Access::Exclusive ? RawFile::LockKind::Exclusive
                                                    : RawFile::LockKind::Shared))
        throw StoreError(StoreError::FileInUse, QStringLiteral("the table is in use by another program"),
                         native(path));
    // A large table held for this program alone is checked now and read when it is first used, so
    // that a table no screen has asked for yet takes no memory. Another program may change a
    // shared table meanwhile: that one is read at once.
    if (access == Access::Exclusive && m_file.size() > kReadAtOnceBytes)
        scanFile();
    else
        readFile();
    // Tags are built from record bytes, which a table that was only checked does not have yet; the
    // loader lets the index have them read first. It captures this, so the table must stay at its
    // address.
    m_index.setLoader([this] { ensureLoaded(); });

    m_memo = m_header.openMemo(path, access == Access::ReadOnly, follow);
    if (m_memo)
        m_warnings += m_memo->warnings();
    // goTop() looks at the records themselves, so it is called only when they are in memory;
    // otherwise the checked table would be read at once after all.
    if (m_loaded) {
        goTop();
    } else {
        // The top in record order, as goTop would find it, from what the check saw.
        m_recno = m_firstLive;
        // A first live record beyond the count means there is none. With 10 records, all deleted,
        // the pointer stands at 11 with both flags set, which is also what goTop() leaves.
        m_eof = m_bof = m_firstLive > m_count;
    }
}

// Reads everything into local variables and changes the members only at the end, so a refresh
// whose reading throws leaves the table as it was.
void Table::readFile()
{
    const qint64 fileSize = m_file.size();
    TableHeader header = RecordExtent::readHeader(m_file, fileSize, m_path);
    const int recordLength = header.recordLength;
    // Rounded down to whole records: with a header of 97 bytes, records of 50 and a file of 248,
    // (248 - 97) / 50 * 50 gives 150 bytes, and the last byte is left out.
    const qint64 bytes = (fileSize - header.length) / recordLength * recordLength;
    QByteArray data = readRecords(header.length, bytes, recordLength);
    const RecordExtent e = RecordExtent::of(
        header, fileSize, [&](qint64 recno) { return data.at((recno - 1) * recordLength); }, m_path);
    // The extent may count fewer records than the file has room for; the bytes after them must go,
    // since appending puts the next record at the end of this buffer.
    data.resize(e.count * recordLength);
    placeRead(std::move(header), fileSize, e);
    m_data = std::move(data);
    m_loaded = true;
}

// Works out count and first live record without keeping the records. m_loaded stays false, which
// tells the later code that m_data is empty only because it was not read.
void Table::scanFile()
{
    const qint64 fileSize = m_file.size();
    TableHeader header = RecordExtent::readHeader(m_file, fileSize, m_path);
    const RecordExtent e = RecordExtent::scan(m_file, header, fileSize, m_path);
    placeRead(std::move(header), fileSize, e);
    m_data = QByteArray();
    m_loaded = false;
}

// Takes over a newly read header and drops what was derived from the former one. The blank record
// and the remembered field indexes fit one layout only, and the tags belong to the old records.
void Table::placeRead(TableHeader header, qint64 fileSize, const RecordExtent& extent)
{
    m_header = std::move(header);
    m_blankRecord.clear();
    m_askedFields = {};
    m_count = extent.count;
    m_firstLive = extent.firstLive;
    m_fileSize = fileSize;
    m_warnings = extent.warnings;
    m_index.invalidate();
}

// Room for growth is reserved at once: growing a large table's buffer later would briefly need it
// twice over.
QByteArray Table::readRecords(qint64 offset, qint64 bytes, int recordLength) const
{
    QByteArray data;
    // For 800,000 bytes of 100-byte records this reserves 800,000 + 100,000 + 6,400 = 906,400
    // bytes. The resize below stays within that, so the first appends need no move of the buffer.
    data.reserve(qMin(kMaxTableBytes - 1, bytes + bytes / 8 + 64 * qint64(recordLength)));
    data.resize(bytes);
    if (m_file.readInto(offset, data.data(), bytes) != bytes)
        corrupt(QStringLiteral("the table could not be read whole"), m_path);
    return data;
}

void Table::loadRecords() const
{
    // The records the opening checked, read now that they are first used; the table is held for
    // this program alone, so the file still holds them.
    m_data = readRecords(m_header.length, m_count * m_header.recordLength, m_header.recordLength);
    m_loaded = true;
}

QString Table::memoPath() const
{
    return m_memo ? m_memo->path() : QString();
}

Structure Table::structure() const
{
    return structureOf(m_header.fields);
}

int Table::fieldIndex(const QString& name) const
{
    // A caller asks for the same few names again and again, mostly by the same texts (literals):
    // a text seen lately is known by where it lies. The entry holds the text, so that place cannot
    // hold another text meanwhile.
    for (const AskedField& asked : m_askedFields)
        if (asked.name.constData() == name.constData() && asked.name.size() == name.size() && !name.isNull())
            return asked.index;
    const int index = m_header.fieldIndex(name);
    // The entries are overwritten in turn, so the oldest goes first. A name the table does not
    // have is remembered as well, with its negative index.
    m_askedFields[m_nextAsked] = {name, index};
    m_nextAsked = (m_nextAsked + 1) % m_askedFields.size();
    return index;
}

// For callers that cannot go on without the field: where fieldIndex() answers with a negative
// number, this throws.
int Table::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw StoreError(StoreError::FieldNotFound, QStringLiteral("the table has no field ") + name,
                         native(m_path));
    return i;
}

// ---------------------------------------------------------------------------------------------
// Values

bool Table::isDeleted(qint64 recno) const
{
    // The first byte of a record is its deletion mark. A number outside the table answers false,
    // so "not deleted" does not yet mean that the record exists; isVisible() therefore tests the
    // range too.
    return recno >= 1 && recno <= m_count && record(recno)[0] == '*';
}

QVariant Table::value(qint64 recno, int index) const
{
    // An invalid QVariant stands for a record or field that does not exist, so reading at the end
    // of the table does not throw. A deleted record is still read.
    if (recno < 1 || recno > m_count || index < 0 || index >= m_header.fields.size())
        return {};
    const Field& f = m_header.fields.at(index);
    return codec().decode(f, record(recno) + f.offset, recno);
}

bool Table::textEquals(const QString& a, const QString& b) const
{
    // Fields are padded with blanks, so trailing ones do not count on either side. Leading blanks
    // do.
    auto trimmed = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        return QStringView(s).left(n);
    };
    const QStringView x = trimmed(a);
    const QStringView y = trimmed(b);
    // With exact off the order of the arguments matters: "Smithson" equals "Smith", but "Smith"
    // does not equal "Smithson".
    return m_exact ? x == y : x.startsWith(y);
}

// ---------------------------------------------------------------------------------------------
// Index tags

void Table::addTag(const QString& name, const QStringList& keyFields, bool unique)
{
    // All names are looked up before the index is touched, so an unknown field throws without
    // leaving a tag behind.
    QList<const Field*> fields;
    for (const QString& fieldName : keyFields)
        fields << &m_header.fields.at(field(fieldName));
    m_index.add(name, fields, unique);
}

QStringList Table::tagNames() const
{
    return m_index.names();
}

bool Table::hasTag(const QString& name) const
{
    return m_index.contains(name);
}

void Table::setOrder(const QString& tag)
{
    m_index.setOrder(tag);
}

QString Table::order() const
{
    return m_index.order();
}

void Table::rebuildTags()
{
    m_index.rebuild();
}

std::vector<quint32> Table::tagEntries(const QString& tag) const
{
    return m_index.entries(tag);
}

// ---------------------------------------------------------------------------------------------
// Movement

void Table::deferTags()
{
    // Remembers which keys were built and drops them, so that many changes can be made before
    // resumeTags() builds the same keys in one go. The pair does not nest: a second call before
    // resumeTags() overwrites the list with the keys built at that moment.
    m_deferredKeys = m_index.builtKeys();
    m_index.invalidate();
}

void Table::resumeTags() noexcept
{
    try {
        m_index.build(m_deferredKeys);
    } catch (...) {
        // A key that cannot be built now is built when it is used.
    }
    m_deferredKeys.clear();
}

void Table::setFilter(Filter filter)
{
    // The pointer stays where it is, even on a record the new filter hides; the filter takes
    // effect with the next movement.
    m_filter = std::move(filter);
}

bool Table::isVisible(qint64 recno) const
{
    return recno >= 1 && recno <= m_count && !isDeleted(recno) && passesFilter(recno);
}

std::vector<qint64> Table::visibleRecords() const
{
    // The walk goes by positions alone, so the record pointer does not move.
    std::vector<qint64> out;
    out.reserve(size_t(m_count));
    const bool unique = m_index.orderUnique();
    // After a hit in a unique order the whole key group is jumped, so each key gives at most one
    // record.
    for (qint64 pos = forwardFrom(0); pos < m_count;
         pos = forwardFrom(unique ? m_index.groupEnd(pos) : pos + 1))
        out.push_back(m_index.recnoAt(pos));
    return out;
}

// Record order and tags that are not unique step by positions, unique tags by key groups.
qint64 Table::forwardFrom(qint64 pos) const
{
    const qint64 n = m_count;
    if (!m_index.orderUnique()) {
        while (pos < n && !isVisible(m_index.recnoAt(pos)))
            ++pos;
        return pos;
    }
    while (pos < n) {
        const IndexTags::Group group = m_index.groupAt(pos);
        // Only the group's first entry stands for its key: if the filter refuses it, the others
        // are not tried. A start in the middle of a group goes on to the next one. With key A at
        // positions 0 to 2 and B at 3 and 4, starting from 1 gives 3. Deletion is not tested here,
        // so this relies on groupAt() naming a first entry that is not deleted.
        if (group.first < group.end && group.first >= pos && passesFilter(m_index.recnoAt(group.first)))
            return group.first;
        pos = group.end;
    }
    return n;
}

// The mirror of forwardFrom(), with -1 when nothing visible lies at or before pos. In a unique
// order the answer is the first entry of the group, not its last: with B at positions 3 and 4,
// starting from 4 gives 3.
qint64 Table::backwardFrom(qint64 pos) const
{
    if (!m_index.orderUnique()) {
        while (pos >= 0 && !isVisible(m_index.recnoAt(pos)))
            --pos;
        return pos;
    }
    while (pos >= 0) {
        const IndexTags::Group group = m_index.groupAt(pos);
        if (group.first < group.end && group.first <= pos && passesFilter(m_index.recnoAt(group.first)))
            return group.first;
        pos = group.start - 1;
    }
    return -1;
}

qint64 Table::currentPosition() const
{
    // The end of the table counts as position m_count, one past the last, so that a step back from
    // there begins at the last record.
    if (m_recno < 1 || m_recno > m_count)
        return m_count;
    // A walk asks for the position it just moved to: that is kept until the tags change.
    if (m_placed.recno == m_recno && m_placed.generation == m_index.generation())
        return m_placed.position;
    const qint64 pos = m_index.positionOf(quint32(m_recno));
    m_placed = {m_recno, pos, m_index.generation()};
    return pos;
}

void Table::moveTo(qint64 pos)
{
    if (pos >= 0 && pos < m_count) {
        m_recno = m_index.recnoAt(pos);
        m_eof = m_bof = false;
        m_placed = {m_recno, pos, m_index.generation()};
    } else {
        // Any position outside the table means its end. m_bof is left as it is on this path, so
        // callers that need it set do so themselves.
        m_recno = m_count + 1;
        m_eof = true;
    }
}

void Table::goTop()
{
    const qint64 pos = forwardFrom(0);
    moveTo(pos);
    // With no visible record the pointer is at the beginning and the end at once.
    m_bof = m_eof;
}

void Table::goBottom()
{
    const qint64 pos = backwardFrom(m_count - 1);
    if (pos < 0) {
        // Not left to moveTo(), which would not set m_bof.
        m_recno = m_count + 1;
        m_eof = m_bof = true;
    } else {
        moveTo(pos);
    }
}

// Goes by record number, whatever the order, filter or deletion mark, so it can land on a record
// that movement would step over. A number outside the table leaves the pointer at the end, and
// m_bof is then set only for an empty table.
bool Table::go(qint64 recno)
{
    if (recno < 1 || recno > m_count) {
        m_recno = m_count + 1;
        m_eof = true;
        m_bof = m_count == 0;
        return false;
    }
    m_recno = recno;
    m_eof = m_bof = false;
    return true;
}

// Moves by visible records: with the second of four records deleted, skip(1) from position 0 in
// record order lands on position 2. skip(0) stays in place and clears m_bof, without checking that
// the current record is visible.
void Table::skip(qint64 count)
{
    const bool unique = m_index.orderUnique();
    qint64 pos = currentPosition();
    if (count >= 0) {
        m_bof = false;
        for (qint64 i = 0; i < count; ++i) {
            if (pos >= m_count) {
                moveTo(m_count);
                return;
            }
            pos = forwardFrom(unique ? m_index.groupEnd(pos) : pos + 1);
            if (pos >= m_count) {
                moveTo(m_count);
                return;
            }
        }
        moveTo(pos);
        return;
    }
    for (qint64 i = 0; i < -count; ++i) {
        const qint64 before = backwardFrom(pos - 1);
        if (before < 0) {
            // Before the first record: xBase keeps the pointer on the first visible record.
            goTop();
            // Set after goTop(), which clears it when it finds a record.
            m_bof = true;
            return;
        }
        // On a unique tag this is already the previous key's record.
        pos = before;
    }
    moveTo(pos);
}

// Goes to the first visible record at or after the place where the key belongs, and counts it as
// found only if its own key matches. With exact off the key need only be the beginning of the
// stored one.
bool Table::seekBytes(const QByteArray& value, std::optional<double> number)
{
    if (!m_index.ordered())
        throw StoreError(StoreError::Misuse, QStringLiteral("seek needs an index order"), native(m_path));
    const bool prefix = !m_exact;
    const qint64 pos = forwardFrom(m_index.lowerBound(value, number, prefix));
    // forwardFrom may have stepped past the matching keys (all deleted or filtered out).
    if (pos < m_count && m_index.matches(m_index.recnoAt(pos), value, number, prefix)) {
        moveTo(pos);
        m_found = true;
        return true;
    }
    // A miss leaves the pointer at the end of the table, not near the key.
    m_recno = m_count + 1;
    m_eof = true;
    m_found = false;
    return false;
}

bool Table::seek(const QString& key)
{
    // In a numeric order the text is read as a number; one that cannot be read as a number is
    // sought as 0.
    if (m_index.orderNumeric())
        return seek(key.trimmed().toDouble());
    QByteArray bytes = m_header.codePage.encode(key);
    // Padding typed after the key does not count: "SMITH  " is sought as "SMITH".
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return seekBytes(bytes, std::nullopt);
}

bool Table::seek(double key)
{
    // A number sought in a text order goes by its digits, 12.0 as "12". The two forms cannot call
    // each other in a circle, since each hands over only when the order is of the other kind.
    // Without an order, seekBytes() throws.
    if (m_index.ordered() && !m_index.orderNumeric())
        return seek(QString::number(key));
    return seekBytes({}, key);
}

// ---------------------------------------------------------------------------------------------
// Changes

void Table::beginChange()
{
    if (m_access == Access::ReadOnly)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table is open for reading only"),
                         native(m_path));
    // Only the first change since the last commit or discard saves the count and flags to go back
    // to; later ones join it.
    if (!m_change) {
        Change c;
        c.count = m_count;
        c.flags = m_header.flags;
        // A structural index file of another program would go stale; it is removed once the change
        // is committed and the header no longer names it.
        if (m_header.flags & 0x01) {
            m_header.flags &= ~0x01;
            c.removeIndexFile = true;
        }
        m_change = std::move(c);
    }
    // Inside a unit the unit decides about the commit, so depth is counted only for changes that
    // commit themselves.
    if (!m_unit)
        ++m_autoDepth;
}

void Table::endChange(bool ok)
{
    // Even a failed change is left in place here, for the unit to roll back together with the
    // rest.
    if (m_unit)
        return;
    // A change made within another leaves the commit, or the discarding, to the outermost one.
    if (--m_autoDepth > 0)
        return;
    if (!ok) {
        discardChanges();
        return;
    }
    // Outside a unit the change becomes a unit of one table and so takes the same way to the file
    // as a larger one.
    UnitOfWork alone;
    alone.enlist(*this);
    alone.commit();
}

template <typename Body> void Table::changing(Body&& body)
{
    beginChange();
    try {
        body();
    } catch (...) {
        // An error while taking the change back must not hide the one that caused it, which is
        // rethrown below.
        try {
            endChange(false);
        } catch (...) {
        }
        throw;
    }
    // Stands outside the try block: if the commit throws, the handler above would otherwise end
    // the same change a second time and count the depth down twice.
    endChange(true);
}

// Must be called before the bytes of a record change. The first copy is kept, so several edits
// still go back to the state before all of them. With 10 records before the change, record 11 is
// not copied, because discarding simply cuts it off.
void Table::touchRecord(qint64 recno)
{
    if (m_change && recno <= m_change->count && !m_change->original.count(recno))
        m_change->original.emplace(recno, QByteArray(record(recno), m_header.recordLength));
}

void Table::appendBlankRecord()
{
    // In a table not read yet the buffer is empty, and the new record would land at its start
    // instead of after the others.
    ensureLoaded();
    if ((m_count + 1) * m_header.recordLength >= kMaxTableBytes)
        throw StoreError(StoreError::IoFailure, QStringLiteral("the table is full"), native(m_path));
    // Built once for the current layout and then reused; placeRead() clears it when the header is
    // read again.
    if (m_blankRecord.size() != m_header.recordLength)
        m_blankRecord = ValueCodec::blankRecord(m_header.fields, m_header.recordLength);
    m_data.append(m_blankRecord);
    ++m_count;
    m_recno = m_count;
    m_eof = m_bof = false;
}

// Makes room for the given number of records in total, not in addition to those present. A number
// beyond the size limit is passed over without an error; appending reports the limit when it is
// reached.
void Table::reserve(qint64 records)
{
    ensureLoaded();
    const qint64 bytes = records * m_header.recordLength;
    if (bytes > m_data.capacity() && bytes < kMaxTableBytes)
        m_data.reserve(bytes);
}

// The record enters the tags with blank keys at once, and each later replace() of a key field
// moves it. appendRecord() avoids this by filling the record first.
void Table::appendBlank()
{
    appendBlankRecord();
    m_index.insertRecord(quint32(m_count));
}

void Table::append()
{
    changing([this] { appendBlank(); });
}

void Table::replace(int index, const QVariant& v)
{
    if (m_recno < 1 || m_recno > m_count)
        return; // at the end of the table there is no record to change
    if (index < 0 || index >= m_header.fields.size())
        throw StoreError(StoreError::FieldNotFound, QStringLiteral("no such field"), native(m_path));
    changing([&] {
        const Field& f = m_header.fields.at(index);
        // Encoded before the record is touched, so a value the codec refuses leaves its bytes and
        // tags as they were.
        const QByteArray bytes = codec().encode(f, v);
        char* r = record(m_recno);
        // Equal bytes need neither a copy of the old record nor any work on the tags.
        if (std::memcmp(r + f.offset, bytes.constData(), size_t(f.length)) == 0)
            return;
        touchRecord(m_recno);
        const std::vector<int> affected = m_index.keysOver(f.offset, f.length);
        // The record is taken out of the tags while it still holds the old key bytes and put back
        // once the new ones are in. Only keys built over the changed bytes are affected.
        m_index.remove(affected, quint32(m_recno));
        std::memcpy(r + f.offset, bytes.constData(), size_t(f.length));
        m_index.insert(affected, quint32(m_recno));
    });
}

void Table::appendRecord(const QList<QPair<QString, QVariant>>& values)
{
    changing([&] {
        // The record is filled before it meets the tags, so that each tag places it once; a value
        // that is refused takes the whole record back with it.
        appendBlankRecord();
        try {
            const ValueCodec valueCodec = codec();
            // Stays valid through the loop, because nothing lengthens the buffer while the record
            // is filled. Fields not named keep their blank value.
            char* r = record(m_count);
            for (const auto& [name, v] : values) {
                const Field& f = m_header.fields.at(field(name));
                valueCodec.encodeInto(f, v, r + f.offset);
            }
            m_index.insertRecord(quint32(m_count));
        } catch (...) {
            // The undoing is done here because, inside a unit, endChange(false) leaves changes
            // standing, and a half-filled record would be committed with the rest. At this point
            // the record may be in some of the tags or in none. Its bytes are cut off only after
            // the tags have let it go.
            m_index.removeRecord(quint32(m_count));
            --m_count;
            m_data.chop(m_header.recordLength);
            m_recno = m_count + 1;
            m_eof = true;
            throw;
        }
    });
}

void Table::appendRecordBytes(const char* bytes)
{
    changing([&] {
        appendBlankRecord();
        // The source must hold a full record in this table's layout; nothing is checked. Its first
        // byte is skipped, so the new record keeps the mark of a blank one, even when the source
        // was deleted.
        std::memcpy(record(m_count) + 1, bytes + 1, size_t(m_header.recordLength - 1));
        m_index.insertRecord(quint32(m_count));
    });
}

void Table::deleteRecord()
{
    if (m_recno < 1 || m_recno > m_count || isDeleted(m_recno))
        return;
    changing([this] {
        // The record keeps its number, its bytes and its tag entries; only the mark makes movement
        // step over it, until pack() drops it.
        touchRecord(m_recno);
        record(m_recno)[0] = '*';
    });
}

void Table::recall()
{
    if (m_recno < 1 || m_recno > m_count || !isDeleted(m_recno))
        return;
    changing([this] {
        touchRecord(m_recno);
        record(m_recno)[0] = ' ';
    });
}

// Lists the writes that bring the files up to the memory, without changing the table.
// acceptCommit() must follow once they are done, or the same changes would be listed again.
void Table::prepareCommit(QList<Journal::FileChange>& out) const
{
    if (!m_change)
        return;
    Journal::FileChange dbf;
    dbf.file = const_cast<RawFile*>(&m_file);
    dbf.originalSize = m_fileSize;
    dbf.writes.append({0, m_header.image(m_count)});
    // Changed records, then the appended ones, in runs of adjacent records.
    std::vector<qint64> recnos;
    for (const auto& entry : m_change->original)
        recnos.push_back(entry.first);
    for (qint64 r = m_change->count + 1; r <= m_count; ++r)
        recnos.push_back(r);
    // Record numbers must be in order for neighbours to be found and joined into one write.
    std::sort(recnos.begin(), recnos.end());
    size_t i = 0;
    // Records 3, 4, 5 and 9 give two writes. With a header of 97 bytes and records of 50, the
    // first starts at 97 + 2 * 50 = 197 and is 150 bytes long.
    while (i < recnos.size()) {
        size_t j = i + 1;
        while (j < recnos.size() && recnos[j] == recnos[j - 1] + 1)
            ++j;
        const qint64 first = recnos[i];
        const qint64 runLength = qint64(j - i) * m_header.recordLength;
        const qint64 offset = m_header.length + (first - 1) * m_header.recordLength;
        // The records go from the table's own memory, which nothing changes until the commit is
        // over, rather than from a copy of them (a large import would briefly need them twice).
        dbf.writes.append({offset, QByteArray::fromRawData(record(first), runLength)});
        // The end mark moves only when records were added, and then goes right behind the last
        // one. When records were merely changed, the end of the file stays as it is.
        if (recnos[j - 1] == m_count && m_count != m_change->count)
            dbf.writes.append({offset + runLength, QByteArray("\x1a", 1)});
        i = j;
    }
    out.append(dbf);
    // The memo file goes into the same list, so that the records and the texts they refer to are
    // committed together.
    if (m_memo && m_memo->hasPending()) {
        Journal::FileChange memo;
        memo.file = &m_memo->file();
        memo.originalSize = m_memo->committedSize();
        memo.writes.append({0, m_memo->headerBytes()});
        memo.writes.append({m_memo->pendingOffset(), m_memo->pendingBytes()});
        out.append(memo);
    }
}

void Table::acceptCommit()
{
    if (!m_change)
        return;
    // The added 1 is the end mark: 4 records of 50 bytes after a header of 97 make 298. The larger
    // value is kept, as the file may already have been longer than its records.
    if (m_count != m_change->count)
        m_fileSize = qMax(m_fileSize, m_header.length + m_count * m_header.recordLength + 1);
    m_header.count = m_count;
    if (m_memo)
        m_memo->acceptPending();
    // Read before reset(), which throws away the change that holds it.
    const bool removeIndexFile = m_change->removeIndexFile;
    m_change.reset();
    if (removeIndexFile) {
        const QString cdx = FileNames::sibling(m_path, QStringLiteral(".CDX"));
        if (QFileInfo::exists(cdx))
            QFile::remove(cdx);
    }
}

// Puts the table back to the state saved by beginChange(). Tags are undone step by step while the
// bytes they refer to are still in the buffer; count and buffer are cut only afterwards.
void Table::discardChanges()
{
    if (!m_change)
        return;
    ensureLoaded();
    // The tags are taken back record by record, as the changes were made; a change of many of the
    // table's records has them built again when next used instead.
    const qint64 changed = qint64(m_change->original.size()) + (m_count - m_change->count);
    // Up to one eighth of the former records: in a table of 800, as many as 100 changed or added
    // records are undone one by one, and with 101 the tags are dropped.
    bool keepTags = changed * 8 <= m_change->count;
    if (!keepTags)
        m_index.invalidate();
    // If a step fails, the tags are dropped and later steps are skipped. The record bytes are put
    // back in any case, so trouble with a tag cannot stop the rollback.
    auto upkeep = [&](auto&& step) {
        if (!keepTags)
            return;
        try {
            step();
        } catch (...) {
            keepTags = false;
            m_index.invalidate();
        }
    };
    for (qint64 r = m_count; r > m_change->count; --r)
        upkeep([&] { m_index.removeRecord(quint32(r)); });
    for (const auto& original : m_change->original) {
        // Named copies, not a structured binding: clang 14 cannot capture one in a lambda.
        const auto recno = original.first;
        const auto& bytes = original.second;
        std::vector<int> keys;
        // Only keys whose bytes differ are moved: taken out with the changed bytes in place, and
        // put back below after the original ones have returned.
        upkeep([&] {
            keys = m_index.keysDiffering(record(recno), bytes.constData());
            m_index.remove(keys, quint32(recno));
        });
        std::memcpy(record(recno), bytes.constData(), size_t(m_header.recordLength));
        upkeep([&] { m_index.insert(keys, quint32(recno)); });
    }
    m_count = m_change->count;
    m_data.resize(m_count * m_header.recordLength);
    m_header.flags = m_change->flags;
    if (m_memo)
        m_memo->discardPending();
    m_change.reset();
    m_autoDepth = 0;
    // The pointer may stand on a record that was just cut off; it then goes to the end of the
    // table.
    if (m_recno > m_count) {
        m_recno = m_count + 1;
        m_eof = true;
    }
}

// Writes a new table file from the given records and puts it in the old one's place. The numbers
// must be in ascending order, since the records are afterwards closed up in memory from front to
// back.
void Table::writeWholeFile(const std::vector<qint64>& recnos, bool resetMemo)
{
    if (m_access != Access::Exclusive)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table must be open for exclusive use"),
                         native(m_path));
    if (m_change)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table has changes that are not committed"),
                         native(m_path));
    ensureLoaded();
    // The new file takes the old one's place under the header lock, as a commit does.
    lockHeaderForWrite();
    const bool hadIndexFile = m_header.flags & 0x01;
    const unsigned char oldFlags = m_header.flags;
    // Cleared only while the header image is made and then restored, so a failure further down
    // leaves the table's header as it was. It is cleared for good once the new file is in place.
    m_header.flags &= ~0x01;
    const QByteArray header = m_header.image(qint64(recnos.size())) + m_header.rest;
    m_header.flags = oldFlags;

    const QFileInfo info(m_path);
    const QString draft = QDir(info.absolutePath()).filePath(QStringLiteral("~new_") + info.fileName());
    RawFile file;
    if (!file.open(draft, RawFile::Mode::Create)) {
        unlockRecord(0);
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot write the new table (") + file.errorString() + ')',
                         native(draft));
    }
    // This file becomes the table, so it asks for the same open lock that load() takes for
    // exclusive use.
    file.tryLock(kOpenLockOffset, 1, RawFile::LockKind::Exclusive);
    // The records are written in pieces straight from memory, so that a pack needs no second copy
    // of a large table.
    const qint64 newSize = header.size() + qint64(recnos.size()) * m_header.recordLength + 1;
    try {
        file.writeAt(0, header);
        qint64 at = header.size();
        QByteArray chunk;
        chunk.reserve(1 << 20);
        for (qint64 r : recnos) {
            chunk.append(record(r), m_header.recordLength);
            // A piece is written as soon as one more record might not fit into 1 MiB. With records
            // of 100 bytes that is at 1,048,476 bytes or more, so after 10,485 records.
            if (chunk.size() >= (1 << 20) - m_header.recordLength) {
                file.writeAt(at, chunk);
                at += chunk.size();
                chunk.clear();
            }
        }
        chunk.append('\x1a');
        file.writeAt(at, chunk);
        file.sync();
        RawFile::replaceFile(draft, m_path);
        // The file stays open across the move, so its object has to be told the new name.
        file.setPath(m_path);
    } catch (...) {
        file.close();
        QFile::remove(draft);
        unlockRecord(0);
        throw;
    }
    // Memory follows only now that the new file is in place, so an earlier failure leaves records
    // and count untouched. If records 1, 3 and 4 are kept, 3 moves to place 2 and 4 to place 3.
    m_file = std::move(file);
    // Records keep their order, so each moves down or stays: compacting in place is safe.
    for (size_t i = 0; i < recnos.size(); ++i)
        if (recnos[i] != qint64(i) + 1)
            std::memmove(m_data.data() + qint64(i) * m_header.recordLength, record(recnos[i]),
                         size_t(m_header.recordLength));
    m_data.resize(qint64(recnos.size()) * m_header.recordLength);
    m_count = qint64(recnos.size());
    m_header.count = m_count;
    m_header.flags &= ~0x01;
    m_fileSize = newSize;
    // These locks belonged to the file just replaced, the header lock taken above among them.
    m_lockedRecords.clear();
    if (resetMemo && m_memo) {
        const QString memoPath = m_memo->path();
        const MemoFile::Kind kind = m_memo->kind();
        const QString memoDraft =
            QDir(info.absolutePath()).filePath(QStringLiteral("~new_") + QFileInfo(memoPath).fileName());
        MemoFile::create(memoDraft, kind);
        // The memo file is closed while the empty one takes its place, then opened again under the
        // same name and kind.
        m_memo->close();
        RawFile::replaceFile(memoDraft, memoPath);
        m_memo->open(memoPath, kind, false, false);
    }
    if (hadIndexFile) {
        const QString cdx = FileNames::sibling(m_path, QStringLiteral(".CDX"));
        if (QFileInfo::exists(cdx))
            QFile::remove(cdx);
    }
    // Records may have new numbers, so no tag entry can be relied on.
    m_index.invalidate();
    goTop();
}

void Table::zap()
{
    // With no record left, nothing refers to a memo text, so the memo file starts anew as well.
    writeWholeFile({}, true);
}

void Table::pack()
{
    std::vector<qint64> live;
    live.reserve(size_t(m_count));
    for (qint64 r = 1; r <= m_count; ++r)
        if (!isDeleted(r))
            live.push_back(r);
    // The kept records still refer to their memo texts by place, so the memo file is left as it
    // is.
    writeWholeFile(live, false);
}

void Table::copyStructureTo(const QString& path) const
{
    // The copy keeps the code page: texts go across as they are, never through "?" for a letter
    // another code page lacks.
    create(path, structure(), TableHeader::copiedVersion(m_header.version), m_header.codePage.mark());
}

void Table::copyTo(const QString& path) const
{
    const QFileInfo info(path);
    const QString draft = QDir(info.absolutePath()).filePath(QStringLiteral("~copy_") + info.fileName());
    copyStructureTo(draft);
    // The version of the draft decides which memo suffix it has, so both are tried.
    auto removeDrafts = [&] {
        QFile::remove(draft);
        for (const char* suffix : {".FPT", ".DBT"}) {
            const QString memo = FileNames::sibling(draft, QString::fromLatin1(suffix));
            if (QFileInfo(memo).isFile())
                QFile::remove(memo);
        }
    };
    try {
        auto target = Table::open(draft, Access::Exclusive, Links::Refuse);
        UnitOfWork work;
        work.enlist(*target);
        QList<int> targetFields;
        for (const Field& f : m_header.fields)
            targetFields.append(f.hidden() ? -1 : target->fieldIndex(f.name));
        auto* self = const_cast<Table*>(this);
        // The walk uses this table's own pointer, which is therefore saved here and put back after
        // it. Order and filter apply, so the copy holds only the visible records, in the current
        // order.
        const qint64 keep = self->m_recno;
        const bool keepEof = self->m_eof, keepBof = self->m_bof;
        for (self->goTop(); !self->eof(); self->skip()) {
            target->appendBlank();
            for (int i = 0; i < m_header.fields.size(); ++i)
                if (targetFields.at(i) >= 0)
                    target->replace(targetFields.at(i), value(i));
        }
        self->m_recno = keep;
        self->m_eof = keepEof;
        self->m_bof = keepBof;
        work.commit();
        if (target->m_memo)
            RawFile::replaceFile(
                target->m_memo->path(),
                FileNames::sibling(path, QFileInfo(target->m_memo->path()).suffix().prepend('.')));
        // The draft is closed before it takes its final name.
        target.reset();
        RawFile::replaceFile(draft, path);
    } catch (...) {
        // The target was declared inside the try block, so it is closed by now and its files can
        // be removed.
        removeDrafts();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Locks and refresh

bool Table::tryLockRecord(qint64 recno)
{
    // Record 0 stands for the header; record 5 is locked at 2,147,483,641. The call does not wait.
    if (m_access == Access::ReadOnly || recno < 0)
        return false;
    // Locks are not counted: a second call succeeds without a new lock, and a single
    // unlockRecord() gives it up.
    if (m_lockedRecords.contains(recno))
        return true;
    if (!m_file.tryLock(kRecordLockBase - recno, 1, RawFile::LockKind::Exclusive))
        return false;
    m_lockedRecords.insert(recno);
    return true;
}

// Tries every 10 milliseconds for about 5 seconds, then throws. On return the lock is held, and
// the caller has to give it up.
void Table::lockHeaderForWrite()
{
    QDeadlineTimer deadline(5000);
    while (!tryLockRecord(0)) {
        if (deadline.hasExpired())
            throw StoreError(StoreError::FileInUse, QStringLiteral("another program keeps the table locked"),
                             native(m_path));
        QThread::msleep(10);
    }
}

void Table::unlockRecord(qint64 recno)
{
    // A record this table has not locked is passed over.
    if (m_lockedRecords.remove(recno))
        m_file.unlock(kRecordLockBase - recno, 1);
}

void Table::refresh()
{
    // Reading again would overwrite the changes, while the saved originals would no longer fit the
    // new records.
    if (m_change)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table has changes that are not committed"),
                         native(m_path));
    const qint64 keep = m_recno;
    const bool keepEof = m_eof;
    // This reads the records whole, also in a large table that was only checked on opening.
    readFile();
    if (m_memo) {
        m_memo->reload();
        // placeRead() has just replaced the warnings with those of the table file, so those of the
        // memo file are added again.
        m_warnings += m_memo->warnings();
    }
    // The pointer keeps its record number if that still exists, even when the record is now
    // deleted. From the end of the table, or from a number that is gone, it goes to the top.
    if (keepEof || !go(keep))
        goTop();
}

bool Table::memoChangedElsewhere() const
{
    // The question matters only while new texts wait to be written, because they already have a
    // place in the memo file.
    return m_memo && m_memo->hasPending() && m_memo->changedOnDisk();
}

} // namespace vornella::store
