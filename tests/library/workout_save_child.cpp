// Saves one workout of the sample library over and over through the workout editor's ACCEPT,
// renaming it every time and changing its length, and prints the number of every save once it is
// committed; every seventh save is followed by the Exit clean-up, which packs the table. The crash
// test kills it at random moments.
#include "library/WorkoutLibrary.h"
#include "store/Session.h"
#include "store/Table.h"

#include <cstdio>

using namespace vornella;

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    store::Session session(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    library::WorkoutLibrary library(session);
    library.open();
    auto nameOf = [](long long version) {
        return version == 0 ? QString("FRIDAY SPEED") : version % 2 ? QString("CRASH A") : QString("CRASH B");
    };
    long long version = 0;
    for (const QString& name : library.names())
        if (name.startsWith("CRASH"))
            version = library.read(name).rows.first().distance;
    for (;;) {
        const long long next = version + 1;
        QList<library::WorkoutRow> rows;
        for (int row = 0; row < next % 3 + 2; ++row)
            rows << library::WorkoutRow{row + 1, "EASY 200", next, 1};
        if (library.saveEdit(nameOf(version), nameOf(next), rows) !=
            library::WorkoutLibrary::SaveResult::Saved)
            return 3;
        if (next % 7 == 0)
            library.leave();
        version = next;
        std::printf("%lld\n", version);
        std::fflush(stdout);
    }
}
