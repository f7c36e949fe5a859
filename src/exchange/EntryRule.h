#pragma once

#include <QString>
#include <QStringList>

namespace vornella::exchange {

// The entry names an extraction expects, as wildcards over names with '/' between folders
// ('*' and '?' never match '/'; "**" alone matches every name), compared without regard to case. The
// description is the rule as a refusal names it.
struct EntryRule
{
    QString description;
    QStringList patterns;
    // Names (exact, without regard to case) whose directory entry is checked like every entry's
    // (name, method, size, ratio, the total) but that are never decompressed nor extracted.
    QStringList ignored = {};

    bool accepts(const QString& name) const;
    bool ignores(const QString& name) const;

    // Files directly in the data folder: what a backup holds.
    static EntryRule dataFolder();
    // The exchange tables DATA/EX*: what an export holds.
    static EntryRule exportTables();
    // Any name (the archive's own checks still apply).
    static EntryRule anyName();
};

// True when name matches the wildcard; both use '/' between folders.
bool wildcardMatches(const QString& pattern, const QString& name);

} // namespace vornella::exchange
