/*
 * Reads, checks and writes the header of a DBF table. For a new table, build lays out the complete
 * header from a structure, and checkStructure holds the limits that structure must respect. For an
 * existing file, read tests the size, version byte and header length in turn, then hands the whole
 * header to parse, which fills the members and throws on the first thing that does not fit. The
 * members filled there then feed image, fieldIndex and openMemo. Multi-byte numbers are
 * little-endian whatever the host.
 */
#include "TableHeader.h"

#include "FileNames.h"
#include "RawFile.h"
#include "StoreError.h"

#include <algorithm>
#include <cstring>
#include <QDate>
#include <QDir>
#include <QtEndian>

namespace vornella::store {

namespace {

// Declared noreturn because parse goes straight on after each call, relying on the exception to
// end the reading.
[[noreturn]] void corrupt(const QString& what, const QString& path)
{
    throw StoreError(StoreError::CorruptTable, what, QDir::toNativeSeparators(path));
}

} // namespace

// Each version added to the enum needs a case here too, or read refuses its files as not being
// tables.
bool TableHeader::knownVersion(unsigned char version)
{
    switch (version) {
    case DbaseIII:
    case DbaseIIIMemo:
    case DbaseIVMemo:
    case FoxPro2Memo:
    case VisualFoxPro:
    case VisualFoxProAuto:
        return true;
    default:
        return false;
    }
}

bool TableHeader::isVisualFoxPro(unsigned char version)
{
    return version == VisualFoxPro || version == VisualFoxProAuto;
}

// Must agree with memoSuffix, since openMemo takes the name from one and the format from the
// other. Every version but the two dBase memo ones, DbaseIII included, falls through to Fpt.
MemoFile::Kind TableHeader::memoKind(unsigned char version)
{
    return version == DbaseIIIMemo  ? MemoFile::Kind::DbaseIII
           : version == DbaseIVMemo ? MemoFile::Kind::DbaseIV
                                    : MemoFile::Kind::Fpt;
}

QString TableHeader::memoSuffix(unsigned char version)
{
    return (version == DbaseIIIMemo || version == DbaseIVMemo) ? QStringLiteral(".DBT")
                                                               : QStringLiteral(".FPT");
}

void TableHeader::checkStructure(const Structure& structure, const QString& path)
{
    if (structure.isEmpty())
        throw StoreError(StoreError::Misuse, QStringLiteral("a table needs at least one field"),
                         QDir::toNativeSeparators(path));
    // Starts at 1 for the deletion flag that precedes the fields in every record: widths 10 and 8
    // give 19.
    int recordLength = 1;
    for (const FieldDef& f : structure) {
        // Ten characters leave a closing NUL in the descriptor's 11-byte name area. The width must
        // fit the single byte that build stores it in.
        if (f.name.isEmpty() || f.name.size() > 10 || f.length < 1 || f.length > 254)
            throw StoreError(StoreError::Misuse, QStringLiteral("bad field ") + f.name,
                             QDir::toNativeSeparators(path));
        recordLength += f.length;
    }
    // The record length is a 16-bit number in the header.
    if (recordLength > 65535)
        throw StoreError(StoreError::Misuse, QStringLiteral("records are too long"),
                         QDir::toNativeSeparators(path));
}

// Checks nothing itself: widths and lengths are narrowed to their stored sizes, so the structure
// has to satisfy checkStructure first.
QByteArray TableHeader::build(const Structure& structure, unsigned char version, bool hasMemo,
                              unsigned char codePageMark)
{
    const bool vfp = isVisualFoxPro(version);
    // 32 fixed bytes, 32 for each field, the terminator, and for Visual FoxPro a 263-byte
    // backlink. Two fields give 97, or 360 with the backlink.
    const int headerLength = 32 + 32 * int(structure.size()) + 1 + (vfp ? 263 : 0);
    int recordLength = 1;
    for (const FieldDef& f : structure)
        recordLength += f.length;
    // Filled with zeros, so whatever is not set below, such as the backlink and the unused
    // descriptor bytes, is already right.
    QByteArray header(headerLength, '\0');
    header[0] = char(version);
    const QDate today = QDate::currentDate();
    // The year is one byte counted from 1900, so 2024 is stored as 124.
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    qToLittleEndian<quint32>(0, header.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), header.data() + 10);
    header[28] = char(hasMemo ? 0x02 : 0x00);
    header[29] = char(codePageMark);
    int offset = 1;
    for (int i = 0; i < structure.size(); ++i) {
        const FieldDef& f = structure.at(i);
        char* d = header.data() + 32 + 32 * i;
        // Cut after the conversion, because upper case can lengthen a text (a sharp s becomes SS).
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

// A file that is too short or has an unknown version is reported as NotATable. Once the version is
// recognised, every fault is CorruptTable.
TableHeader TableHeader::read(const RawFile& file, qint64 fileSize, const QString& path)
{
    if (fileSize < 32)
        throw StoreError(StoreError::NotATable, QStringLiteral("the file is too short to be a table"),
                         QDir::toNativeSeparators(path));
    const QByteArray head = file.readAt(0, 32);
    // Unsigned, as versions such as 0x83 would be negative in a signed char and match no case.
    const auto version = static_cast<unsigned char>(head[0]);
    if (!knownVersion(version))
        throw StoreError(StoreError::NotATable,
                         QStringLiteral("the file is not a table (version byte 0x%1)")
                             .arg(version, 2, 16, QLatin1Char('0')),
                         QDir::toNativeSeparators(path));
    const qint64 headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    // 33 is the fixed part plus a terminator. This also guarantees that parse can index the first
    // 32 bytes without a check.
    if (headerLength < 33 || headerLength > fileSize)
        corrupt(QStringLiteral("the header length does not fit the file"), path);
    TableHeader header;
    header.parse(file.readAt(0, headerLength), path);
    return header;
}

// Appends to fields and fieldByName, so it must run on a fresh object. When it throws, read's
// local header is dropped and no caller sees a half-filled one.
void TableHeader::parse(const QByteArray& header, const QString& path)
{
    const char* h = header.constData();
    const qint64 headerLength = header.size();
    version = static_cast<unsigned char>(h[0]);
    flags = static_cast<unsigned char>(h[28]);
    // Marks 0 and 0x57 are both taken as Windows-1252; any other is passed on as it stands.
    codePage = CodePage(static_cast<unsigned char>(h[29]) == 0 || static_cast<unsigned char>(h[29]) == 0x57
                            ? CodePage::Windows1252Mark
                            : static_cast<unsigned char>(h[29]));
    recordLength = qFromLittleEndian<quint16>(h + 10);
    count = qFromLittleEndian<quint32>(h + 4);

    // Running offset of the next field within a record, past the deletion flag. Widths 10 and 8
    // put the fields at 1 and 11 and leave 19, which must equal the stored record length.
    int offset = 1;
    qint64 at = 32;
    bool terminated = false;
    while (at + 1 <= headerLength) {
        if (h[at] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor cut off by the header's end leaves terminated false, which is refused after
        // the loop.
        if (at + 32 > headerLength)
            break;
        const char* d = h + at;
        Field f;
        // A name that fills all 11 bytes has no NUL, hence the bounded length.
        const qsizetype nameLength = qsizetype(strnlen(d, 11));
        f.name = QString::fromLatin1(d, nameLength).trimmed().toUpper();
        f.type = static_cast<char>(QChar::toUpper(static_cast<char16_t>(d[11])));
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        f.flags = static_cast<unsigned char>(d[18]);
        f.offset = offset;
        const int number = int(fields.size()) + 1;
        bool printable = nameLength > 0;
        // Tests the raw bytes rather than the trimmed name, so a blank anywhere in it is refused.
        for (qsizetype i = 0; i < nameLength; ++i)
            printable =
                printable && static_cast<unsigned char>(d[i]) > 32 && static_cast<unsigned char>(d[i]) < 127;
        if (!printable)
            corrupt(QStringLiteral("field %1 has no valid name").arg(number), path);
        if (!QByteArray("CNFLDMIBYT0GVQW").contains(f.type))
            corrupt(QStringLiteral("field %1 (%2) has the unknown type %3")
                        .arg(number)
                        .arg(f.name)
                        .arg(QChar(f.type)),
                    path);
        if (f.length == 0)
            corrupt(QStringLiteral("field %1 (%2) has no width").arg(number).arg(f.name), path);
        if ((f.type == 'D' && f.length != 8) || (f.type == 'L' && f.length != 1) ||
            (f.type == 'M' && f.length != 4 && f.length != 10) || (f.type == 'I' && f.length != 4) ||
            ((f.type == 'B' || f.type == 'Y' || f.type == 'T') && f.length != 8))
            corrupt(
                QStringLiteral("field %1 (%2) has a width that its type cannot have").arg(number).arg(f.name),
                path);
        // Inserting again would replace the entry, and a duplicate name must keep leading to its
        // first field.
        if (!fieldByName.contains(f.name))
            fieldByName.insert(f.name, int(fields.size()));
        fields.append(f);
        offset += f.length;
        at += 32;
    }
    if (fields.isEmpty())
        corrupt(QStringLiteral("the table has no fields"), path);
    if (!terminated)
        corrupt(QStringLiteral("the field list is not terminated within the header"), path);
    if (offset != recordLength)
        corrupt(QStringLiteral("the record length (%1) does not match the fields (%2)")
                    .arg(recordLength)
                    .arg(offset),
                path);
    // The first record starts right after the terminator, or after Visual FoxPro's backlink (which
    // names the table's database, so it need not be zeros). Writers of every version may also put
    // one NUL after the terminator, or an empty backlink, and some Visual FoxPro writers leave the
    // backlink out; any other length, or padding that is not zeros, would read every record shifted.
    const qint64 afterFields = at + 1;
    auto zeros = [&](qint64 from, qint64 to) {
        for (qint64 i = from; i < to; ++i)
            if (h[i] != 0)
                return false;
        return true;
    };
    // The length is compared before h[afterFields] is read, which keeps that index inside the
    // header. With two fields the terminator is at 96, so 97, 98 and 360 are the possible lengths.
    const bool lengthAgrees =
        headerLength == afterFields || (headerLength == afterFields + 1 && h[afterFields] == 0) ||
        (headerLength == afterFields + 263 && (isVisualFoxPro(version) || zeros(afterFields, headerLength)));
    if (!lengthAgrees)
        corrupt(QStringLiteral("the header length (%1) does not agree with its %2 field descriptors")
                    .arg(headerLength)
                    .arg(fields.size()),
                path);
    length = int(headerLength);
    // Kept as read because image rebuilds only the first 32 bytes; descriptors and backlink are
    // here.
    rest = header.mid(32);
}

// Bytes not set here are written as zero, whatever the file held in them.
QByteArray TableHeader::image(qint64 recordCount) const
{
    QByteArray head(32, '\0');
    head[0] = char(version);
    const QDate today = QDate::currentDate();
    head[1] = char(today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    qToLittleEndian<quint32>(quint32(recordCount), head.data() + 4);
    qToLittleEndian<quint16>(quint16(length), head.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), head.data() + 10);
    head[28] = char(flags);
    head[29] = char(codePage.mark());
    return head;
}

// build leaves descriptor bytes from 18 on at zero, so a file it writes has none of the
// autoincrement data that VisualFoxProAuto announces.
unsigned char TableHeader::copiedVersion(unsigned char version)
{
    return version == VisualFoxProAuto ? static_cast<unsigned char>(VisualFoxPro) : version;
}

int TableHeader::fieldIndex(const QString& name) const
{
    // Names are mostly asked for as stored; only the others are trimmed and put in upper case.
    const auto it = fieldByName.constFind(name);
    // The keys were put in upper case by parse, so " name " misses at first and is then found as
    // NAME.
    return it != fieldByName.cend() ? *it : fieldByName.value(name.trimmed().toUpper(), -1);
}

std::unique_ptr<MemoFile> TableHeader::openMemo(const QString& tablePath, bool readOnly,
                                                bool followLinks) const
{
    // The fields decide, not the version or the flags: without a field of type M no memo file is
    // looked for.
    if (std::none_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; }))
        return nullptr;
    const QString memoPath = FileNames::sibling(tablePath, memoSuffix(version));
    auto memo = std::make_unique<MemoFile>();
    if (!memo->open(memoPath, memoKind(version), readOnly, followLinks))
        throw StoreError(StoreError::CorruptMemo, QStringLiteral("the memo file of the table is missing"),
                         QDir::toNativeSeparators(memoPath));
    return memo;
}

} // namespace vornella::store
