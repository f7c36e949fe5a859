#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Writes rollback journals byte by byte as the store lays them out, so that tests can plant
// journals a dead program, or an attacker, would leave.
struct JournalEntry
{
    quint32 kind; // 1: cut path to offset; 2: write bytes at offset
    QByteArray path;
    quint64 offset;
    QByteArray bytes;
};

inline quint32 journalCrc32(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFFu;
    for (char b : data) {
        c ^= static_cast<unsigned char>(b);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline QByteArray journalBytes(const QList<JournalEntry>& entries)
{
    QByteArray out("VNJRNL01", 8);
    auto u32 = [](QByteArray& to, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        to.append(b, 4);
    };
    u32(out, quint32(entries.size()));
    u32(out, 0);
    for (const JournalEntry& e : entries) {
        QByteArray body;
        u32(body, e.kind);
        u32(body, quint32(e.path.size()));
        body += e.path;
        char o[8];
        qToLittleEndian(e.offset, o);
        body.append(o, 8);
        u32(body, quint32(e.bytes.size()));
        body += e.bytes;
        u32(body, journalCrc32(body));
        out += body;
    }
    return out;
}
