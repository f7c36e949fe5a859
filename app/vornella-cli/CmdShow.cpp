/*
 * Prints one stored set or workout as text, with export-text as a second way into the workout
 * branch. The name is looked up in the opened library, a missing one ends with status 1 and a
 * message on the error stream, and the text found goes out through writeText.
 */
#include "CliInstallation.h"
#include "CliText.h"
#include "library/Notation.h"
#include "library/SetLibrary.h"
#include "library/WorkoutLibrary.h"
#include "library/WorkoutText.h"

namespace vornella::cli {

// A set's lines in swim notation (what add-set reads), or a workout as export-text prints it.
int runShow(Context& context, const QStringList& args)
{
    const Command& self = command("show");
    if (args.size() != 2 ||
        (args.first() != QLatin1String("set") && args.first() != QLatin1String("workout")))
        return usageError(context, self, QStringLiteral("show set NAME or show workout NAME"));
    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    library::SetLibrary sets = home->openLibrary(context);
    const QString name = args.at(1);
    if (args.first() == QLatin1String("set")) {
        // The command gives no category, so the library is asked which one answers to the name; an
        // empty answer means that no set has it. The read below needs both.
        const QString category = sets.answeringCategory(name);
        if (category.isEmpty()) {
            context.err << "vornella-cli: there is no set named " << name.trimmed() << Qt::endl;
            return 1;
        }
        const auto set = sets.read(category, name);
        writeText(context, library::Notation::set(set.setRepeats, set.rows));
        return 0;
    }
    library::WorkoutLibrary workouts(home->session);
    // An empty optional means there is no such workout, which keeps that case apart from a workout
    // whose text is empty.
    const std::optional<QString> text = library::WorkoutText::print(sets, workouts, name);
    if (!text) {
        context.err << "vornella-cli: there is no workout named " << name.trimmed() << Qt::endl;
        return 1;
    }
    writeText(context, *text);
    return 0;
}

// The same text as show workout.
int runExportText(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("export-text"), QStringLiteral("give the workout's name"));
    // The list built here always passes the argument check of runShow, so from here on its
    // messages and exit status are those of export-text too.
    return runShow(context, {QStringLiteral("workout"), args.first()});
}

} // namespace vornella::cli
