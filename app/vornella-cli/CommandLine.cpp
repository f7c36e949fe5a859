/*
 * Finds which command the words name and runs it from the table the caller passes, turning
 * problems into messages and an exit status. commandOf works on the raw words before any
 * application exists, so that the program can choose between its own table and the tools module;
 * runCommandLine then reads the same words again from the application's arguments. Both accept
 * --home only as the first word, and the two readings must stay in step.
 */
#include "CommandLine.h"

#include "store/StoreError.h"

#include <cstring>
#include <QCoreApplication>

namespace vornella::cli {

const Command* commandOf(int argc, char** argv)
{
    // With "--home DIR run" this goes from 1 to 3, the index of run; a lone --home ends past argc
    // and names no command.
    int at = 1;
    if (at < argc && std::strcmp(argv[at], "--home") == 0)
        at += 2;
    if (at >= argc)
        return nullptr;
    for (const Command& c : commands())
        if (std::strcmp(argv[at], c.name) == 0)
            return &c;
    return nullptr;
}

int runCommandLine(QCoreApplication& app, const QList<NamedRun>& runs)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    Context context{QString(), out, err};
    if (!args.isEmpty() && args.first() == QLatin1String("--home")) {
        // An empty folder would quietly mean the default installation.
        if (args.size() < 2 || args.at(1).trimmed().isEmpty()) {
            err << "vornella-cli: --home needs a folder\n";
            err.flush();
            return 2;
        }
        context.home = args.at(1);
        args = args.mid(2);
    }
    auto help = [&](QTextStream& to) {
        to << "usage: vornella-cli [--home DIR] COMMAND ...\n"
              "       vornella-cli --help | --version\n"
              "Commands:\n";
        for (const Command& c : commands())
            to << "  " << c.usage << "\n";
        to << "The installation folder is --home DIR, else $VORNELLA_HOME, else the default one.\n";
        to.flush();
    };
    if (!args.isEmpty() &&
        (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-v"))) {
        out << "vornella-cli " VORNELLA_VERSION "\n";
        out.flush();
        return 0;
    }
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        // Help that was asked for goes to standard output with status 0; a bare call is a usage
        // error, so the same text goes to standard error with status 2.
        help(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    for (const auto& [name, run] : runs) {
        if (args.first() != QLatin1String(name))
            continue;
        try {
            const int status = run(context, args.mid(1));
            out.flush();
            return status;
        } catch (const store::StoreError& e) {
            // What the command printed before failing comes out ahead of the error message.
            out.flush();
            err << "vornella-cli: " << e.message();
            if (!e.file().isEmpty())
                err << ": " << e.file();
            err << Qt::endl;
            return 1;
        } catch (const std::exception& e) {
            out.flush();
            err << "vornella-cli: " << e.what() << Qt::endl;
            return 1;
        }
    }
    err << "vornella-cli: unknown command " << args.first() << "\n";
    help(err);
    return 2;
}

} // namespace vornella::cli
