#pragma once

#include <QString>
#include <QStringList>

namespace vornella::store {

// File and folder names are matched without regard to case, so that an installation restored from
// a backup made elsewhere (which may carry "set.dbf") opens on a case-sensitive file system.
namespace FileNames {

// The existing entry of folder whose name equals name ignoring case (the exact name first), or
// folder/name when there is none.
QString resolve(const QString& folder, const QString& name);

// Resolves every segment of a relative path below folder in the same way.
QString resolvePath(const QString& folder, const QString& relativePath);

// A relative path taken from a table (a settings record's folder), resolved below folder as
// resolvePath does, or an empty text when a ".." would lead above folder. Blanks at its end are
// dropped; '\' and '/' both separate, and the forms older installations wrote ("C:\VORNELLA2\LOGS")
// stay below folder as they always did.
QString resolveBelow(const QString& folder, const QString& relativePath);

// The path with its suffix replaced (".DBF" -> ".FPT"), matched against existing files.
QString sibling(const QString& path, const QString& suffix);

// True when path is a symbolic link (or, on Windows, a junction), whatever it points to or
// whether it points anywhere.
bool isLink(const QString& path);

// Removes the folder and everything in it without ever following a link: a link inside goes as a
// link, and a folder that is itself a link is refused and left alone. A folder that is not there is
// no failure. why receives the reason when it returns false.
bool removeFolder(const QString& path, QString* why = nullptr);

// Makes the folder path, and every folder between base and it that is missing, refusing when one
// that is there already (base excluded) is a link or no folder: nothing is made through a link.
// made receives the folders made, the highest first.
bool makeFolder(const QString& base, const QString& path, QString* why = nullptr,
                QStringList* made = nullptr);

} // namespace FileNames

} // namespace vornella::store
