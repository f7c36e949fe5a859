#include "CliInstallation.h"
#include "CliText.h"
#include "library/DistanceUnit.h"
#include "library/Notation.h"
#include "library/SetLibrary.h"

namespace vornella::cli {

// A set typed in swim notation, one interval a line, from a file or standard input: stored under
// its category and name when every line reads and no set has the name yet; otherwise every error
// is told and nothing is stored.
int runAddSet(Context& context, const QStringList& args)
{
    const Command& self = command("add-set");
    if (args.size() < 2 || args.size() > 3)
        return usageError(context, self, QStringLiteral("give the category, the name and the file of lines"));
    const QString category = args.at(0).trimmed();
    const QString name = args.at(1).trimmed();
    if (category.isEmpty() || category.size() > 30 || name.isEmpty() || name.size() > 30)
        return usageError(context, self, QStringLiteral("a category and a name of 1 to 30 characters"));
    const std::optional<QString> text = readTextArgument(context, args.value(2, QStringLiteral("-")));
    if (!text)
        return 1;
    const library::Notation::Set set = library::Notation::read(*text);
    if (!set.ok()) {
        for (const QString& e : set.errorTexts())
            context.err << "vornella-cli: " << e << '\n';
        context.err << "vornella-cli: nothing stored" << Qt::endl;
        return 1;
    }

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    library::SetLibrary sets = home->openLibrary(context);
    const auto check = sets.checkName(name);
    if (check.result == library::SetLibrary::NameCheck::Used) {
        context.err << "vornella-cli: the name " << name << " is already used by a set in category "
                    << check.usedInCategory << "; nothing stored" << Qt::endl;
        return 1;
    }
    library::SetLibrary::Draft draft;
    draft.category = category;
    draft.name = name;
    draft.setRepeats = set.setRepeats;
    draft.rows = set.rows;
    // A name, a category or a stroke the library cannot hold as typed is refused before anything is
    // stored, naming the character.
    if (const QString refusal = sets.textRefusal(draft); !refusal.isEmpty()) {
        context.err << "vornella-cli: " << refusal << "; nothing stored" << Qt::endl;
        return 1;
    }
    switch (sets.save(draft)) {
    case library::SetLibrary::SaveResult::Saved:
        break;
    case library::SetLibrary::SaveResult::NoRows:
        context.err << "vornella-cli: the set needs a swim or rest row; nothing stored" << Qt::endl;
        return 1;
    case library::SetLibrary::SaveResult::TooLarge:
        context.err << "vornella-cli: the set's totals do not fit the library's columns; nothing stored"
                    << Qt::endl;
        return 1;
    case library::SetLibrary::SaveResult::NameUsed:
        context.err << "vornella-cli: the name " << name << " is already used; nothing stored" << Qt::endl;
        return 1;
    case library::SetLibrary::SaveResult::TextRefused:
        context.err << "vornella-cli: " << sets.textRefusal(draft) << "; nothing stored" << Qt::endl;
        return 1;
    }
    const auto stored = sets.read(category, name);
    context.out << "added " << category << " / " << name << ": " << stored.rows.size() << " rows, "
                << stored.setDistance << ' '
                << library::unitWord(library::distanceUnit(home->session)).toLower() << ", "
                << stored.setLengthText << Qt::endl;
    return 0;
}

} // namespace vornella::cli
