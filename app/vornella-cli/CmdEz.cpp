/*
 * Reads the lane loads from the command line, puts each on an EZ workout opened on the board and
 * then starts the lanes together. Parsing ends before the board is opened, so a usage error never
 * reaches it; checks that need the board or the library come after. Loading is finished for the
 * whole list before the first lane button is pressed, so a lane that cannot be loaded ends the
 * command with none started. The status from runLanes goes through the board's finish to become
 * the exit code.
 */
#include "CliBoard.h"
#include "CliInstallation.h"
#include "CliLaneRun.h"
#include "run/EzWorkout.h"
#include "run/SteadyRunClock.h"

#include <memory>

namespace vornella::cli {

namespace {

// One --lane argument as parsed. A set name that is not empty sends the lane to the library when
// it is loaded; otherwise its interval is used.
struct LaneLoad
{
    int lane = 0;
    QString category; // with a set
    QString set;
    run::EzWorkout::Interval interval; // without one
};

} // namespace

// Loads EZ lanes on the spot, each with a set of the library (--set CATEGORY/NAME) or one interval
// in swim notation ("4 x 100 FREE @ 1:30 [down]", counting up unless it says down), and runs them as `run`
// does: every lane starts at once, a line a second, until every lane is done or Ctrl+C. The lane tables are
// the EZ screen's own; the setup's lane files and the library are not touched.
int runEz(Context& context, const QStringList& args)
{
    LaneRunOptions options;
    QList<LaneLoad> loads;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        int status = 0;
        // The shared lane run options are tried first; one that is taken but comes with a status
        // other than 0 ends the command with that status.
        if (takeLaneRunOption(context, "ez", args, i, options, status)) {
            if (status != 0)
                return status;
        } else if (a == QLatin1String("--lane") && i + 2 < args.size()) {
            LaneLoad load;
            bool ok = false;
            load.lane = args.at(++i).toInt(&ok);
            if (!ok || load.lane < 1 || load.lane > 10)
                return usageError(context, command("ez"),
                                  QStringLiteral("--lane must be a lane from 1 to 10"));
            // Loads are applied one after another, so a second one for the same lane would meet
            // the first; it is refused while still parsing.
            for (const LaneLoad& other : loads)
                if (other.lane == load.lane)
                    return usageError(context, command("ez"),
                                      QStringLiteral("lane %1 is given twice").arg(load.lane));
            // In --lane 3 --set FREE/MILE, i stands on the 3 here, i + 1 is --set and i + 2 the
            // path. Stepping by two leaves i on the path, and the loop's own increment moves past
            // it.
            if (args.at(i + 1) == QLatin1String("--set") && i + 2 < args.size()) {
                const QString path = args.at(i + 2);
                i += 2;
                const qsizetype slash = path.indexOf(QLatin1Char('/'));
                // The slash may be neither the first nor the last character, so each side has at
                // least one character before trimming.
                if (slash <= 0 || slash == path.size() - 1)
                    return usageError(context, command("ez"),
                                      QStringLiteral("a set is given as CATEGORY/NAME, not ") + path);
                load.category = path.left(slash).trimmed();
                load.set = path.mid(slash + 1).trimmed();
            } else {
                QString why;
                const std::optional<run::EzWorkout::Interval> interval =
                    run::EzWorkout::readInterval(args.at(++i), &why);
                if (!interval)
                    return usageError(context, command("ez"),
                                      QStringLiteral("lane %1: %2").arg(load.lane).arg(why));
                load.interval = *interval;
            }
            loads.append(load);
        } else {
            return usageError(context, command("ez"), QStringLiteral("unexpected argument ") + a);
        }
    }
    if (loads.isEmpty())
        return usageError(context, command("ez"), QStringLiteral("no lane given"));

    const std::unique_ptr<CliBoard> board = CliBoard::openWithInstallation(context, options.device);
    if (!board)
        return 1;
    CliInstallation& home = *board->home;
    run::SteadyRunClock clock(options.speed);
    run::EzWorkout ez(home.session, home.settings, *board->scoreboard, board->dialogs, clock);
    if (ez.open() == run::EzWorkout::Opened::PortFailed) {
        printMessages(context, board->dialogs);
        board->tellPortFailure(context);
        return 1;
    }
    // For failures after the workout has been opened: it is closed and the ports are flushed
    // before the command returns 1, which a plain return would leave out.
    auto fail = [&](const QString& message) {
        context.err << "vornella-cli: " << message << Qt::endl;
        ez.close();
        board->ports->flush(2000);
        return 1;
    };
    QList<int> lanes;
    for (const LaneLoad& load : loads) {
        // Parsing allows lanes up to 10, but the board may show fewer: with 6 lines, lane 8 is
        // refused here, where the number is known.
        if (load.lane > ez.work_lines())
            return fail(
                QStringLiteral("lane %1: the board shows %2 lanes").arg(load.lane).arg(ez.work_lines()));
        if (!load.set.isEmpty()) {
            // The category is looked up separately so that the message can tell a missing category
            // from a missing set. It is chosen before the set, since the set is looked for within
            // it.
            bool category = false;
            for (const run::EzWorkout::Entry& c : ez.categories())
                category = category || c.text == load.category;
            if (!category)
                return fail(QStringLiteral("lane %1: the library has no category \"%2\"")
                                .arg(load.lane)
                                .arg(load.category));
            ez.chooseCategory(load.lane, load.category);
            if (!ez.chooseSet(load.lane, load.set))
                return fail(QStringLiteral("lane %1: the category \"%2\" has no set \"%3\"")
                                .arg(load.lane)
                                .arg(load.category, load.set));
        } else if (!ez.loadInterval(load.lane, load.interval)) {
            printMessages(context, board->dialogs);
            return fail(QStringLiteral("lane %1: the interval was not loaded").arg(load.lane));
        }
        lanes.append(load.lane);
    }
    // Lanes may be given in any order; sorting makes 5 and 2 start, and reach runLanes, as 2 and
    // 5.
    std::sort(lanes.begin(), lanes.end());
    for (int n : lanes)
        ez.engine().laneButton(n);
    const int status = runLanes(context, ez.engine(), lanes);
    ez.close();
    return board->finish(context, status, "every lane is done");
}

} // namespace vornella::cli
