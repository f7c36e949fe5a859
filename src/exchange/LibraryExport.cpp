#include "LibraryExport.h"

#include "library/ExactComparison.h"
#include "library/TableFields.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"
#include "store/TableWriter.h"
#include "TableCopy.h"

#include <cstring>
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

// The live records that an exact seek of the key finds in the table's current tag, in the tag's
// order (record order within a key): the record found and those after it whose key fields hold the
// same bytes.
QList<qint64> recordsOfKey(store::Table& table, const QString& key,
                           const QList<const store::Field*>& keyFields)
{
    library::ExactComparison exact(table);
    QList<qint64> out;
    if (!table.seek(key))
        return out;
    const char* first = table.rawRecord(table.recno());
    for (; !table.eof() && sameBytes(table.rawRecord(table.recno()), first, keyFields); table.skip())
        out << table.recno();
    return out;
}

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
    all.sets = sets();
    for (const WorkoutEntry& w : workouts())
        all.workouts << w.name;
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
    Built built;
    store::TableWriter exwork(exworkPath(), workout);
    QStringList neededInOrder;
    {
        const TableCopy fromWorkout(workout, exwork);
        workout.setOrder(QStringLiteral("workout"));
        const QList<const store::Field*> key{&workout.fields().at(workout.field(QStringLiteral("NAME")))};
        const int setName = workout.field(QStringLiteral("SET"));
        QSet<QString> named;
        for (const QString& w : choice.workouts)
            for (qint64 r : recordsOfKey(workout, library::trimmedRight(w), key)) {
                fromWorkout.append(r);
                const QString s = library::trimmedRight(workout.value(r, setName).toString());
                if (!named.contains(s)) {
                    named.insert(s);
                    neededInOrder << s;
                }
            }
        built.workoutRecords = exwork.recordCount();
    }
    store::TableWriter exset(exsetPath(), set);
    {
        const TableCopy fromSet(set, exset);
        set.setOrder(QStringLiteral("catname"));
        const store::Field* category = &set.fields().at(set.field(QStringLiteral("CATEGORY")));
        const store::Field* name = &set.fields().at(set.field(QStringLiteral("NAME")));
        QSet<QString> present;
        for (const SetEntry& e : choice.sets) {
            const QString n = library::trimmedRight(e.name);
            const QString key =
                library::trimmedRight(e.category).leftJustified(category->length, QLatin1Char(' '), true) + n;
            const QList<qint64> rows = recordsOfKey(set, key, {category, name});
            for (qint64 r : rows)
                fromSet.append(r);
            if (!rows.isEmpty())
                present.insert(n);
        }
        // A set that a chosen workout names goes along, in every category that holds its name.
        bool byName = false;
        for (const QString& s : neededInOrder) {
            if (present.contains(s))
                continue;
            if (!byName) {
                set.setOrder(QStringLiteral("setname"));
                byName = true;
            }
            for (qint64 r : recordsOfKey(set, s, {name}))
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
