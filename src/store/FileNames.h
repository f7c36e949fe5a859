#pragma once

#include <QString>

namespace vornella::store {

// File and folder names are matched without regard to case, so that an installation restored from
// a backup made elsewhere (which may carry "set.dbf") opens on a case-sensitive file system.
namespace FileNames {

// The existing entry of folder whose name equals name ignoring case (the exact name first), or
// folder/name when there is none.
QString resolve(const QString& folder, const QString& name);

// Resolves every segment of a relative path below folder in the same way.
QString resolvePath(const QString& folder, const QString& relativePath);

// The path with its suffix replaced (".DBF" -> ".FPT"), matched against existing files.
QString sibling(const QString& path, const QString& suffix);

} // namespace FileNames

} // namespace vornella::store
