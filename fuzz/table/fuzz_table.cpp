// Feeds arbitrary bytes to the table and memo readers: the first two bytes say how many of the
// rest form the table file, the remainder is its memo file. Every value of every record is read;
// the only acceptable failure is a StoreError.
#include "store/StoreError.h"
#include "store/Table.h"

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace vornella::store;

static QString scratchFolder()
{
    static const QString folder = [] {
        const QString base =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = base + QStringLiteral("/vornella-fuzz-") + QString::number(getpid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

static void put(const QString& path, const char* data, qsizetype size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data, size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t tableSize = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    const char* table = reinterpret_cast<const char*>(data + 2);
    const char* memo = table + tableSize;
    const qsizetype memoSize = qsizetype(size - 2 - tableSize);
    const QString folder = scratchFolder();
    const QString path = folder + QStringLiteral("/F.DBF");
    put(path, table, qsizetype(tableSize));
    put(folder + QStringLiteral("/F.FPT"), memo, memoSize);
    put(folder + QStringLiteral("/F.DBT"), memo, memoSize);
    try {
        auto t = Table::open(path, Table::Access::ReadOnly);
        for (qint64 r = 1; r <= t->recordCount(); ++r)
            for (int i = 0; i < t->fields().size(); ++i) {
                try {
                    (void)t->value(r, i);
                } catch (const StoreError&) {
                }
            }
        if (!t->fields().isEmpty()) {
            t->addTag(QStringLiteral("k"), {t->fields().first().name}, true);
            t->setOrder(QStringLiteral("k"));
            for (t->goTop(); !t->eof(); t->skip())
                ;
        }
    } catch (const StoreError&) {
    }
    return 0;
}
