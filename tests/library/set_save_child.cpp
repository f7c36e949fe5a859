// Saves the same set of the sample library over and over through the set editor's save, renaming it
// every other time, and prints the number of every save once it is committed. The crash test kills
// it at random moments.
#include "library/SetLibrary.h"
#include "store/Session.h"
#include "store/Table.h"

#include <cstdio>

using namespace vornella;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    store::Session session(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    library::SetLibrary library(session);
    library.open();
    const QString category = "COOL DOWN";
    auto nameOf = [](long long version) {
        return version % 2 ? QString("EASY 200 B") : QString("EASY 200");
    };
    long long version = 0;
    for (const QString& name : library.setNames(category))
        if (name.startsWith("EASY 200"))
            version = library.read(category, name).rows.first().seconds();
    for (;;) {
        const long long next = version + 1;
        library::SetLibrary::Draft draft;
        draft.category = category;
        draft.name = nameOf(next);
        draft.setRepeats = 1;
        for (int row = 0; row <= next % 3; ++row)
            draft.rows << library::IntervalRow::swim(row + 1, 1, 100, "BACK", QString::number(next), next,
                                                     false);
        draft.oldCategory = category;
        draft.oldName = nameOf(version);
        if (library.save(draft) != library::SetLibrary::SaveResult::Saved)
            return 3;
        if (next % 7 == 0)
            library.pack();
        version = next;
        std::printf("%lld\n", version);
        std::fflush(stdout);
    }
}
