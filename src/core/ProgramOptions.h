#pragma once

#include "SysSettings.h"

namespace vornella::core {

// The program's own options that the settings record has no field for, kept in VORNELLA.INI in the
// installation folder so that a coach or an administrator can change them with a text editor:
// [Help] HomePage=<address>. A missing file is written with the defaults.
class ProgramOptions
{
public:
    static QString fileName() { return QStringLiteral("VORNELLA.INI"); }
    // The file in the installation folder mainDir, spelt as it is there.
    static QString path(const QString& mainDir);
    static QString defaultHomePage() { return QStringLiteral("https://www.zor-scoreboards.example/"); }

    // Fills the options of settings from the file in settings.main_dir.
    static void load(SysSettings& settings);
};

} // namespace vornella::core
