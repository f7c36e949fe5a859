/*
 * Applies lane, pace and practice arguments to one run::ScoreboardSetup and has it build the lane
 * files. The whole command line is read first, then lanes, practice times and cuts are set in that
 * order, because a cut depends on the workout, the pace and the end of practice. A problem at one
 * of these steps ends the command before build(). The summary comes after the build and takes its
 * row counts from the lane files themselves. Once the setup is open, each way out goes through
 * setup.close(false).
 */
#include "CliInstallation.h"
#include "core/ScriptedDialogs.h"
#include "run/LaneFile.h"
#include "run/LaneFiles.h"
#include "run/ScoreboardSetup.h"
#include "store/Table.h"

#include <optional>
#include <QDir>

namespace vornella::cli {

namespace {

// One --lane with the pace that may follow it. An empty workout empties the lane and an empty pace
// means none. A lane named twice gives two entries, applied in the order typed, so the later one
// replaces the earlier.
struct LaneArgument
{
    int lane = 0;
    QString workout;
    QString pace;
};

// A time of day as typed after --start or --end: "6:00", "17:30" or "5:30PM"; none when it is no
// time of day. An empty text is no time at all (the practice's time is taken away).
std::optional<std::optional<long long>> timeOfDay(QString text)
{
    text = text.trimmed().toUpper();
    text.remove(QLatin1Char(' '));
    // The outer optional is filled and the inner one is empty: the text was understood, and it
    // says that there is no time. A text that cannot be read gives std::nullopt, the empty outer
    // one.
    if (text.isEmpty())
        return std::optional<long long>();
    int shift = -1; // no mark: a 24-hour clock
    if (text.endsWith(QLatin1String("AM")) || text.endsWith(QLatin1String("PM"))) {
        shift = text.endsWith(QLatin1String("PM")) ? 12 : 0;
        text.chop(2);
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // At least one digit must stand before the colon and exactly two characters after it: "6:05"
    // has 4 - 1 = 3 and passes, while "6:5" and "600" are refused.
    if (colon < 1 || text.size() - colon != 3)
        return std::nullopt;
    bool hoursOk = false, minutesOk = false;
    int hours = text.left(colon).toInt(&hoursOk);
    const int minutes = text.mid(colon + 1).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || minutes < 0 || minutes > 59)
        return std::nullopt;
    if (shift >= 0) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12:15AM gives hour 0,
        // 12:15PM gives 12 and 5:30PM gives 17.
        hours = hours % 12 + shift;
    } else if (hours < 0 || hours > 23) {
        return std::nullopt;
    }
    // Seconds since midnight, so 17:30 gives 17 * 3600 + 30 * 60 = 63000.
    return std::optional<long long>(hours * 3600LL + minutes * 60LL);
}

QString minutes(long long n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"));
}

} // namespace

// Assigns workouts to lanes, each at its own pace, and builds the lane files, as the setup screen's
// OK does; with the practice's start (and end) it prints when each lane ends, the lanes that run
// over, and with --fit cuts those lanes to end on time. A lane named is set as the command says
// (no pace without --pace, no cut without --fit); lanes not named keep their workouts, paces and
// cuts; an empty name leaves a lane empty. A name that is not stored, a lane the board does not
// have, a pace a lane cannot take or a lane no cut can fit changes nothing.
int runSetup(Context& context, const QStringList& args)
{
    const Command& me = command("setup");
    QList<LaneArgument> lanes;
    // Outer empty: the option was not typed and the practice keeps its time. Inner empty: it was
    // typed with an empty text and the time is taken away.
    std::optional<std::optional<long long>> start, end;
    bool fit = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--lane")) {
            if (i + 2 >= args.size())
                return usageError(context, me, QStringLiteral("--lane needs a lane number and a workout"));
            bool ok = false;
            const int lane = args.at(i + 1).toInt(&ok);
            // This is the widest range the command takes; how many lines the board has is known
            // only after the settings are read, and is checked then.
            if (!ok || lane < 1 || lane > 10)
                return usageError(context, me, QStringLiteral("not a lane from 1 to 10: ") + args.at(i + 1));
            lanes.append({lane, args.at(i + 2), QString()});
            i += 2;
        } else if (a == QLatin1String("--pace")) {
            if (lanes.isEmpty() || i + 1 >= args.size())
                return usageError(context, me,
                                  QStringLiteral("--pace follows the lane it is for: --lane N WORKOUT "
                                                 "--pace +S|-S|P%"));
            // The pace goes to the lane named last: in "--lane 1 A --lane 2 B --pace +2" lane 2
            // gets it and lane 1 has none.
            lanes.last().pace = args.at(++i);
        } else if (a == QLatin1String("--start") || a == QLatin1String("--end")) {
            if (i + 1 >= args.size())
                return usageError(context, me,
                                  a + QStringLiteral(" needs a time of day, for example 6:00 or 17:30"));
            const std::optional<std::optional<long long>> time = timeOfDay(args.at(++i));
            if (!time)
                return usageError(context, me, QStringLiteral("not a time of day: ") + args.at(i));
            (a == QLatin1String("--start") ? start : end) = time;
        } else if (a == QLatin1String("--fit")) {
            fit = true;
        } else {
            return usageError(context, me, QStringLiteral("unexpected argument ") + a);
        }
    }
    if (lanes.isEmpty() && !start && !end && !fit)
        return usageError(context, me, QStringLiteral("name at least one lane"));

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
    auto refuse = [&](const QString& problem) {
        context.err << "vornella-cli: " << problem << Qt::endl;
        setup.close(false);
        return 1;
    };
    // The reason for a refusal is the last text put to the scripted dialogs, so it must be fetched
    // right after the call that failed.
    auto told = [&dialogs] {
        return dialogs.asked.isEmpty() ? QString() : dialogs.asked.last().text;
    };
    bool refused = false;
    // The loop goes on after a bad lane so that one run tells the problems of all the lanes named;
    // the command gives up only after it.
    for (const LaneArgument& l : lanes) {
        if (l.lane > setup.work_lines()) {
            context.err << "vornella-cli: the board has " << setup.work_lines()
                        << " lane lines; there is no lane " << l.lane << Qt::endl;
            refused = true;
            continue;
        }
        setup.setLane(l.lane, l.workout);
        // An old cut belonged to the lane's former workout or pace. It goes before the --fit loop,
        // which passes over lanes that are already fitted.
        setup.unfit(l.lane);
        if (!setup.checkLane(l.lane)) {
            context.err << "vornella-cli: " << told() << Qt::endl;
            refused = true;
        } else if (!setup.setPace(l.lane, l.pace)) {
            context.err << "vornella-cli: " << told() << Qt::endl;
            refused = true;
        }
    }
    if (refused) {
        setup.close(false);
        return 1;
    }
    // A side that was not typed is filled from the setup, so --end 7:30 alone moves the end and
    // keeps the start.
    if ((start || end) &&
        !setup.setPractice(start ? *start : setup.practiceStart(), end ? *end : setup.practiceEnd()))
        return refuse(told());
    if (fit && !(setup.practiceStart() && setup.practiceEnd()))
        return refuse(QStringLiteral("--fit needs the practice's start and end (--start H:MM --end H:MM)"));
    QList<int> fittedNow;
    if (fit)
        for (int n = 1; n <= setup.work_lines(); ++n) {
            const run::ScoreboardSetup::Timing t = setup.timing(n);
            if (!t.loaded || t.minutesOver == 0 || setup.fitted(n))
                continue;
            if (!setup.fit(n, false))
                return refuse(told());
            fittedNow.append(n);
        }
    if (!setup.build())
        return refuse(told());

    for (int n = 1; n <= setup.work_lines(); ++n) {
        // Counts by walking the lane file just built, so the number printed is what the lane
        // really holds.
        run::LaneFile file(session.inArea(run::LaneFiles::area(n)));
        qint64 rows = 0;
        for (bool at = file.goFirst(); at; at = file.next())
            ++rows;
        const QString pace = setup.lane(n).isEmpty() || setup.pace(n).isEmpty()
                                 ? QString()
                                 : QStringLiteral(" at ") + setup.pace(n);
        context.out << "lane " << n << ": "
                    << (setup.lane(n).isEmpty() ? QStringLiteral("(empty)") : setup.lane(n)) << pace << ", "
                    << rows << (rows == 1 ? " row" : " rows") << "\n";
    }
    // Without a start there are no clock times to tell, and this whole part is left out, even when
    // an end is set.
    if (const std::optional<long long> practiceStart = setup.practiceStart()) {
        const std::optional<long long> practiceEnd = setup.practiceEnd();
        context.out << "practice " << run::ScoreboardSetup::clockText(*practiceStart).trimmed()
                    << (practiceEnd
                            ? QStringLiteral(" to ") + run::ScoreboardSetup::clockText(*practiceEnd).trimmed()
                            : QString())
                    << "\n";
        QList<int> over;
        for (int n = 1; n <= setup.work_lines(); ++n) {
            const run::ScoreboardSetup::Timing t = setup.timing(n);
            if (!t.loaded || !t.end)
                continue;
            context.out << "lane " << n << " ends " << run::ScoreboardSetup::clockText(*t.end).trimmed();
            if (t.minutesOver > 0) {
                context.out << ", " << minutes(t.minutesOver) << " over";
                over.append(n);
            }
            // fittedNow tells a cut made by this command from one the lane already had.
            if (!t.dropped.isEmpty())
                context.out << (fittedNow.contains(n) ? ", fitted now: drops " : ", fitted: drops ")
                            << t.dropped.join(QStringLiteral(", "));
            context.out << "\n";
        }
        // The verdict needs an end to measure against. With lanes 2 and 4 over it reads "lanes 2,
        // 4 run over the end of practice", and the hint about --fit is dropped when --fit was
        // given.
        if (practiceEnd) {
            if (over.isEmpty()) {
                context.out << "every lane ends by "
                            << run::ScoreboardSetup::clockText(*practiceEnd).trimmed() << "\n";
            } else {
                QStringList names;
                for (int n : over)
                    names.append(QString::number(n));
                context.out << (over.size() == 1 ? "lane " : "lanes ") << names.join(QStringLiteral(", "))
                            << (over.size() == 1 ? " runs" : " run") << " over the end of practice"
                            << (fit ? QString() : QStringLiteral(" (--fit cuts such a lane to end on time)"))
                            << "\n";
            }
        }
    }
    setup.close(false);
    return 0;
}

} // namespace vornella::cli
