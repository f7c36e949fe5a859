#include "CliInstallation.h"
#include "CliText.h"
#include "library/WorkoutText.h"

namespace vornella::cli {

// A workout as text: its new sets added, the sets it names referenced, the workout stored, in one
// unit of work. Any error refuses the whole text: every error is told and nothing is stored.
int runImportText(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("import-text"), QStringLiteral("give the file of the workout"));
    const std::optional<QString> text = readTextArgument(context, args.first());
    if (!text)
        return 1;
    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    const library::WorkoutText workout = library::WorkoutText::read(*text);
    const QStringList errors = library::WorkoutText::store(home->session, workout);
    CliInstallation::tellRepairs(context, home->session);
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            context.err << "vornella-cli: " << e << '\n';
        context.err << "vornella-cli: nothing stored" << Qt::endl;
        return 1;
    }
    context.out << "stored workout " << workout.name << " with " << workout.sets.size() << " sets"
                << Qt::endl;
    return 0;
}

} // namespace vornella::cli
