#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::exchange {

// An entry name as an archive stores it, and the checks it must pass before anything is written
// under it: '\' and '/' both separate folders; no absolute path, drive letter, empty, "." or ".."
// segment, control character or character a file name cannot hold.
struct EntryName
{
    QString stored;     // as stored, decoded (UTF-8 when valid, else code page 437)
    QString normalized; // '/' between folders, without a trailing '/'
    bool directory = false;
    QString problem; // the rule broken, empty when the name is sound

    static EntryName check(const QByteArray& raw);
    static EntryName check(const QString& stored);
};

} // namespace vornella::exchange
