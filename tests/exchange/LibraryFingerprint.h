#pragma once

// What a test compares of a library: the live records of each table of a data folder, as the store
// reads them, so that equal fingerprints mean equal tables record by record.
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>

inline QByteArray tableFingerprint(const vornella::store::Table& table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 recno = 1; recno <= table.recordCount(); ++recno) {
        if (table.isDeleted(recno))
            continue;
        hash.addData(QByteArrayView(table.rawRecord(recno), table.recordLength()));
    }
    return QByteArray::number(table.recordCount()) + ':' + hash.result().toHex().left(16);
}

// Every table of the folder by name, each opened afresh (and so each proved to open).
inline QMap<QString, QByteArray> folderFingerprint(const QString& folder)
{
    QMap<QString, QByteArray> prints;
    const QFileInfoList files = QDir(folder).entryInfoList({"*.DBF", "*.dbf"}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const auto table =
            vornella::store::Table::open(file.absoluteFilePath(), vornella::store::Table::Access::ReadOnly);
        prints.insert(file.fileName().toUpper(), tableFingerprint(*table));
    }
    return prints;
}

// Adds a blank record to SET and WORKOUT in one unit of work, so that the library differs in both.
inline void changeLibrary(const QString& mainDir, const QString& dataDir)
{
    vornella::store::Session session(mainDir, dataDir);
    session.inOneUnit([&] {
        session.GF("0", "SET", true).appendRecord({});
        session.GF("0", "WORKOUT", true).appendRecord({});
    });
}
