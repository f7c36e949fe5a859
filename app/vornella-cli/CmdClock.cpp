/*
 * Runs the clock from the Qt event loop. The arguments are checked first, then the board is
 * opened, and a callback prints a line for each second until something ends the loop. After the
 * loop the clock is closed and the board's finish gives the exit code; failures before the loop
 * return 1 or the result of the usage error.
 */
#include "CliBoard.h"
#include "CliInstallation.h"
#include "run/SteadyRunClock.h"
#include "run/TimeOfDayClock.h"

#include <memory>
#include <QCoreApplication>

namespace vornella::cli {

// The time-of-day clock on the configured board, on the line and column of the settings record:
// one frame a second, a line a second on the terminal, until --seconds have passed or Ctrl+C; the
// board is cleared at the end.
int runClock(Context& context, const QStringList& args)
{
    QString device;
    // Zero stands for no time limit, which is why a value given with the option has to be at least
    // 1.
    long long seconds = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--device") && i + 1 < args.size()) {
            device = args.at(++i);
        } else if (a == QLatin1String("--seconds") && i + 1 < args.size()) {
            bool ok = false;
            seconds = args.at(++i).toLongLong(&ok);
            if (!ok || seconds < 1 || seconds > 31'536'000)
                return usageError(context, command("clock"),
                                  QStringLiteral("--seconds must be a whole number from 1 to 31536000"));
        } else {
            return usageError(context, command("clock"), QStringLiteral("unexpected argument ") + a);
        }
    }
    const std::unique_ptr<CliBoard> board = CliBoard::openWithInstallation(context, device);
    if (!board)
        return 1;
    run::SteadyRunClock clock;
    run::TimeOfDayClock tod(board->home->session, board->home->settings, *board->scoreboard, board->dialogs,
                            clock);
    const run::TimeOfDayClock::Opened opened = tod.open();
    // Printed before the result is looked at, so that messages gathered while opening are shown on
    // failure too.
    printMessages(context, board->dialogs);
    if (opened == run::TimeOfDayClock::Opened::PortFailed) {
        board->tellPortFailure(context);
        return 1;
    }
    const bool column = tod.columnShown();
    long long shown = 0;
    tod.setOnSecond([&] {
        ++shown;
        QString line = elapsedText(shown) + QStringLiteral("  ") + tod.current_time() +
                       QStringLiteral("  line %1").arg(tod.row());
        if (column)
            line += QStringLiteral(" column %1").arg(tod.col_id());
        context.out << line << Qt::endl;
        // The count goes up before this test, so --seconds 3 prints three lines and leaves on the
        // third.
        if (seconds > 0 && shown >= seconds)
            QCoreApplication::exit(0);
    });
    // Stays 0 when the time runs out; an interrupt sets 130 before it ends the loop, and finish is
    // given that value below.
    int status = 0;
    const CliInterrupt interrupt([&] {
        status = 130;
        QCoreApplication::exit(130);
    });
    QCoreApplication::exec();
    tod.close();
    return board->finish(context, status, nullptr);
}

} // namespace vornella::cli
