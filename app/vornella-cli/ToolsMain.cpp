// The tools module of vornella-cli: the commands that drive the board (run, ez, clock, test-board,
// message), print (print) or chart (log), with Qt's widgets, printing, charts, serial ports and
// network, which the program loads only when one of them runs.
#include "CommandLine.h"
#include "ToolsModule.h"

#include <memory>
#include <QApplication>
#include <QCoreApplication>

using namespace vornella;

namespace vornella::cli {

int runRun(Context&, const QStringList&);
int runEz(Context&, const QStringList&);
int runLog(Context&, const QStringList&);
int runClock(Context&, const QStringList&);
int runTestBoard(Context&, const QStringList&);
int runPrint(Context&, const QStringList&);
int runMessage(Context&, const QStringList&);

// The module's commands.
const QList<NamedRun> toolCommands = {
    {"run", runRun},
    {"ez", runEz},
    {"log", runLog},
    {"clock", runClock},
    {"test-board", runTestBoard},
    {"print", runPrint},
    {"message", runMessage},
};

} // namespace vornella::cli

extern "C" Q_DECL_EXPORT int vornella_cli_tools_main(int* argc, char** argv)
{
    // print (and log --pdf) paints its reports with fonts and their charts with Qt Charts, which
    // need a widget application; it never opens a window, so it needs no display.
    bool paints = false;
    bool log = false;
    for (int i = 1; i < *argc; ++i) {
        paints =
            paints || (i < 4 && QByteArray(argv[i]) == "print") || (log && QByteArray(argv[i]) == "--pdf");
        log = log || (i < 4 && QByteArray(argv[i]) == "log");
    }
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        paints ? std::make_unique<QApplication>(*argc, argv)
               : std::make_unique<QCoreApplication>(*argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vornella-cli"));
    return cli::runCommandLine(*application, cli::toolCommands);
}

static_assert(std::is_same_v<decltype(&vornella_cli_tools_main), cli::ToolsMain>);
