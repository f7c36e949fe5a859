// vornella-cli: maintenance of a VORNELLA installation from a terminal.
#include "Command.h"
#include "store/StoreError.h"

#include <cstdio>
#include <memory>
#include <QApplication>
#include <QCoreApplication>

using namespace vornella;

int main(int argc, char** argv)
{
    // print (and log --pdf) paints its reports with fonts and their charts with Qt Charts, which
    // need a widget application; it never opens a window, so it needs no display.
    bool paints = false;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        paints =
            paints || (i < 4 && QByteArray(argv[i]) == "print") || (log && QByteArray(argv[i]) == "--pdf");
        log = log || (i < 4 && QByteArray(argv[i]) == "log");
    }
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> application =
        paints ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("vornella-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    cli::Context context{QString(), out, err};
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
        for (const cli::Command& c : cli::commands())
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
        help(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    for (const cli::Command& command : cli::commands()) {
        if (args.first() != QLatin1String(command.name))
            continue;
        try {
            const int status = command.run(context, args.mid(1));
            out.flush();
            return status;
        } catch (const store::StoreError& e) {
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
