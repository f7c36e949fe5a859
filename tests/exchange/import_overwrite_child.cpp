// Imports two export archives in turn with "Overwrite Existing", over and over, and prints the
// number of every import once it is committed. The crash test kills it at random moments.
#include "exchange/LibraryImport.h"
#include "store/Session.h"

#include <cstdio>

using namespace vornella;

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    store::Session session(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const QString archives[] = {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    for (long long round = 0;; ++round) {
        const exchange::LibraryImport::Outcome out = exchange::LibraryImport(session).run(
            archives[round % 2], exchange::LibraryImport::Source::Archive,
            exchange::LibraryImport::Mode::Overwrite, {});
        if (!out.ok())
            return 3;
        std::printf("%lld\n", round);
        std::fflush(stdout);
    }
}
