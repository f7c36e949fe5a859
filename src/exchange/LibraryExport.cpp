#include "LibraryExport.h"

#include "library/TableFields.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"
#include "store/TableWriter.h"
#include "TableCopy.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <QDir>
#include <QFile>
#include <QSet>

namespace vornella::exchange {

namespace {

const QString kSet = QStringLiteral("SET");
const QString kWorkout = QStringLiteral("WORKOUT");
const QString kExset = QStringLiteral("EXSET");
const QString kExwork = QStringLiteral("EXWORK");

bool sameBytes(const char* a, const char* b, const QList<const store::Field*>& fields)
{
    for (const store::Field* f : fields)
        if (std::memcmp(a + f->offset, b + f->offset, size_t(f->length)) != 0)
            return false;
    return true;
}

// The live records of exact keys in a table's current tag, in the tag's order (record order within
// a key), one text a key field: the tag's records are listed once, and each key found in the list
// by its bytes. Keys asked for in the tag's own order (a choice made from the lists, all of them
// say) follow each other: the records of one begin where those of the key before ended.
class KeyWalk
{
public:
    KeyWalk(store::Table& table, QList<const store::Field*> fields)
        : m_table(table), m_fields(std::move(fields)), m_order(table.visibleRecords())
    {}

    QList<qint64> records(const QStringList& texts)
    {
        QByteArray wanted;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            const store::Field* f = m_fields.at(i);
            QByteArray bytes = m_table.codePage().encode(library::trimmedRight(texts.at(i))).left(f->length);
            bytes.append(QByteArray(f->length - bytes.size(), ' '));
            wanted += bytes;
        }
        // The key's bytes in a record against the wanted ones, as the tag orders them.
        auto compare = [&](qint64 recno) {
            const char* r = m_table.rawRecord(recno);
            qsizetype at = 0;
            for (const store::Field* f : m_fields) {
                if (const int c = std::memcmp(r + f->offset, wanted.constData() + at, size_t(f->length));
                    c != 0)
                    return c;
                at += f->length;
            }
            return 0;
        };
        const size_t n = m_order.size();
        if (m_next >= n || compare(m_order[m_next]) != 0)
            m_next = size_t(std::partition_point(m_order.begin(), m_order.end(),
                                                 [&](qint64 r) { return compare(r) < 0; }) -
                            m_order.begin());
        QList<qint64> out;
        for (; m_next < n && compare(m_order[m_next]) == 0; ++m_next)
            out << m_order[m_next];
        return out;
    }

private:
    store::Table& m_table;
    QList<const store::Field*> m_fields;
    std::vector<qint64> m_order;
    size_t m_next = 0; // where the records of the last key ended
};

} // namespace

LibraryExport::LibraryExport(store::Session& session) : m_session(session) {}

QString LibraryExport::scratchDir() const
{
    return QFileInfo(m_session.tablePath(kExset, QStringLiteral("TEMP/EXPORT"))).absolutePath();
}

QString LibraryExport::exsetPath() const
{
    return m_session.tablePath(kExset, QStringLiteral("TEMP/EXPORT"));
}

QString LibraryExport::exworkPath() const
{
    return m_session.tablePath(kExwork, QStringLiteral("TEMP/EXPORT"));
}

QList<LibraryExport::SetEntry> LibraryExport::sets()
{
    store::Table& set = m_session.GF(QStringLiteral("0"), kSet, true);
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    const int category = set.field(QStringLiteral("CATEGORY"));
    const int name = set.field(QStringLiteral("NAME"));
    const QList<const store::Field*> key{&set.fields().at(category), &set.fields().at(name)};
    QList<SetEntry> out;
    const char* previous = nullptr;
    for (qint64 r : set.visibleRecords()) {
        // The rows of one set follow each other: only the first of them is read.
        const char* record = set.rawRecord(r);
        if (previous != nullptr && sameBytes(record, previous, key))
            continue;
        previous = record;
        SetEntry e{library::trimmedRight(set.value(r, category).toString()),
                   library::trimmedRight(set.value(r, name).toString())};
        if (out.isEmpty() || !(out.last() == e))
            out.append(e);
    }
    return out;
}

QList<LibraryExport::WorkoutEntry> LibraryExport::workouts()
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QStringLiteral("workout"));
    const int name = workout.field(QStringLiteral("NAME"));
    const int distance = workout.field(QStringLiteral("WORK_DIST"));
    const QList<const store::Field*> key{&workout.fields().at(name)};
    QList<WorkoutEntry> out;
    const char* previous = nullptr;
    for (qint64 r : workout.visibleRecords()) {
        const char* record = workout.rawRecord(r);
        if (previous != nullptr && sameBytes(record, previous, key))
            continue;
        previous = record;
        const QString n = library::trimmedRight(workout.value(r, name).toString());
        if (!out.isEmpty() && out.last().name == n)
            continue;
        out.append({n, qRound64(workout.value(r, distance).toDouble())});
    }
    return out;
}

// An empty order means table order, which is the order of the sets within the workout. Names must
// match in case; an unknown workout gives an empty list.
QStringList LibraryExport::setsOf(const QString& workoutName)
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QString());
    const int name = workout.field(QStringLiteral("NAME"));
    const int set = workout.field(QStringLiteral("SET"));
    const QString wanted = library::trimmedRight(workoutName);
    QStringList out;
    for (qint64 r : workout.visibleRecords())
        if (library::trimmedRight(workout.value(r, name).toString()) == wanted)
            out << library::trimmedRight(workout.value(r, set).toString());
    return out;
}

// Goes through the workout table once to gather the set names that the wanted workouts use, then
// returns the positions in setRows that carry one of them. With rows FREE/A, FREE/B, KICK/A and a
// workout that uses A, the result is 0 and 2.
QList<int> LibraryExport::rowsSelectedBy(const QList<SetEntry>& setRows, const QStringList& workoutNames)
{
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    workout.clearFilter();
    workout.setOrder(QString());
    const int name = workout.field(QStringLiteral("NAME"));
    const int set = workout.field(QStringLiteral("SET"));
    QSet<QString> wanted;
    for (const QString& w : workoutNames)
        wanted.insert(library::trimmedRight(w));
    QSet<QString> named;
    for (qint64 r : workout.visibleRecords())
        if (wanted.contains(library::trimmedRight(workout.value(r, name).toString())))
            named.insert(library::trimmedRight(workout.value(r, set).toString()));
    QList<int> out;
    for (int i = 0; i < setRows.size(); ++i)
        if (named.contains(setRows.at(i).name))
            out.append(i);
    return out;
}

LibraryExport::Choice LibraryExport::everything()
{
    Choice all;
    all.all = true;
    return all;
}

LibraryExport::Built LibraryExport::buildScratch(const Choice& choice)
{
    store::Table& set = m_session.GF(QStringLiteral("0"), kSet, true);
    store::Table& workout = m_session.GF(QStringLiteral("0"), kWorkout, true);
    set.clearFilter();
    workout.clearFilter();
    QDir().mkpath(scratchDir());

    // Both tables are written record after record, never held, and put in place together at the
    // end; the records of a name are found through the tags rather than by reading every row.
    // The scratch tables are made again by every export and never relied on after a crash: they
    // are not flushed to the disk.
    Built built;
    store::TableWriter exwork(exworkPath(), workout, store::TableWriter::Durability::Scratch);
    QStringList neededInOrder;
    {
        const TableCopy fromWorkout(workout, exwork);
        workout.setOrder(QStringLiteral("workout"));
        const int setName = workout.field(QStringLiteral("SET"));
        QSet<QString> named;
        auto take = [&](qint64 r) {
            fromWorkout.append(r);
            // The sets every one of them names are all there when the whole library goes.
            if (choice.all)
                return;
            const QString s = library::trimmedRight(workout.value(r, setName).toString());
            if (!named.contains(s)) {
                named.insert(s);
                neededInOrder << s;
            }
        };
        // The whole library goes in the lists' order, which is the tags' own: each workout's records,
        // each set's rows, one name after another.
        if (choice.all) {
            for (qint64 r : workout.visibleRecords())
                take(r);
        } else {
            KeyWalk byName(workout, {&workout.fields().at(workout.field(QStringLiteral("NAME")))});
            for (const QString& w : choice.workouts)
                for (qint64 r : byName.records({w}))
                    take(r);
        }
        built.workoutRecords = exwork.recordCount();
    }
    store::TableWriter exset(exsetPath(), set, store::TableWriter::Durability::Scratch);
    {
        const TableCopy fromSet(set, exset);
        const store::Field* category = &set.fields().at(set.field(QStringLiteral("CATEGORY")));
        const store::Field* name = &set.fields().at(set.field(QStringLiteral("NAME")));
        QSet<QString> present;
        set.setOrder(QStringLiteral("catname"));
        if (choice.all) {
            for (qint64 r : set.visibleRecords())
                fromSet.append(r);
        } else {
            KeyWalk bySet(set, {category, name});
            for (const SetEntry& e : choice.sets) {
                const QList<qint64> rows = bySet.records({e.category, e.name});
                for (qint64 r : rows)
                    fromSet.append(r);
                if (!rows.isEmpty())
                    present.insert(library::trimmedRight(e.name));
            }
        }
        // A set that a chosen workout names goes along, in every category that holds its name.
        std::optional<KeyWalk> byName;
        for (const QString& s : neededInOrder) {
            if (present.contains(s))
                continue;
            if (!byName) {
                set.setOrder(QStringLiteral("setname"));
                byName.emplace(set, QList<const store::Field*>{name});
            }
            for (qint64 r : byName->records({s}))
                fromSet.append(r);
            present.insert(s);
        }
        built.setRecords = exset.recordCount();
    }
    set.setOrder(QString());
    workout.setOrder(QString());
    // The two go in as a pair: an earlier pair is gone first, so no failure leaves one of each.
    QFile::remove(exsetPath());
    QFile::remove(exworkPath());
    exwork.finish();
    exset.finish();
    removeDataFolderLeftovers();
    return built;
}

// Before the scratch tables were kept in TEMP, every export left them in the data folder, where
// every backup took them along; nothing reads them there.
void LibraryExport::removeDataFolderLeftovers()
{
    for (const QString& table : {kExset, kExwork}) {
        m_session.close(table);
        const QString path = m_session.tablePath(table);
        if (!QFileInfo(path).isFile())
            continue;
        QFile::remove(path);
        for (const char* memo : {".FPT", ".DBT"}) {
            const QString memoPath = store::FileNames::sibling(path, QString::fromLatin1(memo));
            if (QFileInfo(memoPath).isFile())
                QFile::remove(memoPath);
        }
    }
}

ArchiveOutcome LibraryExport::writeArchive(const QString& exfile, const ArchiveProgress& progress)
{
    return writeExportArchive(exfile, m_session.mainDir(), m_session.dataDir(), {exsetPath(), exworkPath()},
                              progress);
}

} // namespace vornella::exchange
