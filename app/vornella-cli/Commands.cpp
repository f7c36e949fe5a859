#include "Command.h"

namespace vornella::cli {

int runInit(Context&, const QStringList&);
int runDump(Context&, const QStringList&);
int runReindex(Context&, const QStringList&);
int runSetup(Context&, const QStringList&);
int runRun(Context&, const QStringList&);
int runEz(Context&, const QStringList&);
int runClock(Context&, const QStringList&);
int runTestBoard(Context&, const QStringList&);
int runPrint(Context&, const QStringList&);
int runSearch(Context&, const QStringList&);

const QList<Command>& commands()
{
    static const QList<Command> all = {
        {"init", "init                      create the installation when it or a part of it is missing",
         runInit},
        {"dump", "dump TABLE | --file PATH.DBF [--deleted]   print a table as CSV", runDump},
        {"reindex", "reindex                   pack SET and WORKOUT and rebuild their index tags",
         runReindex},
        {"setup", "setup --lane N WORKOUT ...   assign workouts to lanes and build the lane files", runSetup},
        {"run",
         "run [--device PATH] [--speed F] [--stop-after-set] [--remote [PORT]]   run the lanes on the board",
         runRun},
        {"ez",
         "ez [--device PATH] [--speed F] --lane N \"REPS x DIST STROKE @ TIME [up]\" | --lane N --set "
         "CATEGORY/NAME ...   load EZ lanes on the spot and run them",
         runEz},
        {"clock", "clock [--device PATH] [--seconds N]   the time of day on the board, a frame a second",
         runClock},
        {"test-board", "test-board [--device PATH]   the scoreboard test: every line through every character",
         runTestBoard},
        {"print",
         "print set NAME | workout NAME [--start H:MM [--am|--pm]] [--between MIN] | library sets|workouts "
         "[--pdf OUT.pdf] [--copies N]   print to the default printer or a PDF file",
         runPrint},
        {"search",
         "search sets [--name TEXT] [--stroke TEXT] [--time M:SS] [--distance N] | workouts [--name TEXT] "
         "[--set TEXT] [--yards N]   print the search result as CSV",
         runSearch},
    };
    return all;
}

const Command& command(const char* name)
{
    for (const Command& c : commands())
        if (QLatin1String(c.name) == QLatin1String(name))
            return c;
    return commands().first();
}

int usageError(Context& context, const Command& command, const QString& problem)
{
    context.err << "vornella-cli: " << problem << "\nusage: vornella-cli [--home DIR] " << command.usage
                << Qt::endl;
    return 2;
}

} // namespace vornella::cli
