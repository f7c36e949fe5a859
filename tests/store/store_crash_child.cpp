// Saves the same set over and over, each save one unit of work across SET and WORKOUT, and prints
// the number of every save once it is committed. The crash test kills it at random moments.
#include "store/Session.h"

#include <cstdio>
#include <QDir>

using namespace vornella::store;

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString data = QString::fromLocal8Bit(argv[1]) + "/";
    Session session(data, data);
    Table& workout = session.GF("0", "WORKOUT", true);
    Table& set = session.GF("0", "SET", true);
    set.setOrder("setname");
    set.seek("MAIN SET");
    long long version = qRound64(set.number("SET_DIST"));
    for (;;) {
        ++version;
        session.beginWork();
        set.setOrder("setname");
        while (set.seek("MAIN SET"))
            set.deleteRecord();
        for (int row = 1; row <= 6; ++row)
            set.appendRecord({{"CATEGORY", "MAIN"},
                              {"NAME", "MAIN SET"},
                              {"INT_REP", row},
                              {"DIST", 100 * row},
                              {"STROKE", "FREE"},
                              {"SET_DIST", version},
                              {"SET_LENGTH", version * 2}});
        workout.setOrder("workset");
        for (workout.seek("MAIN SET"); !workout.eof() && workout.text("SET") == "MAIN SET"; workout.skip())
            workout.replace("SET_DIST", version);
        session.commitWork();
        if (version % 7 == 0)
            set.pack();
        std::printf("%lld\n", version);
        std::fflush(stdout);
    }
}
