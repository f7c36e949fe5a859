#include "ToolsModule.h"

#include <cstdio>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vornella::cli {

namespace {

// The folder of the running program, found before the application exists (which would tell it).
QString programFolder()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
#endif
}

} // namespace

int runInTools(const Command& command, int& argc, char** argv)
{
    const QString programs = programFolder();
    QString why;
    for (const QString& folder : {programs + QStringLiteral("/../lib/vornella/modules"), programs}) {
        // The command runs inside the module; it stays loaded to the end of the process (QLibrary
        // unloads only when asked).
        QLibrary module(folder + QStringLiteral("/vornella-cli-tools"));
        if (module.load())
            if (const auto run = reinterpret_cast<ToolsMain>(module.resolve(kToolsEntry)))
                return run(&argc, argv);
        if (why.isEmpty()) // where an installed program has it
            why = module.errorString();
    }
    std::fprintf(stderr, "vornella-cli: %s needs the program's tools module, which cannot be loaded (%s)\n",
                 command.name, qPrintable(why));
    return 1;
}

} // namespace vornella::cli
