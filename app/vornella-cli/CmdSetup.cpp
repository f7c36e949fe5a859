/*
 * Reads pairs of lane and workout from the command line, gives them to the scoreboard setup and,
 * when none was refused, builds the lane files and reports the rows of each lane. The work goes in
 * three passes: parse all the arguments, set and check the named lanes, then build. The setup must
 * be opened before lanes are set, since its line count decides which lanes exist, and it is closed
 * on both the refused and the built path.
 */
#include "CliInstallation.h"
#include "core/ScriptedDialogs.h"
#include "run/LaneFile.h"
#include "run/LaneFiles.h"
#include "run/ScoreboardSetup.h"
#include "store/Table.h"

#include <QDir>

namespace vornella::cli {

// Assigns workouts to lanes and builds the lane files, as the setup screen's OK does. Lanes not
// named keep their workouts; an empty name leaves a lane empty. A name that is not stored, or a lane
// the board does not have, changes nothing.
int runSetup(Context& context, const QStringList& args)
{
    QList<QPair<int, QString>> lanes;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) != QLatin1String("--lane"))
            return usageError(context, command("setup"), QStringLiteral("unexpected argument ") + args.at(i));
        // Two words must follow: "--lane 3" alone has size 2 with i at 0, so i + 2 is out of range
        // and is refused.
        if (i + 2 >= args.size())
            return usageError(context, command("setup"),
                              QStringLiteral("--lane needs a lane number and a workout"));
        bool ok = false;
        const int lane = args.at(i + 1).toInt(&ok);
        // A first check that needs no installation; the number of lines of the configured board is
        // compared after the setup is open.
        if (!ok || lane < 1 || lane > 10)
            return usageError(context, command("setup"),
                              QStringLiteral("not a lane from 1 to 10: ") + args.at(i + 1));
        lanes.append({lane, args.at(i + 2)});
        // With the loop's ++i this moves three words on, from one --lane to the next.
        i += 2;
    }
    if (lanes.isEmpty())
        return usageError(context, command("setup"), QStringLiteral("name at least one lane"));

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    home->readSettings();
    store::Session& session = home->session;
    core::SysSettings& settings = home->settings;

    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(session, settings, dialogs);
    setup.open();
    printMessages(context, dialogs);
    // A refusal does not end the loop, so one call reports the problems of all the named lanes.
    bool refused = false;
    for (const auto& [lane, workout] : lanes) {
        if (lane > setup.work_lines()) {
            context.err << "vornella-cli: the board has " << setup.work_lines()
                        << " lane lines; there is no lane " << lane << Qt::endl;
            refused = true;
            continue;
        }
        setup.setLane(lane, workout);
        if (!setup.checkLane(lane)) {
            // The reason is the text of the last dialog recorded, so it must be read before
            // another lane is checked.
            context.err << "vornella-cli: " << dialogs.asked.last().text << Qt::endl;
            refused = true;
        }
    }
    if (refused) {
        setup.close(false);
        return 1;
    }
    setup.build();
    for (int n = 1; n <= setup.work_lines(); ++n) {
        run::LaneFile file(session.inArea(run::LaneFiles::area(n)));
        qint64 rows = 0;
        // An empty lane file fails at goFirst and counts 0 rows; otherwise next ends the walk
        // after the last row.
        for (bool at = file.goFirst(); at; at = file.next())
            ++rows;
        context.out << "lane " << n << ": "
                    << (setup.lane(n).isEmpty() ? QStringLiteral("(empty)") : setup.lane(n)) << ", " << rows
                    << (rows == 1 ? " row" : " rows") << "\n";
    }
    setup.close(false);
    return 0;
}

} // namespace vornella::cli
