// Feeds arbitrary bytes to the zip component as an archive: every check and dry pass runs, and an
// archive that passes is extracted into a scratch folder, where nothing may land outside it. The
// only acceptable outcome of a bad archive is a refusal. The update's checked extraction must agree
// with the plain one on every archive.
#include "exchange/EntryName.h"
#include "exchange/ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <unistd.h>

using namespace vornella::exchange;

static QString scratchFolder()
{
    static const QString folder = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = base + QStringLiteral("/vornella-fuzz-archive-") + QString::number(getpid());
        QDir().mkpath(path);
        // Kept apart from the folder's own static, which is gone by the time exit handlers run.
        static const QByteArray* kept = new QByteArray(QFile::encodeName(path));
        std::atexit([] { QDir(QFile::decodeName(*kept)).removeRecursively(); });
        return path;
    }();
    return folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = scratchFolder();
    const QString archive = folder + QStringLiteral("/input.zip");
    const QString target = folder + QStringLiteral("/out");
    const QString verifiedTarget = folder + QStringLiteral("/verified");
    {
        QFile f(archive);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The bytes as one entry name, too.
    EntryName::check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 256))));

    ZipLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 4 << 20;
    limits.maxTotalSize = 8 << 20;
    for (const EntryRule& rule : {EntryRule::dataFolder(), EntryRule::anyName()}) {
        for (bool preserve : {true, false}) {
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            ZipArchive zip;
            zip.setZipFilename(archive);
            zip.setEntryRule(rule);
            zip.setLimits(limits);
            zip.setPreservePaths(preserve);
            zip.setUnzipToFolder(target);
            const ZipReport listed = zip.listZipContents();
            const ZipReport extracted = zip.unzip();
            if (listed.complete() != extracted.complete())
                std::abort();
            // The checked extraction of an update agrees: it refuses what unzip refused, and hands
            // every byte of what unzip wrote to its sink once.
            QDir(verifiedTarget).removeRecursively();
            QDir().mkpath(verifiedTarget);
            zip.setUnzipToFolder(verifiedTarget);
            QMap<QString, qint64> seen;
            const ZipReport verified = zip.unzipVerified(
                [&seen](const QString& name, const char*, qint64 length, QString*) {
                    seen[name] += length;
                    return true;
                },
                [&seen](QStringList* install) {
                    *install = seen.keys();
                    return ZipReport{};
                });
            if (verified.complete() != extracted.complete())
                std::abort();
            if (verified.complete() && seen.size() != extracted.filesProcessed)
                std::abort();
            QDir(verifiedTarget).removeRecursively();
            // Whatever was extracted is below the target, and nothing else was written beside it.
            if (QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 2)
                std::abort();
            QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (it.fileInfo().isSymLink() || !it.fileInfo().canonicalFilePath().startsWith(target + u'/'))
                    std::abort();
                if (!extracted.complete() && it.fileInfo().isFile())
                    std::abort();
            }
        }
    }
    return 0;
}
