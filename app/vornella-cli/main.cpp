// vornella-cli: maintenance of a VORNELLA installation from a terminal. The commands that drive the
// board, print or chart are in the tools module, loaded only when one of them runs, so that the
// others start without Qt's widgets, printing, charts, serial ports and network.
#include "CommandLine.h"
#include "ToolsModule.h"

#include <QCoreApplication>

using namespace vornella;

namespace vornella::cli {

int runInit(Context&, const QStringList&);
int runDump(Context&, const QStringList&);
int runReindex(Context&, const QStringList&);
int runSetup(Context&, const QStringList&);
int runSearch(Context&, const QStringList&);
int runAddSet(Context&, const QStringList&);
int runShow(Context&, const QStringList&);
int runImportText(Context&, const QStringList&);
int runExportText(Context&, const QStringList&);
int runExport(Context&, const QStringList&);
int runImport(Context&, const QStringList&);
int runBackup(Context&, const QStringList&);
int runRestore(Context&, const QStringList&);
int runUpdateKey(Context&, const QStringList&);
int runUpdatePack(Context&, const QStringList&);
int runUpdate(Context&, const QStringList&);

// The program's own commands.
const QList<NamedRun> programCommands = {
    {"init", runInit},
    {"dump", runDump},
    {"reindex", runReindex},
    {"setup", runSetup},
    {"search", runSearch},
    {"add-set", runAddSet},
    {"show", runShow},
    {"import-text", runImportText},
    {"export-text", runExportText},
    {"export", runExport},
    {"import", runImport},
    {"backup", runBackup},
    {"restore", runRestore},
    {"update-key", runUpdateKey},
    {"update-pack", runUpdatePack},
    {"update", runUpdate},
};

} // namespace vornella::cli

int main(int argc, char** argv)
{
    if (const cli::Command* command = cli::commandOf(argc, argv); command && command->inTools)
        return cli::runInTools(*command, argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornella-cli"));
    return cli::runCommandLine(app, cli::programCommands);
}
