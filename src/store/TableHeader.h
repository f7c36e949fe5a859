#pragma once

#include "CodePage.h"
#include "Field.h"
#include "MemoFile.h"

#include <memory>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace vornella::store {

class RawFile;

// The header of a DBF file: version, flags, code page, record count and the field descriptors up
// to the first record. read() accepts only a header that describes its records exactly and throws
// StoreError naming the file otherwise; build() writes the header of a new table.
class TableHeader
{
public:
    enum Version : unsigned char
    {
        DbaseIII = 0x03,
        DbaseIIIMemo = 0x83,
        DbaseIVMemo = 0x8B,
        FoxPro2Memo = 0xF5,
        VisualFoxPro = 0x30,
        VisualFoxProAuto = 0x31,
    };

    static bool knownVersion(unsigned char version);
    static bool isVisualFoxPro(unsigned char version);
    // The memo file that goes with a version: a DBT for the dBase versions, else an FPT.
    static MemoFile::Kind memoKind(unsigned char version);
    static QString memoSuffix(unsigned char version);
    // The version a copy of a table takes: one of Visual FoxPro with an autoincrement field is a
    // plain Visual FoxPro table.
    static unsigned char copiedVersion(unsigned char version);

    // Refuses (as a misuse) a structure that no table can hold.
    static void checkStructure(const Structure& structure, const QString& path);
    // The whole header of a new, empty table.
    // Its texts are in the code page of the mark.
    static QByteArray build(const Structure& structure, unsigned char version, bool hasMemo,
                            unsigned char codePageMark = CodePage::Windows1252Mark);
    // The header of an open file of fileSize bytes, every descriptor and length checked.
    static TableHeader read(const RawFile& file, qint64 fileSize, const QString& path);

    // The first 32 bytes as a commit writes them: today's date and the given record count.
    QByteArray image(qint64 recordCount) const;
    // The first field of the name (blanks around it and case aside), -1 when there is none.
    int fieldIndex(const QString& name) const;
    // The memo file of the table at tablePath, opened; none when no field is a memo. Throws
    // StoreError naming the memo file when it is missing.
    std::unique_ptr<MemoFile> openMemo(const QString& tablePath, bool readOnly, bool followLinks) const;

    unsigned char version = DbaseIII;
    unsigned char flags = 0;
    CodePage codePage;
    qint64 count = 0; // the record count the header holds
    int length = 0;   // of the whole header, up to the first record
    int recordLength = 1;
    QList<Field> fields;
    QHash<QString, int> fieldByName; // the first field of each name
    QByteArray rest;                 // the header from byte 32 up to the first record, as read

private:
    void parse(const QByteArray& header, const QString& path);
};

} // namespace vornella::store
