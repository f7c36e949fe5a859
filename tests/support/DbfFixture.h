#pragma once

#include <cstring>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

// Builds DBF files byte by byte, the way other xBase programs write them, so that tests can feed
// the store files it did not write itself (and broken ones).
struct DbfFixture
{
    struct Column
    {
        const char* name;
        char type;
        int length;
        int decimals = 0;
    };

    unsigned char version = 0x03;
    QList<Column> columns;
    QList<QByteArray> records; // each without the deletion flag; prefix with '*' via deleted
    QList<bool> deleted;
    bool endOfFileByte = true;
    bool backlink = false; // the 263 bytes Visual FoxPro keeps after the field list
    unsigned char flags = 0;
    unsigned char codePage = 0x03;
    int countOverride = -1;

    int recordLength() const
    {
        int n = 1;
        for (const Column& c : columns)
            n += c.length;
        return n;
    }

    void add(const QByteArray& data, bool isDeleted = false)
    {
        records.append(data);
        deleted.append(isDeleted);
    }

    QByteArray bytes() const
    {
        const int headerLength = 32 + 32 * int(columns.size()) + 1 + (backlink ? 263 : 0);
        QByteArray out(headerLength, '\0');
        out[0] = char(version);
        out[1] = char(124);
        out[2] = 5;
        out[3] = 17;
        qToLittleEndian<quint32>(quint32(countOverride >= 0 ? countOverride : int(records.size())),
                                 out.data() + 4);
        qToLittleEndian<quint16>(quint16(headerLength), out.data() + 8);
        qToLittleEndian<quint16>(quint16(recordLength()), out.data() + 10);
        out[28] = char(flags);
        out[29] = char(codePage);
        int offset = 1;
        for (int i = 0; i < columns.size(); ++i) {
            char* d = out.data() + 32 + 32 * i;
            std::strncpy(d, columns[i].name, 10);
            d[11] = columns[i].type;
            if (version == 0x30 || version == 0x31)
                qToLittleEndian<quint32>(quint32(offset), d + 12);
            d[16] = char(columns[i].length);
            d[17] = char(columns[i].decimals);
            offset += columns[i].length;
        }
        out[32 + 32 * columns.size()] = 0x0D;
        for (int i = 0; i < records.size(); ++i) {
            QByteArray r = records[i].leftJustified(recordLength() - 1, ' ', true);
            out += (deleted[i] ? '*' : ' ') + r;
        }
        if (endOfFileByte)
            out += '\x1a';
        return out;
    }

    void write(const QString& path) const
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes());
    }
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// An FPT memo file with 64-byte blocks whose memo text lies in block 8, the header naming nextFree
// as its next free block (big-endian, as FoxPro writes it).
inline QByteArray fptWithOneMemo(quint32 nextFree, const QByteArray& text)
{
    QByteArray fpt(512, '\0');
    qToBigEndian<quint32>(nextFree, fpt.data());
    qToBigEndian<quint16>(64, fpt.data() + 6);
    QByteArray block(64, '\0');
    qToBigEndian<quint32>(1, block.data());
    qToBigEndian<quint32>(quint32(text.size()), block.data() + 4);
    std::memcpy(block.data() + 8, text.constData(), size_t(text.size()));
    return fpt + block;
}
