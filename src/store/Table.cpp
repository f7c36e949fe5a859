#include "Table.h"

#include "FileNames.h"
#include "StoreError.h"
#include "UnitOfWork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace vornella::store {

namespace {

// Lock offsets shared with Visual FoxPro: record n at 2,147,483,646 - n, the header as record 0.
constexpr qint64 kRecordLockBase = 2147483646LL;
// The open mode (shared or exclusive) is a lock on the byte above them.
constexpr qint64 kOpenLockOffset = 2147483647LL;
constexpr qint64 kMaxTableBytes = qint64(1) << 31;

bool knownVersion(unsigned char v)
{
    switch (v) {
    case Table::DbaseIII:
    case Table::DbaseIIIMemo:
    case Table::DbaseIVMemo:
    case Table::FoxPro2Memo:
    case Table::VisualFoxPro:
    case Table::VisualFoxProAuto:
        return true;
    default:
        return false;
    }
}

bool isVisualFoxPro(unsigned char v)
{
    return v == Table::VisualFoxPro || v == Table::VisualFoxProAuto;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void corrupt(const QString& what, const QString& path)
{
    throw StoreError(StoreError::CorruptTable, what, native(path));
}

// Beyond 18 digits no xBase number is exact, and every number read must convert to a 64-bit
// integer without overflow: the widest fields of other programs are held to it.
constexpr double kLargestNumber = 1e18;

// The value of a numeric field's text (blanks trimmed, a comma read as the decimal point): only a
// finite number that its width can hold, so that inf, nan or 1e300 never reach a caller.
std::optional<double> parseNumber(QByteArray text, int width)
{
    text.replace(',', '.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) >= std::min(std::pow(10.0, width), kLargestNumber))
        return std::nullopt;
    return v;
}

bool binaryType(char type)
{
    return type == 'I' || type == 'B' || type == 'Y' || type == 'T' || type == '0';
}

bool memoPointerIsBinary(const Field& f)
{
    return f.type == 'M' && f.length == 4;
}

QByteArray buildHeader(const Structure& structure, unsigned char version, bool hasMemo)
{
    const bool vfp = isVisualFoxPro(version);
    const int headerLength = 32 + 32 * int(structure.size()) + 1 + (vfp ? 263 : 0);
    int recordLength = 1;
    for (const FieldDef& f : structure)
        recordLength += f.length;
    QByteArray header(headerLength, '\0');
    header[0] = char(version);
    const QDate today = QDate::currentDate();
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    qToLittleEndian<quint32>(0, header.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), header.data() + 10);
    header[28] = char(hasMemo ? 0x02 : 0x00);
    header[29] = char(CodePage::Windows1252Mark);
    int offset = 1;
    for (int i = 0; i < structure.size(); ++i) {
        const FieldDef& f = structure.at(i);
        char* d = header.data() + 32 + 32 * i;
        const QByteArray name = f.name.toUpper().toLatin1().left(10);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = f.type;
        qToLittleEndian<quint32>(quint32(offset), d + 12);
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        offset += f.length;
    }
    header[32 + 32 * structure.size()] = 0x0D;
    return header;
}

void checkStructure(const Structure& structure, const QString& path)
{
    if (structure.isEmpty())
        throw StoreError(StoreError::Misuse, QStringLiteral("a table needs at least one field"),
                         native(path));
    int recordLength = 1;
    for (const FieldDef& f : structure) {
        if (f.name.isEmpty() || f.name.size() > 10 || f.length < 1 || f.length > 254)
            throw StoreError(StoreError::Misuse, QStringLiteral("bad field ") + f.name, native(path));
        recordLength += f.length;
    }
    if (recordLength > 65535)
        throw StoreError(StoreError::Misuse, QStringLiteral("records are too long"), native(path));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening and creating

std::unique_ptr<Table> Table::open(const QString& path, Access access)
{
    std::unique_ptr<Table> table(new Table);
    table->load(path, access);
    return table;
}

void Table::create(const QString& path, const Structure& structure, std::optional<unsigned char> version)
{
    checkStructure(structure, path);
    const bool hasMemo =
        std::any_of(structure.begin(), structure.end(), [](const FieldDef& f) { return f.type == 'M'; });
    const unsigned char v = version.value_or(hasMemo ? FoxPro2Memo : DbaseIII);
    QByteArray image = buildHeader(structure, v, hasMemo);
    image.append('\x1a');

    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString draft = QDir(folder).filePath(QStringLiteral("~new_") + info.fileName());
    RawFile file;
    if (!file.open(draft, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot create the table (") + file.errorString() + ')',
                         native(path));
    const QString memoSuffix =
        (v == DbaseIIIMemo || v == DbaseIVMemo) ? QStringLiteral(".DBT") : QStringLiteral(".FPT");
    const QString memoDraft =
        QDir(folder).filePath(QStringLiteral("~new_") + info.completeBaseName() + memoSuffix);
    // The drafts never outlive a failure (a table name taken by a folder, a full disk).
    try {
        file.writeAt(0, image);
        file.sync();
        file.close();
        if (hasMemo) {
            MemoFile::create(memoDraft, v == DbaseIIIMemo  ? MemoFile::Kind::DbaseIII
                                        : v == DbaseIVMemo ? MemoFile::Kind::DbaseIV
                                                           : MemoFile::Kind::Fpt);
            RawFile::replaceFile(memoDraft, FileNames::sibling(path, memoSuffix));
        }
        RawFile::replaceFile(draft, path);
    } catch (...) {
        file.close();
        QFile::remove(draft);
        if (hasMemo)
            QFile::remove(memoDraft);
        throw;
    }
}

Table::~Table()
{
    if (m_unit)
        m_unit->forget(this);
    if (m_change)
        discardChanges();
}

void Table::load(const QString& path, Access access)
{
    m_path = path;
    m_access = access;
    if (!m_file.open(path, access == Access::ReadOnly ? RawFile::Mode::ReadOnly : RawFile::Mode::ReadWrite)) {
        if (m_file.missing())
            throw StoreError(StoreError::FileMissing, QStringLiteral("the table file does not exist"),
                             native(path));
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot open the table (") + m_file.errorString() + ')',
                         native(path));
    }
    if (access != Access::ReadOnly &&
        !m_file.tryLock(kOpenLockOffset, 1,
                        access == Access::Exclusive ? RawFile::LockKind::Exclusive
                                                    : RawFile::LockKind::Shared))
        throw StoreError(StoreError::FileInUse, QStringLiteral("the table is in use by another program"),
                         native(path));
    readFile();

    const bool hasMemo =
        std::any_of(m_fields.begin(), m_fields.end(), [](const Field& f) { return f.type == 'M'; });
    if (hasMemo) {
        const bool dbt = m_version == DbaseIIIMemo || m_version == DbaseIVMemo;
        const QString memoPath =
            FileNames::sibling(path, dbt ? QStringLiteral(".DBT") : QStringLiteral(".FPT"));
        m_memo = std::make_unique<MemoFile>();
        const MemoFile::Kind kind = m_version == DbaseIIIMemo  ? MemoFile::Kind::DbaseIII
                                    : m_version == DbaseIVMemo ? MemoFile::Kind::DbaseIV
                                                               : MemoFile::Kind::Fpt;
        if (!m_memo->open(memoPath, kind, access == Access::ReadOnly))
            throw StoreError(StoreError::CorruptMemo, QStringLiteral("the memo file of the table is missing"),
                             native(memoPath));
        m_warnings += m_memo->warnings();
    }
    goTop();
}

void Table::readFile()
{
    const qint64 size = m_file.size();
    if (size < 32)
        throw StoreError(StoreError::NotATable, QStringLiteral("the file is too short to be a table"),
                         native(m_path));
    const QByteArray head = m_file.readAt(0, 32);
    const auto version = static_cast<unsigned char>(head[0]);
    if (!knownVersion(version))
        throw StoreError(StoreError::NotATable,
                         QStringLiteral("the file is not a table (version byte 0x%1)")
                             .arg(version, 2, 16, QLatin1Char('0')),
                         native(m_path));
    const qint64 headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    if (headerLength < 33 || headerLength > size)
        corrupt(QStringLiteral("the header length does not fit the file"), m_path);
    parseHeader(m_file.readAt(0, headerLength), size);
}

void Table::parseHeader(const QByteArray& header, qint64 fileSize)
{
    const char* h = header.constData();
    const qint64 headerLength = header.size();
    m_version = static_cast<unsigned char>(h[0]);
    m_flags = static_cast<unsigned char>(h[28]);
    m_codePage = CodePage(static_cast<unsigned char>(h[29]) == 0 || static_cast<unsigned char>(h[29]) == 0x57
                              ? CodePage::Windows1252Mark
                              : static_cast<unsigned char>(h[29]));
    m_recordLength = qFromLittleEndian<quint16>(h + 10);
    const qint64 headerCount = qFromLittleEndian<quint32>(h + 4);

    QList<Field> fields;
    QHash<QString, int> byName;
    int offset = 1;
    qint64 at = 32;
    bool terminated = false;
    while (at + 1 <= headerLength) {
        if (h[at] == 0x0D) {
            terminated = true;
            break;
        }
        if (at + 32 > headerLength)
            break;
        const char* d = h + at;
        Field f;
        const qsizetype nameLength = qsizetype(strnlen(d, 11));
        f.name = QString::fromLatin1(d, nameLength).trimmed().toUpper();
        f.type = static_cast<char>(QChar::toUpper(static_cast<char16_t>(d[11])));
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        f.flags = static_cast<unsigned char>(d[18]);
        f.offset = offset;
        const int number = int(fields.size()) + 1;
        bool printable = nameLength > 0;
        for (qsizetype i = 0; i < nameLength; ++i)
            printable =
                printable && static_cast<unsigned char>(d[i]) > 32 && static_cast<unsigned char>(d[i]) < 127;
        if (!printable)
            corrupt(QStringLiteral("field %1 has no valid name").arg(number), m_path);
        if (!QByteArray("CNFLDMIBYT0GVQW").contains(f.type))
            corrupt(QStringLiteral("field %1 (%2) has the unknown type %3")
                        .arg(number)
                        .arg(f.name)
                        .arg(QChar(f.type)),
                    m_path);
        if (f.length == 0)
            corrupt(QStringLiteral("field %1 (%2) has no width").arg(number).arg(f.name), m_path);
        if ((f.type == 'D' && f.length != 8) || (f.type == 'L' && f.length != 1) ||
            (f.type == 'M' && f.length != 4 && f.length != 10) || (f.type == 'I' && f.length != 4) ||
            ((f.type == 'B' || f.type == 'Y' || f.type == 'T') && f.length != 8))
            corrupt(
                QStringLiteral("field %1 (%2) has a width that its type cannot have").arg(number).arg(f.name),
                m_path);
        if (!byName.contains(f.name))
            byName.insert(f.name, int(fields.size()));
        fields.append(f);
        offset += f.length;
        at += 32;
    }
    if (fields.isEmpty())
        corrupt(QStringLiteral("the table has no fields"), m_path);
    if (!terminated)
        corrupt(QStringLiteral("the field list is not terminated within the header"), m_path);
    if (offset != m_recordLength)
        corrupt(QStringLiteral("the record length (%1) does not match the fields (%2)")
                    .arg(m_recordLength)
                    .arg(offset),
                m_path);
    // The first record starts right after the terminator, after Visual FoxPro's backlink in the
    // versions that have one. Other versions may carry a NUL after the terminator or an empty
    // backlink, as some writers add them; any other length would read every record shifted.
    const qint64 afterFields = at + 1;
    auto zeros = [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i)
            if (h[i] != 0)
                return false;
        return true;
    };
    const bool lengthAgrees =
        isVisualFoxPro(m_version)
            ? headerLength == afterFields + 263
            : headerLength == afterFields || (headerLength == afterFields + 1 && h[afterFields] == 0) ||
                  (headerLength == afterFields + 263 && zeros(afterFields, headerLength));
    if (!lengthAgrees)
        corrupt(QStringLiteral("the header length (%1) does not agree with its %2 field descriptors")
                    .arg(headerLength)
                    .arg(fields.size()),
                m_path);

    const qint64 available = (fileSize - headerLength) / m_recordLength;
    if (available * m_recordLength >= kMaxTableBytes)
        corrupt(QStringLiteral("the table is too large"), m_path);
    // Room for growth is reserved at once: growing a large table's buffer later would briefly need
    // it twice over.
    const qint64 bytes = available * m_recordLength;
    QByteArray data;
    data.reserve(qMin(kMaxTableBytes - 1, bytes + bytes / 8 + 64 * qint64(m_recordLength)));
    data.resize(bytes);
    if (m_file.readInto(headerLength, data.data(), bytes) != bytes)
        corrupt(QStringLiteral("the table could not be read whole"), m_path);
    auto flagged = [&](qint64 recno) {
        const char flag = data.at((recno - 1) * m_recordLength);
        return flag == ' ' || flag == '*';
    };

    qint64 count = qMin(headerCount, available);
    for (qint64 r = 1; r <= count; ++r)
        if (!flagged(r))
            corrupt(QStringLiteral("record %1 does not start with a deletion flag: the header does not "
                                   "describe the records")
                        .arg(r),
                    m_path);
    QStringList warnings;
    if (headerCount > available) {
        warnings
            << QStringLiteral(
                   "%1: the header counts %2 records but the file holds %3; the records present were read")
                   .arg(native(m_path))
                   .arg(headerCount)
                   .arg(available);
    } else {
        // Whole records after the counted ones are what an append leaves when its header update was
        // lost: they are read, and the next commit counts them.
        while (count < available && flagged(count + 1))
            ++count;
        if (count > headerCount)
            warnings << QStringLiteral("%1: the header counts %2 records but the file holds %3 whole "
                                       "records; all of them were read")
                            .arg(native(m_path))
                            .arg(headerCount)
                            .arg(count);
    }
    const qint64 rest = fileSize - headerLength - count * m_recordLength;
    if (count == available && rest > 1)
        warnings << QStringLiteral("%1: an incomplete record at the end of the file was ignored")
                        .arg(native(m_path));
    else if (count < available && rest > 1)
        warnings << QStringLiteral("%1: %2 bytes after record %3 are no records and were ignored")
                        .arg(native(m_path))
                        .arg(rest)
                        .arg(count);
    data.resize(count * m_recordLength);

    m_fields = fields;
    m_fieldByName = byName;
    m_headerLength = int(headerLength);
    m_headerRest = header.mid(32);
    m_data = std::move(data);
    m_count = count;
    m_headerCount = headerCount;
    m_fileSize = fileSize;
    m_warnings = warnings;
    rebuildTags();
}

QString Table::alias() const
{
    return QFileInfo(m_path).completeBaseName().toUpper();
}

QString Table::memoPath() const
{
    return m_memo ? m_memo->path() : QString();
}

Structure Table::structure() const
{
    Structure s;
    for (const Field& f : m_fields)
        if (!f.hidden())
            s.append(f);
    return s;
}

int Table::fieldIndex(const QString& name) const
{
    return m_fieldByName.value(name.trimmed().toUpper(), -1);
}

int Table::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw StoreError(StoreError::FieldNotFound, QStringLiteral("the table has no field ") + name,
                         native(m_path));
    return i;
}

QByteArray Table::headerImage() const
{
    QByteArray head(32, '\0');
    head[0] = char(m_version);
    const QDate today = QDate::currentDate();
    head[1] = char(today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    qToLittleEndian<quint32>(quint32(m_count), head.data() + 4);
    qToLittleEndian<quint16>(quint16(m_headerLength), head.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordLength), head.data() + 10);
    head[28] = char(m_flags);
    head[29] = char(m_codePage.mark());
    return head;
}

// ---------------------------------------------------------------------------------------------
// Values

bool Table::isDeleted(qint64 recno) const
{
    return recno >= 1 && recno <= m_count && record(recno)[0] == '*';
}

QVariant Table::value(qint64 recno, int index) const
{
    if (recno < 1 || recno > m_count || index < 0 || index >= m_fields.size())
        return {};
    const Field& f = m_fields.at(index);
    const char* p = record(recno) + f.offset;
    switch (f.type) {
    case 'C':
    case 'V': {
        qsizetype n = f.length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return m_codePage.decode(p, n);
    }
    case 'N':
    case 'F': {
        QByteArray t = QByteArray(p, f.length).trimmed();
        if (t.isEmpty() || t.count('*') == t.size())
            return {};
        const std::optional<double> v = parseNumber(t, f.length);
        if (!v)
            throw StoreError(StoreError::DamagedValue,
                             QStringLiteral("record %1 holds \"%2\" in the numeric field %3 (width %4), "
                                            "which is no number that fits it")
                                 .arg(recno)
                                 .arg(QString::fromLatin1(t).left(40), f.name)
                                 .arg(f.length),
                             native(m_path));
        return *v;
    }
    case 'L':
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        default:
            return {};
        }
    case 'D': {
        const QDate d = QDate::fromString(QString::fromLatin1(p, 8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case 'M': {
        quint32 block = 0;
        if (memoPointerIsBinary(f)) {
            block = qFromLittleEndian<quint32>(p);
        } else {
            const QByteArray t = QByteArray(p, f.length).trimmed();
            bool ok = true;
            block = t.isEmpty() ? 0 : t.toUInt(&ok);
            if (!ok)
                corrupt(QStringLiteral("record %1 has a bad memo pointer in %2").arg(recno).arg(f.name),
                        m_path);
        }
        if (block == 0 || !m_memo)
            return QString();
        const QByteArray bytes = m_memo->read(block);
        return m_codePage.decode(bytes.constData(), bytes.size());
    }
    case 'I':
        return qFromLittleEndian<qint32>(p);
    case 'B': {
        double v;
        std::memcpy(&v, p, 8);
        return qFromLittleEndian(v);
    }
    case 'Y':
        return double(qFromLittleEndian<qint64>(p)) / 10000.0;
    case 'T': {
        const qint32 julian = qFromLittleEndian<qint32>(p);
        const qint32 ms = qFromLittleEndian<qint32>(p + 4);
        if (julian == 0)
            return {};
        return QDateTime(QDate::fromJulianDay(julian), QTime::fromMSecsSinceStartOfDay(ms % 86400000));
    }
    default:
        return {};
    }
}

bool Table::textEquals(const QString& a, const QString& b) const
{
    auto trimmed = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        return QStringView(s).left(n);
    };
    const QStringView x = trimmed(a);
    const QStringView y = trimmed(b);
    return m_exact ? x == y : x.startsWith(y);
}

QByteArray Table::encodeValue(const Field& f, const QVariant& v)
{
    QByteArray out(f.length, ' ');
    const bool empty = !v.isValid() || v.isNull();
    switch (f.type) {
    case 'C':
    case 'V': {
        const QByteArray bytes = m_codePage.encode(v.toString()).left(f.length);
        std::memcpy(out.data(), bytes.constData(), size_t(bytes.size()));
        break;
    }
    case 'N':
    case 'F': {
        if (empty || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            break;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw StoreError(StoreError::ValueDoesNotFit,
                             QStringLiteral("\"%1\" is not a number for field %2").arg(v.toString(), f.name),
                             native(m_path));
        QByteArray t = QByteArray::number(d, 'f', f.decimals);
        if (t.startsWith('-') && t.count('0') + t.count('.') == t.size() - 1) // no negative zero
            t.remove(0, 1);
        if (t.size() > f.length)
            throw StoreError(StoreError::ValueDoesNotFit,
                             QStringLiteral("the value %1 does not fit field %2 (width %3)")
                                 .arg(QString::fromLatin1(t), f.name)
                                 .arg(f.length),
                             native(m_path));
        std::memcpy(out.data() + (f.length - t.size()), t.constData(), size_t(t.size()));
        break;
    }
    case 'L':
        if (!empty)
            out[0] = v.toBool() ? 'T' : 'F';
        break;
    case 'D':
        if (!empty && v.toDate().isValid())
            out = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
    case 'M': {
        const QString text = v.toString();
        quint32 block = 0;
        if (!text.isEmpty()) {
            if (!m_memo)
                throw StoreError(StoreError::CorruptMemo, QStringLiteral("the table has no memo file"),
                                 native(m_path));
            block = m_memo->append(m_codePage.encode(text));
        }
        if (memoPointerIsBinary(f)) {
            qToLittleEndian<quint32>(block, out.data());
        } else if (block != 0) {
            const QByteArray t = QByteArray::number(block).rightJustified(f.length, ' ');
            out = t;
        }
        break;
    }
    case 'I': {
        const qint64 i = v.toLongLong();
        if (i < INT32_MIN || i > INT32_MAX)
            throw StoreError(StoreError::ValueDoesNotFit,
                             QStringLiteral("the value does not fit field ") + f.name, native(m_path));
        qToLittleEndian<qint32>(qint32(i), out.data());
        break;
    }
    case 'B': {
        const double d = qToLittleEndian(v.toDouble());
        std::memcpy(out.data(), &d, 8);
        break;
    }
    case 'Y':
        qToLittleEndian<qint64>(qint64(std::llround(v.toDouble() * 10000.0)), out.data());
        break;
    case 'T': {
        const QDateTime dt = v.toDateTime();
        qToLittleEndian<qint32>(dt.isValid() ? qint32(dt.date().toJulianDay()) : 0, out.data());
        qToLittleEndian<qint32>(dt.isValid() ? dt.time().msecsSinceStartOfDay() : 0, out.data() + 4);
        break;
    }
    default:
        out = QByteArray(f.length, '\0');
        break;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Index tags

void Table::addTag(const QString& name, const QStringList& keyFields, bool unique)
{
    Key key;
    for (const QString& fieldName : keyFields) {
        const Field& f = m_fields.at(field(fieldName));
        key.fields << f.name;
        key.segments.push_back({f.offset, f.length});
        key.totalLength += f.length;
        if (f.type == 'N' || f.type == 'F')
            key.numeric = true;
    }
    if (key.numeric && key.segments.size() != 1)
        throw StoreError(StoreError::Misuse, QStringLiteral("a numeric key must be one field: ") + name,
                         native(m_path));
    int keyIndex = -1;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].fields == key.fields)
            keyIndex = int(i);
    if (keyIndex < 0) {
        sortKey(key);
        m_keys.push_back(std::move(key));
        keyIndex = int(m_keys.size()) - 1;
    }
    for (Tag& tag : m_tags)
        if (tag.name.compare(name, Qt::CaseInsensitive) == 0) {
            tag = {name, keyIndex, unique};
            return;
        }
    m_tags.append({name, keyIndex, unique});
}

QStringList Table::tagNames() const
{
    QStringList names;
    for (const Tag& tag : m_tags)
        names << tag.name;
    return names;
}

bool Table::hasTag(const QString& name) const
{
    return std::any_of(m_tags.begin(), m_tags.end(),
                       [&](const Tag& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void Table::setOrder(const QString& tag)
{
    if (tag.trimmed().isEmpty()) {
        m_order = -1;
        return;
    }
    for (int i = 0; i < m_tags.size(); ++i)
        if (m_tags.at(i).name.compare(tag.trimmed(), Qt::CaseInsensitive) == 0) {
            m_order = i;
            return;
        }
    throw StoreError(StoreError::Misuse, QStringLiteral("the table has no index tag ") + tag, native(m_path));
}

QString Table::order() const
{
    return m_order < 0 ? QString() : m_tags.at(m_order).name;
}

void Table::rebuildTags()
{
    for (Key& key : m_keys)
        sortKey(key);
}

double Table::numericKey(const Key& key, quint32 recno) const
{
    const KeySegment& s = key.segments.front();
    // A damaged value sorts as zero (reading it is the error), so that the order stays a strict one.
    const QByteArray t = QByteArray(record(recno) + s.offset, s.length).trimmed();
    return parseNumber(t, s.length).value_or(0.0);
}

int Table::compareRecords(const Key& key, quint32 a, quint32 b) const
{
    if (key.numeric) {
        const double x = numericKey(key, a);
        const double y = numericKey(key, b);
        if (x != y)
            return x < y ? -1 : 1;
    } else {
        const char* ra = record(a);
        const char* rb = record(b);
        for (const KeySegment& s : key.segments) {
            const int c = std::memcmp(ra + s.offset, rb + s.offset, size_t(s.length));
            if (c != 0)
                return c;
        }
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Table::compareWith(const Key& key, quint32 recno, const QByteArray& value, bool prefix) const
{
    // value is the search text, its trailing blanks removed; exact comparison pads it with blanks.
    const char* r = record(recno);
    qsizetype at = 0;
    const qsizetype limit = prefix ? qMin<qsizetype>(value.size(), key.totalLength) : key.totalLength;
    for (const KeySegment& s : key.segments) {
        for (int i = 0; i < s.length && at < limit; ++i, ++at) {
            const auto k = static_cast<unsigned char>(r[s.offset + i]);
            const auto v = static_cast<unsigned char>(at < value.size() ? value[at] : ' ');
            if (k != v)
                return k < v ? -1 : 1;
        }
    }
    if (value.size() > key.totalLength)
        return -1; // the key is a proper prefix of a longer search text
    return 0;
}

void Table::sortKey(Key& key)
{
    key.entries.resize(size_t(m_count));
    for (qint64 i = 0; i < m_count; ++i)
        key.entries[size_t(i)] = quint32(i + 1);
    if (key.numeric) {
        std::vector<double> values(size_t(m_count) + 1);
        for (qint64 i = 1; i <= m_count; ++i)
            values[size_t(i)] = numericKey(key, quint32(i));
        std::stable_sort(key.entries.begin(), key.entries.end(),
                         [&](quint32 a, quint32 b) { return values[a] < values[b]; });
        return;
    }
    if (key.segments.size() == 1) {
        const int offset = key.segments.front().offset;
        const size_t length = size_t(key.segments.front().length);
        const char* base = m_data.constData() - m_recordLength + offset;
        const qint64 stride = m_recordLength;
        std::stable_sort(key.entries.begin(), key.entries.end(), [&](quint32 a, quint32 b) {
            return std::memcmp(base + a * stride, base + b * stride, length) < 0;
        });
        return;
    }
    std::stable_sort(key.entries.begin(), key.entries.end(),
                     [&](quint32 a, quint32 b) { return compareRecords(key, a, b) < 0; });
}

qsizetype Table::positionOf(const Key& key, quint32 recno) const
{
    auto it = std::lower_bound(key.entries.begin(), key.entries.end(), recno,
                               [&](quint32 entry, quint32 r) { return compareRecords(key, entry, r) < 0; });
    return it - key.entries.begin();
}

void Table::insertKey(Key& key, quint32 recno)
{
    key.entries.insert(key.entries.begin() + positionOf(key, recno), recno);
}

void Table::removeKey(Key& key, quint32 recno)
{
    const qsizetype pos = positionOf(key, recno);
    if (pos < qsizetype(key.entries.size()) && key.entries[size_t(pos)] == recno)
        key.entries.erase(key.entries.begin() + pos);
}

// ---------------------------------------------------------------------------------------------
// Movement

const Table::Tag* Table::currentTag() const
{
    return m_order < 0 ? nullptr : &m_tags.at(m_order);
}

void Table::setFilter(Filter filter)
{
    m_filter = std::move(filter);
}

bool Table::isVisible(qint64 recno) const
{
    return recno >= 1 && recno <= m_count && !isDeleted(recno) && (!m_filter || m_filter(*this, recno));
}

qint64 Table::orderSize() const
{
    return m_count;
}

quint32 Table::recnoAt(qint64 pos) const
{
    const Tag* tag = currentTag();
    return tag ? m_keys[size_t(tag->keyIndex)].entries[size_t(pos)] : quint32(pos + 1);
}

bool Table::sameKey(const Key& key, quint32 a, quint32 b) const
{
    if (key.numeric)
        return numericKey(key, a) == numericKey(key, b);
    for (const KeySegment& s : key.segments)
        if (std::memcmp(record(a) + s.offset, record(b) + s.offset, size_t(s.length)) != 0)
            return false;
    return true;
}

qint64 Table::groupStart(qint64 pos) const
{
    const Key& key = m_keys[size_t(currentTag()->keyIndex)];
    const quint32 r = key.entries[size_t(pos)];
    qint64 p = pos;
    while (p > 0 && sameKey(key, key.entries[size_t(p - 1)], r))
        --p;
    return p;
}

qint64 Table::groupEnd(qint64 pos) const
{
    const Key& key = m_keys[size_t(currentTag()->keyIndex)];
    const quint32 r = key.entries[size_t(pos)];
    const qint64 n = qint64(key.entries.size());
    qint64 p = pos + 1;
    while (p < n && sameKey(key, key.entries[size_t(p)], r))
        ++p;
    return p;
}

// A position of record order or of a tag that is not unique: unique tags step by key groups.
bool Table::acceptableAt(qint64 pos) const
{
    return isVisible(recnoAt(pos));
}

qint64 Table::forwardFrom(qint64 pos) const
{
    const qint64 n = orderSize();
    const Tag* tag = currentTag();
    if (!tag || !tag->unique) {
        while (pos < n && !acceptableAt(pos))
            ++pos;
        return pos;
    }
    while (pos < n) {
        const qint64 start = groupStart(pos);
        const qint64 end = groupEnd(pos);
        qint64 first = start;
        while (first < end && isDeleted(recnoAt(first)))
            ++first;
        if (first < end && first >= pos && (!m_filter || m_filter(*this, recnoAt(first))))
            return first;
        pos = end;
    }
    return n;
}

qint64 Table::backwardFrom(qint64 pos) const
{
    const Tag* tag = currentTag();
    if (!tag || !tag->unique) {
        while (pos >= 0 && !acceptableAt(pos))
            --pos;
        return pos;
    }
    while (pos >= 0) {
        const qint64 start = groupStart(pos);
        const qint64 end = groupEnd(pos);
        qint64 first = start;
        while (first < end && isDeleted(recnoAt(first)))
            ++first;
        if (first < end && first <= pos && (!m_filter || m_filter(*this, recnoAt(first))))
            return first;
        pos = start - 1;
    }
    return -1;
}

qint64 Table::currentPosition() const
{
    if (m_recno < 1 || m_recno > m_count)
        return m_count;
    const Tag* tag = currentTag();
    return tag ? positionOf(m_keys[size_t(tag->keyIndex)], quint32(m_recno)) : m_recno - 1;
}

void Table::moveTo(qint64 pos)
{
    if (pos >= 0 && pos < orderSize()) {
        m_recno = recnoAt(pos);
        m_eof = m_bof = false;
    } else {
        m_recno = m_count + 1;
        m_eof = true;
    }
}

void Table::goTop()
{
    const qint64 pos = forwardFrom(0);
    moveTo(pos);
    m_bof = m_eof;
}

void Table::goBottom()
{
    const qint64 pos = backwardFrom(orderSize() - 1);
    if (pos < 0) {
        m_recno = m_count + 1;
        m_eof = m_bof = true;
    } else {
        moveTo(pos);
    }
}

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

void Table::skip(qint64 count)
{
    const Tag* tag = currentTag();
    const bool unique = tag && tag->unique;
    qint64 pos = currentPosition();
    if (count >= 0) {
        m_bof = false;
        for (qint64 i = 0; i < count; ++i) {
            if (pos >= orderSize()) {
                moveTo(orderSize());
                return;
            }
            pos = forwardFrom(unique ? groupEnd(pos) : pos + 1);
            if (pos >= orderSize()) {
                moveTo(orderSize());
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
            m_bof = true;
            return;
        }
        // On a unique tag this is already the previous key's record.
        pos = before;
    }
    moveTo(pos);
}

bool Table::seekBytes(const QByteArray& value, std::optional<double> number)
{
    const Tag* tag = currentTag();
    if (!tag)
        throw StoreError(StoreError::Misuse, QStringLiteral("seek needs an index order"), native(m_path));
    const Key& key = m_keys[size_t(tag->keyIndex)];
    const bool prefix = !m_exact;
    auto matches = [&](quint32 r) {
        return key.numeric ? numericKey(key, r) == *number : compareWith(key, r, value, prefix) == 0;
    };
    auto it = std::lower_bound(key.entries.begin(), key.entries.end(), 0, [&](quint32 entry, int) {
        return key.numeric ? numericKey(key, entry) < *number : compareWith(key, entry, value, prefix) < 0;
    });
    qint64 pos = it - key.entries.begin();
    pos = forwardFrom(pos);
    // forwardFrom may have stepped past the matching keys (all deleted or filtered out).
    if (pos < orderSize() && matches(recnoAt(pos))) {
        moveTo(pos);
        m_found = true;
        return true;
    }
    m_recno = m_count + 1;
    m_eof = true;
    m_found = false;
    return false;
}

bool Table::seek(const QString& key)
{
    if (currentTag() && m_keys[size_t(currentTag()->keyIndex)].numeric)
        return seek(key.trimmed().toDouble());
    QByteArray bytes = m_codePage.encode(key);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return seekBytes(bytes, std::nullopt);
}

bool Table::seek(double key)
{
    if (currentTag() && !m_keys[size_t(currentTag()->keyIndex)].numeric)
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
    if (!m_change) {
        Change c;
        c.count = m_count;
        c.flags = m_flags;
        // A structural index file of another program would go stale; it is removed once the change
        // is committed and the header no longer names it.
        if (m_flags & 0x01) {
            m_flags &= ~0x01;
            c.removeIndexFile = true;
        }
        m_change = std::move(c);
    }
    if (!m_unit)
        ++m_autoDepth;
}

void Table::endChange(bool ok)
{
    if (m_unit)
        return;
    if (--m_autoDepth > 0)
        return;
    if (!ok) {
        discardChanges();
        return;
    }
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
        try {
            endChange(false);
        } catch (...) {
        }
        throw;
    }
    endChange(true);
}

void Table::touchRecord(qint64 recno)
{
    if (m_change && recno <= m_change->count && !m_change->original.count(recno))
        m_change->original.emplace(recno, QByteArray(record(recno), m_recordLength));
}

void Table::appendBlank()
{
    if ((m_count + 1) * m_recordLength >= kMaxTableBytes)
        throw StoreError(StoreError::IoFailure, QStringLiteral("the table is full"), native(m_path));
    QByteArray blank(m_recordLength, ' ');
    for (const Field& f : m_fields)
        if (binaryType(f.type) || memoPointerIsBinary(f))
            std::memset(blank.data() + f.offset, 0, size_t(f.length));
    m_data.append(blank);
    ++m_count;
    for (Key& key : m_keys)
        key.entries.push_back(quint32(m_count)); // placed below
    for (Key& key : m_keys) {
        key.entries.pop_back();
        insertKey(key, quint32(m_count));
    }
    m_recno = m_count;
    m_eof = m_bof = false;
}

void Table::append()
{
    changing([this] { appendBlank(); });
}

void Table::replace(int index, const QVariant& v)
{
    if (m_recno < 1 || m_recno > m_count)
        return; // at the end of the table there is no record to change
    if (index < 0 || index >= m_fields.size())
        throw StoreError(StoreError::FieldNotFound, QStringLiteral("no such field"), native(m_path));
    changing([&] {
        const Field& f = m_fields.at(index);
        const QByteArray bytes = encodeValue(f, v);
        char* r = record(m_recno);
        if (std::memcmp(r + f.offset, bytes.constData(), size_t(f.length)) == 0)
            return;
        touchRecord(m_recno);
        std::vector<Key*> affected;
        for (Key& key : m_keys)
            for (const KeySegment& s : key.segments)
                if (s.offset < f.offset + f.length && f.offset < s.offset + s.length) {
                    affected.push_back(&key);
                    break;
                }
        for (Key* key : affected)
            removeKey(*key, quint32(m_recno));
        std::memcpy(r + f.offset, bytes.constData(), size_t(f.length));
        for (Key* key : affected)
            insertKey(*key, quint32(m_recno));
    });
}

void Table::appendRecord(const QList<QPair<QString, QVariant>>& values)
{
    changing([&] {
        appendBlank();
        for (const auto& [name, v] : values)
            replace(field(name), v);
    });
}

void Table::deleteRecord()
{
    if (m_recno < 1 || m_recno > m_count || isDeleted(m_recno))
        return;
    changing([this] {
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

void Table::prepareCommit(QList<Journal::FileChange>& out) const
{
    if (!m_change)
        return;
    Journal::FileChange dbf;
    dbf.file = const_cast<RawFile*>(&m_file);
    dbf.originalSize = m_fileSize;
    dbf.writes.append({0, headerImage()});
    // Changed records, then the appended ones, in runs of adjacent records.
    std::vector<qint64> recnos;
    for (const auto& entry : m_change->original)
        recnos.push_back(entry.first);
    for (qint64 r = m_change->count + 1; r <= m_count; ++r)
        recnos.push_back(r);
    std::sort(recnos.begin(), recnos.end());
    size_t i = 0;
    while (i < recnos.size()) {
        size_t j = i + 1;
        while (j < recnos.size() && recnos[j] == recnos[j - 1] + 1)
            ++j;
        const qint64 first = recnos[i];
        const qint64 runLength = qint64(j - i) * m_recordLength;
        QByteArray bytes(record(first), runLength);
        if (recnos[j - 1] == m_count && m_count != m_change->count)
            bytes.append('\x1a');
        dbf.writes.append({m_headerLength + (first - 1) * m_recordLength, bytes});
        i = j;
    }
    out.append(dbf);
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
    if (m_count != m_change->count)
        m_fileSize = qMax(m_fileSize, m_headerLength + m_count * m_recordLength + 1);
    m_headerCount = m_count;
    if (m_memo)
        m_memo->acceptPending();
    const bool removeIndexFile = m_change->removeIndexFile;
    m_change.reset();
    if (removeIndexFile) {
        const QString cdx = FileNames::sibling(m_path, QStringLiteral(".CDX"));
        if (QFileInfo::exists(cdx))
            QFile::remove(cdx);
    }
}

void Table::discardChanges()
{
    if (!m_change)
        return;
    for (const auto& [recno, bytes] : m_change->original)
        std::memcpy(record(recno), bytes.constData(), size_t(m_recordLength));
    m_count = m_change->count;
    m_data.resize(m_count * m_recordLength);
    m_flags = m_change->flags;
    if (m_memo)
        m_memo->discardPending();
    m_change.reset();
    m_autoDepth = 0;
    rebuildTags();
    if (m_recno > m_count) {
        m_recno = m_count + 1;
        m_eof = true;
    }
}

void Table::writeWholeFile(const std::vector<qint64>& recnos, bool resetMemo)
{
    if (m_access != Access::Exclusive)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table must be open for exclusive use"),
                         native(m_path));
    if (m_change)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table has changes that are not committed"),
                         native(m_path));
    const bool hadIndexFile = m_flags & 0x01;
    const unsigned char oldFlags = m_flags;
    m_flags &= ~0x01;
    const qint64 oldCount = m_count;
    m_count = qint64(recnos.size());
    const QByteArray header = headerImage() + m_headerRest;
    m_count = oldCount;
    m_flags = oldFlags;

    const QFileInfo info(m_path);
    const QString draft = QDir(info.absolutePath()).filePath(QStringLiteral("~new_") + info.fileName());
    RawFile file;
    if (!file.open(draft, RawFile::Mode::Create))
        throw StoreError(StoreError::IoFailure,
                         QStringLiteral("cannot write the new table (") + file.errorString() + ')',
                         native(draft));
    file.tryLock(kOpenLockOffset, 1, RawFile::LockKind::Exclusive);
    // The records are written in pieces straight from memory, so that a pack needs no second copy
    // of a large table.
    const qint64 newSize = header.size() + qint64(recnos.size()) * m_recordLength + 1;
    try {
        file.writeAt(0, header);
        qint64 at = header.size();
        QByteArray chunk;
        chunk.reserve(1 << 20);
        for (qint64 r : recnos) {
            chunk.append(record(r), m_recordLength);
            if (chunk.size() >= (1 << 20) - m_recordLength) {
                file.writeAt(at, chunk);
                at += chunk.size();
                chunk.clear();
            }
        }
        chunk.append('\x1a');
        file.writeAt(at, chunk);
        file.sync();
        RawFile::replaceFile(draft, m_path);
        file.setPath(m_path);
    } catch (...) {
        file.close();
        QFile::remove(draft);
        throw;
    }
    m_file = std::move(file);
    // Records keep their order, so each moves down or stays: compacting in place is safe.
    for (size_t i = 0; i < recnos.size(); ++i)
        if (recnos[i] != qint64(i) + 1)
            std::memmove(m_data.data() + qint64(i) * m_recordLength, record(recnos[i]),
                         size_t(m_recordLength));
    m_data.resize(qint64(recnos.size()) * m_recordLength);
    m_count = qint64(recnos.size());
    m_headerCount = m_count;
    m_flags &= ~0x01;
    m_fileSize = newSize;
    m_lockedRecords.clear();
    if (resetMemo && m_memo) {
        const QString memoPath = m_memo->path();
        const MemoFile::Kind kind = m_memo->kind();
        const QString memoDraft =
            QDir(info.absolutePath()).filePath(QStringLiteral("~new_") + QFileInfo(memoPath).fileName());
        MemoFile::create(memoDraft, kind);
        m_memo->close();
        RawFile::replaceFile(memoDraft, memoPath);
        m_memo->open(memoPath, kind, false);
    }
    if (hadIndexFile) {
        const QString cdx = FileNames::sibling(m_path, QStringLiteral(".CDX"));
        if (QFileInfo::exists(cdx))
            QFile::remove(cdx);
    }
    rebuildTags();
    goTop();
}

void Table::zap()
{
    writeWholeFile({}, true);
}

void Table::pack()
{
    std::vector<qint64> live;
    live.reserve(size_t(m_count));
    for (qint64 r = 1; r <= m_count; ++r)
        if (!isDeleted(r))
            live.push_back(r);
    writeWholeFile(live, false);
}

void Table::copyStructureTo(const QString& path) const
{
    create(path, structure(),
           m_version == VisualFoxProAuto ? static_cast<unsigned char>(VisualFoxPro) : m_version);
}

void Table::copyTo(const QString& path) const
{
    const QFileInfo info(path);
    const QString draft = QDir(info.absolutePath()).filePath(QStringLiteral("~copy_") + info.fileName());
    copyStructureTo(draft);
    auto removeDrafts = [&] {
        QFile::remove(draft);
        for (const char* suffix : {".FPT", ".DBT"}) {
            const QString memo = FileNames::sibling(draft, QString::fromLatin1(suffix));
            if (QFileInfo(memo).isFile())
                QFile::remove(memo);
        }
    };
    try {
        auto target = Table::open(draft, Access::Exclusive);
        UnitOfWork work;
        work.enlist(*target);
        QList<int> targetFields;
        for (const Field& f : m_fields)
            targetFields.append(f.hidden() ? -1 : target->fieldIndex(f.name));
        auto* self = const_cast<Table*>(this);
        const qint64 keep = self->m_recno;
        const bool keepEof = self->m_eof, keepBof = self->m_bof;
        for (self->goTop(); !self->eof(); self->skip()) {
            target->appendBlank();
            for (int i = 0; i < m_fields.size(); ++i)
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
        target.reset();
        RawFile::replaceFile(draft, path);
    } catch (...) {
        removeDrafts();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Locks and refresh

bool Table::tryLockRecord(qint64 recno)
{
    if (m_access == Access::ReadOnly || recno < 0)
        return false;
    if (m_lockedRecords.contains(recno))
        return true;
    if (!m_file.tryLock(kRecordLockBase - recno, 1, RawFile::LockKind::Exclusive))
        return false;
    m_lockedRecords.insert(recno);
    return true;
}

void Table::unlockRecord(qint64 recno)
{
    if (m_lockedRecords.remove(recno))
        m_file.unlock(kRecordLockBase - recno, 1);
}

void Table::refresh()
{
    if (m_change)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table has changes that are not committed"),
                         native(m_path));
    const qint64 keep = m_recno;
    const bool keepEof = m_eof;
    readFile();
    if (m_memo) {
        m_memo->reload();
        m_warnings += m_memo->warnings();
    }
    if (keepEof || !go(keep))
        goTop();
}

bool Table::memoChangedElsewhere() const
{
    return m_memo && m_memo->hasPending() && m_memo->changedOnDisk();
}

} // namespace vornella::store
