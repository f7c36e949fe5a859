// The install of a program update package of about 20 MB in 50 files (text-like program files
// that deflate about three to one), made by UpdatePackage::pack and installed into a fresh
// installation folder each run, as vornella-cli update and the update screen install it: the
// checks, the signature, every checksum, and the files put in place. Beside it, one dry pass of
// the same package (every entry inflated once, nothing written) as the floor an install that
// inflates each entry once comes close to. Each figure is the median of the runs.
//
//   bench_update [runs]
#include "exchange/UpdatePackage.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace vornella;
using exchange::UpdatePackage;
using exchange::ZipReport;

namespace {

constexpr int kFiles = 50;
constexpr qint64 kPackageBytes = qint64(20) << 20;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Words drawn at random from a small vocabulary, with a sprinkling of random bytes: it deflates
// about as well as program files and help pages do.
QByteArray programBytes(QRandomGenerator& random, qint64 size)
{
    static const QList<QByteArray> words = {"lane ",  "pace ",    "interval ", "swim ", "kick ",   "pull ",
                                            "drill ", "warm-up ", "repeat ",   "rest ", "0:45 ",   "1:30 ",
                                            "100 ",   "200 ",     "free ",     "back ", "breast ", "fly "};
    QByteArray bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        if (random.bounded(8) == 0) {
            for (int i = 0; i < 6; ++i)
                bytes.append(char(random.bounded(256)));
        } else {
            bytes.append(words.at(random.bounded(int(words.size()))));
        }
    }
    bytes.truncate(size);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir work;
    const QString files = work.filePath(QStringLiteral("files"));
    QRandomGenerator random(20261222);
    qint64 written = 0;
    for (int i = 0; i < kFiles; ++i) {
        const QString folder =
            QStringList{QStringLiteral("PROGS"), QStringLiteral("help"), QStringLiteral("update")}.at(i % 3);
        const QString path = QStringLiteral("%1/%2/FILE%3.BIN").arg(files, folder).arg(i, 2, 10, QChar(u'0'));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        const QByteArray bytes = programBytes(random, kPackageBytes / kFiles);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
        written += bytes.size();
    }
    const UpdatePackage::KeyPair key = UpdatePackage::makeKeyPair();
    const QString package = work.filePath(UpdatePackage::packageName());
    const ZipReport packed = UpdatePackage::pack(key.secretKey, files, package);
    if (!packed.complete()) {
        std::printf("update-pack failed: %s\n", qPrintable(packed.message));
        return 1;
    }
    std::printf("package: %d files, %lld bytes, %lld bytes packed\n", kFiles, static_cast<long long>(written),
                static_cast<long long>(QFileInfo(package).size()));

    QList<double> installs;
    QList<double> dryPasses;
    for (int run = 0; run < runs; ++run) {
        const QString mainDir = work.filePath(QStringLiteral("inst%1").arg(run));
        QDir().mkpath(mainDir);
        QElapsedTimer timer;
        QStringList installed;
        timer.start();
        const ZipReport report = UpdatePackage::install(mainDir, package, key.publicKey, &installed);
        installs.append(double(timer.nsecsElapsed()) / 1e6);
        if (!report.complete() || installed.size() != kFiles) {
            std::printf("update failed: %s\n", qPrintable(report.message));
            return 1;
        }
        QDir(mainDir).removeRecursively();

        exchange::ZipArchive zip;
        zip.setZipFilename(package);
        zip.setEntryRule(exchange::EntryRule::anyName());
        timer.restart();
        const ZipReport listed = zip.listZipContents();
        dryPasses.append(double(timer.nsecsElapsed()) / 1e6);
        if (!listed.complete()) {
            std::printf("dry pass failed: %s\n", qPrintable(listed.message));
            return 1;
        }
    }
    std::printf("update install: %.1f ms\n", median(installs));
    std::printf("one dry pass (every entry inflated once): %.1f ms\n", median(dryPasses));
    std::printf("install / dry pass: %.2f\n", median(installs) / median(dryPasses));
    return 0;
}
