/*
 * Holds the table that both the help text and the choice of where a command runs are read from,
 * with the lookup and the usage message built on it. A row here only describes a command: the
 * function behind it is named in the program's own table or in the tools module's, and inTools
 * must agree with which of the two has it. Without that agreement the command is listed in the
 * help but answered as unknown.
 */
#include "Command.h"

namespace vornella::cli {

const QList<Command>& commands()
{
    // Built on the first call and kept for the rest of the process, so pointers and references
    // into it, such as the one commandOf returns, stay valid. Each usage text starts with the
    // command's own name, because the help prints the usage alone. Rows without a last value leave
    // inTools false and run in the program itself.
    static const QList<Command> all = {
        {"init", "init                      create the installation when it or a part of it is missing"},
        {"dump", "dump TABLE | --file PATH.DBF [--deleted]   print a table as CSV"},
        {"reindex", "reindex                   pack SET and WORKOUT and rebuild their index tags"},
        {"setup",
         "setup --lane N WORKOUT [--pace +S|-S|P%] ... [--start H:MM] [--end H:MM] [--fit]   assign workouts "
         "to "
         "lanes, each at its own pace, build the lane files, and tell when each lane ends"},
        {"run",
         "run [--device PATH] [--speed F] [--stop-after-set] [--remote [PORT]]   run the lanes on the board",
         true},
        {"ez",
         "ez [--device PATH] [--speed F] --lane N \"REPS x DIST STROKE @ TIME [down]\" | --lane N --set "
         "CATEGORY/NAME ...   load EZ lanes on the spot and run them",
         true},
        {"log",
         "log [--from DATE] [--to DATE] [--lane N] [--by day|week|month] [--csv] | --clear [--from DATE] "
         "--to DATE "
         "| --record on|off   the training log's totals, a period of it cleared, recording on or off",
         true},
        {"clock", "clock [--device PATH] [--seconds N]   the time of day on the board, a frame a second",
         true},
        {"test-board", "test-board [--device PATH]   the scoreboard test: every line through every character",
         true},
        {"print",
         "print set NAME | workout NAME [--start H:MM [--am|--pm]] [--between MIN] [--lanes] | library "
         "sets|workouts "
         "[--pdf OUT.pdf] [--copies N]   print to the default printer or a PDF file",
         true},
        {"search",
         "search sets [--name TEXT] [--stroke TEXT] [--time M:SS] [--distance N] | workouts [--name TEXT] "
         "[--set TEXT] [--yards N]   print the search result as CSV"},
        {"message",
         "message list | show NAME | send NAME [--device PATH]   the stored messages of the message board, "
         "or one sent to the board",
         true},
        {"add-set", "add-set CATEGORY NAME [FILE|-]   add a set typed in swim notation, one interval a line"},
        {"show", "show set NAME | workout NAME   print a set's lines or a workout in swim notation"},
        {"import-text", "import-text FILE|-        store a workout written as text, with its new sets"},
        {"export-text", "export-text WORKOUT       print a workout as text, as import-text reads it"},
        {"export",
         "export FILE [--set CATEGORY/NAME ...] [--workout NAME ...] [--all]   write sets and workouts "
         "(each workout with its sets) to an export archive"},
        {"import", "import FILE --overwrite|--add   take an export archive (or a first-version SET.DBF or "
                   "WORKOUT.DBF) into the library; --add names a clash NAME (2), NAME (3) ..."},
        {"backup", "backup DIR                zip the data folder into DIR/VNBU_MMDDYY.ZIP"},
        {"restore",
         "restore FILE              restore a backup VNBU_....ZIP as the data folder (the old one kept as "
         "DATA.before-restore)"},
        {"update-key",
         "update-key PATH           make a signing key pair PATH.key and PATH.pub, print the public key"},
        {"update-pack",
         "update-pack --key PATH.key [--sequence N] DIR OUT.zip   pack every file below DIR into a signed "
         "update package numbered N (without it, the seconds since 1970)"},
        {"update", "update FILE               install a signed update package VN2UPDATE.zip"},
    };
    return all;
}

const Command& command(const char* name)
{
    // Wrapping both sides compares the characters; a plain == on two const char pointers would
    // compare addresses.
    for (const Command& c : commands())
        if (QLatin1String(c.name) == QLatin1String(name))
            return c;
    // A misspelt name therefore yields the row of init and its usage line rather than an error.
    // The reference is valid because the table is never empty.
    return commands().first();
}

int usageError(Context& context, const Command& command, const QString& problem)
{
    // For dump, the second line reads "usage: vornella-cli [--home DIR] dump TABLE | ...".
    // Qt::endl also flushes, so the text is out before the caller returns.
    context.err << "vornella-cli: " << problem << "\nusage: vornella-cli [--home DIR] " << command.usage
                << Qt::endl;
    // The same status runCommandLine gives for a missing folder or an unknown command, while
    // errors thrown by a command give 1.
    return 2;
}

} // namespace vornella::cli
