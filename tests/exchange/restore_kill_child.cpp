// Restores two backups by turns, over and over, printing a line after every restore; the kill test
// kills it at random moments.
#include "exchange/Restore.h"
#include "store/Session.h"

#include <cstdio>

using namespace vornella;

int main(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    store::Session session(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const QString archives[2] = {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    for (long long n = 0;; ++n) {
        const exchange::ZipReport report = exchange::Restore::restore(session, archives[n % 2]);
        if (!report.complete()) {
            std::fprintf(stderr, "%s\n", qPrintable(report.message));
            return 3;
        }
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}
