// Feeds arbitrary bytes to recovery as a rollback journal left in a data folder beside a table and
// its memo file. Whatever the journal says, no file outside that folder, and no file of it but the
// table and the memo, may change; the only acceptable failure is a StoreError.
#include "store/Journal.h"
#include "store/StoreError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace vornella::store;

namespace {

QString scratchFolder()
{
    static const QString folder = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = base + QStringLiteral("/vornella-fuzz-journal-") + QString::number(getpid());
        QDir().mkpath(path + QStringLiteral("/DATA"));
        return path;
    }();
    return folder;
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString root = scratchFolder();
    const QString folder = root + QStringLiteral("/DATA");
    const QByteArray kept("the bytes nobody may change");
    put(root + QStringLiteral("/outside.txt"), kept);
    put(folder + QStringLiteral("/PORTS.INI"), kept);
    put(folder + QStringLiteral("/T.DBF"), QByteArray(300, 'T'));
    put(folder + QStringLiteral("/T.FPT"), QByteArray(600, 'M'));
    put(folder + QStringLiteral("/_vnjournal.1.0"),
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Journal::Recovery recovery;
    recovery.warn = [](const QString&) {
    };
    recovery.waitMilliseconds = 0;
    try {
        Journal::recoverFolder(folder, recovery);
    } catch (const StoreError&) {
    }
    if (get(root + QStringLiteral("/outside.txt")) != kept ||
        get(folder + QStringLiteral("/PORTS.INI")) != kept)
        std::abort();
    // Recovery only ever cuts a file back or writes inside its original length.
    if (get(folder + QStringLiteral("/T.DBF")).size() > 300 ||
        get(folder + QStringLiteral("/T.FPT")).size() > 600)
        std::abort();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QLatin1String("_vnj")))
            QFile::remove(folder + QLatin1Char('/') + name);
    return 0;
}
