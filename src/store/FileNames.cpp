/*
 * Finds entries on disk whatever the case of their names; resolvePath and sibling both build on
 * resolve. A name without a match comes back as spelled, so a returned path need not exist.
 */
#include "FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace vornella::store::FileNames {

QString resolve(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

QString resolvePath(const QString& folder, const QString& relativePath)
{
    QString current = folder;
    // Folder names stored by the program on Windows carry backslashes; both count as separators.
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Each part is looked up in the folder found for the part before it, since every level may
    // differ in case.
    for (const QString& part : parts)
        current = resolve(current, part);
    return current;
}

QString sibling(const QString& path, const QString& suffix)
{
    // completeBaseName cuts at the last dot: "a.b.DBF" with ".FPT" gives "a.b.FPT".
    const QFileInfo info(path);
    return resolve(info.absolutePath(), info.completeBaseName() + suffix);
}

} // namespace vornella::store::FileNames
