/*
 * Finds files and folders by name whatever the letter case on disk, and makes or removes folders
 * without going through links. Lookups build on resolve(), which handles one name in one folder;
 * the path versions apply it part by part, and resolveBelow() first checks that the path ends
 * inside its folder. The two functions that change the disk return false on failure and put the
 * reason in `why` when the caller passes one.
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
    // The listing is read only when the exact spelling is missing, so an exact match wins over one
    // that differs in case. When nothing matches, the path as asked is returned, which lets a
    // caller create the file there.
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
    for (const QString& part : parts)
        current = resolve(current, part);
    return current;
}

// Returns an empty string when the path ends outside the folder; an empty path gives the folder
// itself. The parts are worked out as text before the disk is searched: from /data/VORNELLA2,
// "..\\VORNELLA2\\LOGS" shortens the list to /data, grows it to /data/VORNELLA2/LOGS, and leaves
// LOGS to resolve.
QString resolveBelow(const QString& folder, const QString& relativePath)
{
    QString path = relativePath;
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The walk starts in folder and may climb above it on the way ("..\\VORNELLA2\\LOGS" from
    // VORNELLA2), as long as it ends below it again.
    const QStringList top = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).split(QLatin1Char('/'));
    QStringList at = top;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // The first part is the root and must stay, so a path climbing past it is refused.
            if (at.size() <= 1)
                return QString();
            at.removeLast();
            continue;
        }
        at.append(part);
    }
    // Must come before the comparison below, which indexes `at` by the length of `top`.
    if (at.size() < top.size())
        return QString();
    for (qsizetype i = 0; i < top.size(); ++i)
        if (at.at(i).compare(top.at(i), Qt::CaseInsensitive) != 0)
            return QString();
    return resolvePath(folder, at.mid(top.size()).join(QLatin1Char('/')));
}

QString sibling(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    // Only the last extension is replaced: A.B.DBF with the suffix .FPT gives A.B.FPT.
    return resolve(info.absolutePath(), info.completeBaseName() + suffix);
}

bool isLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() || info.isJunction();
}

bool removeFolder(const QString& path, QString* why)
{
    const QFileInfo info(path);
    // Tested before exists(), which follows links: a link whose target is gone would otherwise
    // count as a folder already removed.
    if (isLink(path)) {
        if (why)
            *why = QStringLiteral("%1 is a link, which the program never follows")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!info.exists())
        return true;
    if (!info.isDir()) {
        if (why)
            *why = QStringLiteral("%1 is no folder").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // QDir removes a link found inside as a link, never what it points to.
    if (!QDir(path).removeRecursively()) {
        if (why)
            *why = QStringLiteral("%1 cannot be removed").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Walks up from the target to the base collecting what is missing, then creates it. `made`
// receives each folder as it is created, so after a failure it still names those that were made.
bool makeFolder(const QString& base, const QString& path, QString* why, QStringList* made)
{
    const QString top = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    QString up = target;
    while (up != top && up.size() > top.size()) {
        const QFileInfo info(up);
        if (isLink(up) || (info.exists() && !info.isDir())) {
            if (why)
                *why = QStringLiteral("%1 is %2")
                           .arg(QDir::toNativeSeparators(up),
                                isLink(up) ? QStringLiteral("a link, which the program never follows")
                                           : QStringLiteral("no folder"));
            return false;
        }
        // Prepending puts parents first, as mkdir() makes one level at a time: for /d/a/b below /d
        // the list becomes /d/a, /d/a/b.
        if (!info.exists())
            missing.prepend(up);
        up = QFileInfo(up).absolutePath();
    }
    for (const QString& folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder)) {
            if (why)
                *why = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        if (made)
            made->append(folder);
    }
    return QFileInfo(target).isDir();
}

} // namespace vornella::store::FileNames
