#include "DbfFixture.h"
#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "LibraryExchangeFixture.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTest>

using namespace vornella;
using exchange::ConflictDecision;
using exchange::LibraryExport;
using exchange::LibraryImport;

// Lets the decision kind travel through QTest's data columns, which store their values as
// QVariant.
Q_DECLARE_METATYPE(ConflictDecision::Kind)

namespace {

// The sample library exported whole into an archive.
QString exportEverything(LibraryInstallation& from, const QString& archive)
{
    // Gives an empty string on success and the failure message otherwise, so that callers can
    // compare with QString() and a failing test prints the reason. writeArchive packs what
    // buildScratch has put into the scratch tables, hence the order.
    LibraryExport exporter(*from.session);
    exporter.buildScratch(exporter.everything());
    const exchange::ArchiveOutcome written = exporter.writeArchive(archive);
    return written.ok ? QString() : written.message;
}

using Records = QList<QList<QPair<QString, QVariant>>>;

// An archive as another program makes one: EXSET of the structure given and EXWORK, holding the
// records given, every file of the two (a memo file too) stored under DATA/. Empty when it failed.
QString madeArchive(LibraryInstallation& home, const QString& name, const store::Structure& sets,
                    const Records& setRecords, const Records& workoutRecords)
{
    const QString made = home.dir.filePath(name + "-made");
    QDir().mkpath(made);
    store::Table::create(made + "/EXSET.DBF", sets);
    store::Table::create(made + "/EXWORK.DBF", store::Schema::workoutTable());
    {
        auto set = store::Table::open(made + "/EXSET.DBF", store::Table::Access::Exclusive);
        for (const auto& record : setRecords)
            set->appendRecord(record);
        auto workout = store::Table::open(made + "/EXWORK.DBF", store::Table::Access::Exclusive);
        for (const auto& record : workoutRecords)
            workout->appendRecord(record);
    }
    QList<ArchiveEntry> entries;
    for (const QFileInfo& file : QDir(made).entryInfoList(QDir::Files, QDir::Name))
        entries.append({"DATA/" + file.fileName().toUtf8(), fileBytes(file.absoluteFilePath())});
    const QString archive = home.dir.filePath(name + ".zwk");
    return writeArchive(archive, entries) ? archive : QString();
}

// The distinct values of one column, in order of first appearance. The column counts from 0
// between the '|' signs: for "COOL DOWN|EASY 200|..." column 1 gives EASY 200. A set or workout
// spread over several records counts once.
QStringList names(const QStringList& rows, int column)
{
    QStringList out;
    for (const QString& r : rows)
        if (!out.contains(r.section('|', column, column)))
            out << r.section('|', column, column);
    return out;
}

// One interval row of a set as another program writes EXSET: category, name, stroke, reps x
// distance on seconds.
struct ForeignRow
{
    QString category;
    QString name;
    QString stroke;
    int reps = 1;
    int distance = 100;
    int seconds = 90;
};

QByteArray field(const QByteArray& bytes, int width, bool number = false)
{
    return number ? bytes.rightJustified(width, ' ', true) : bytes.leftJustified(width, ' ', true);
}

// EXSET and EXWORK as another program writes them: names of nameWidth characters, texts in the code
// page of the mark; every workout holds every set once.
QList<ArchiveEntry> foreignArchive(const QList<ForeignRow>& rows, const QStringList& workouts, int nameWidth,
                                   unsigned char mark = 0x03)
{
    QStringEncoder encoder(mark == 0xC9 ? "windows-1251" : "windows-1252");
    auto text = [&](const QString& t) {
        return QByteArray(encoder.encode(t));
    };
    DbfFixture set;
    set.codePage = mark;
    set.columns = {{"CATEGORY", 'C', 30}, {"NAME", 'C', nameWidth}, {"SET_REP", 'N', 3},
                   {"INT_REP", 'N', 3},   {"DIST", 'N', 5},         {"STROKE", 'C', 15},
                   {"DISP_TIME", 'C', 7}, {"TIME", 'N', 6},         {"COUNT", 'C', 1},
                   {"SET_DIST", 'N', 10}, {"SET_LENGTH", 'N', 10},  {"D_SETLEN", 'C', 10}};
    for (const ForeignRow& r : rows) {
        const long long distance = qlonglong(r.reps) * r.distance;
        const long long length = qlonglong(r.reps) * r.seconds;
        set.add(field(text(r.category), 30) + field(text(r.name), nameWidth) + field("1", 3, true) +
                field(QByteArray::number(r.reps), 3, true) + field(QByteArray::number(r.distance), 5, true) +
                field(text(r.stroke), 15) + field("1:30", 7) + field(QByteArray::number(r.seconds), 6, true) +
                field("U", 1) + field(QByteArray::number(distance), 10, true) +
                field(QByteArray::number(length), 10, true) + field("1:30", 10));
    }
    DbfFixture work;
    work.codePage = mark;
    work.columns = {{"NAME", 'C', 30},       {"SET", 'C', nameWidth}, {"SET_DIST", 'N', 10},
                    {"SET_LENGTH", 'N', 10}, {"WORK_DIST", 'N', 10},  {"WORK_LNGTH", 'N', 10}};
    QStringList names;
    for (const ForeignRow& r : rows)
        if (!names.contains(r.name))
            names << r.name;
    for (const QString& workout : workouts)
        for (const QString& n : names)
            work.add(field(text(workout), 30) + field(text(n), nameWidth) + field("100", 10, true) +
                     field("90", 10, true) + field("100", 10, true) + field("90", 10, true));
    return {{"DATA/EXSET.DBF", set.bytes()}, {"DATA/EXWORK.DBF", work.bytes()}};
}

} // namespace

// Export and import of sets and workouts over real tables and real archives.
class TestLibraryExchange : public QObject
{
    Q_OBJECT

private slots:
    // What a choice puts into EXSET and EXWORK: a workout brings every set it names, in every
    // category that holds the name, whether or not the set was chosen itself.
    void exportTakesTheChoiceAndTheSetsOfItsWorkouts_data()
    {
        QTest::addColumn<QStringList>("sets"); // CATEGORY/NAME
        QTest::addColumn<QStringList>("workouts");
        QTest::addColumn<QStringList>("setsExported"); // CATEGORY/NAME, in EXSET order
        QTest::addColumn<QStringList>("workoutsExported");
        // With no workout chosen, nothing but the chosen set may come along.
        QTest::newRow("sets only: EXWORK stays empty")
            << QStringList{"MAIN/PYRAMID"} << QStringList{} << QStringList{"MAIN/PYRAMID"} << QStringList{};
        // PYRAMID is not one of the workout's sets, so it shows that the direct choice and the
        // sets brought by the workout are joined. EASY 200 comes twice, from COOL DOWN and from
        // OTHER, because a workout record names a set without its category.
        QTest::newRow("a workout brings its sets, chosen or not")
            << QStringList{"MAIN/PYRAMID"} << QStringList{"FRIDAY SPEED"}
            << QStringList{"MAIN/PYRAMID",       "WARM UP/EASY 400",   "MAIN/3 ROUNDS 4X50",
                           "SPRINT/SPRINT 8X25", "COOL DOWN/EASY 200", "OTHER/EASY 200"}
            << QStringList{"FRIDAY SPEED"};
    }
    void exportTakesTheChoiceAndTheSetsOfItsWorkouts()
    {
        QFETCH(QStringList, sets);
        QFETCH(QStringList, workouts);
        QFETCH(QStringList, setsExported);
        QFETCH(QStringList, workoutsExported);
        LibraryInstallation home;
        // A second set under a name that workouts use, in another category.
        home.add(
            "SET",
            {{"CATEGORY", "OTHER"}, {"NAME", "EASY 200"}, {"SET_REP", 1}, {"INT_REP", 2}, {"DIST", 100}});
        LibraryExport exporter(*home.session);
        LibraryExport::Choice choice;
        // The split is at the first slash, and the rest is the name, so a name may itself contain
        // a slash.
        for (const QString& s : sets)
            choice.sets.append({s.section('/', 0, 0), s.section('/', 1)});
        choice.workouts = workouts;
        const LibraryExport::Built built = exporter.buildScratch(choice);

        // The scratch tables are opened straight from their files, so the checks do not rest on
        // what the exporter reports about them.
        const auto exset = store::Table::open(exporter.exsetPath(), store::Table::Access::ReadOnly);
        const auto exwork = store::Table::open(exporter.exworkPath(), store::Table::Access::ReadOnly);
        // Turns a structure into text, one line per field with name, type, length and decimals, so
        // that a failed comparison shows which field differs.
        auto fieldsOf = [](const store::Structure& s) {
            QStringList out;
            for (const auto& f : s)
                out << QString("%1 %2 %3 %4").arg(f.name).arg(f.type).arg(f.length).arg(f.decimals);
            return out;
        };
        // The scratch tables must have the very fields of the library's own tables, in the same
        // order.
        QCOMPARE(fieldsOf(exset->structure()), fieldsOf(store::Schema::setTable()));
        QCOMPARE(fieldsOf(exwork->structure()), fieldsOf(store::Schema::workoutTable()));
        QStringList gotSets;
        // Record numbers start at 1, and the fixed-width values are trimmed of their padding.
        for (qint64 r = 1; r <= exset->recordCount(); ++r) {
            const QString s =
                exset->value(r, 0).toString().trimmed() + "/" + exset->value(r, 1).toString().trimmed();
            // Only neighbouring repeats are merged. The records of one set belong together, so a
            // set written in two separate places would appear twice and fail the comparison.
            if (gotSets.isEmpty() || gotSets.last() != s)
                gotSets << s;
        }
        QCOMPARE(gotSets, setsExported);
        QStringList gotWorkouts;
        // Here repeats are dropped wherever they stand, so this checks which workouts came and in
        // what order, not whether their records are adjacent.
        for (qint64 r = 1; r <= exwork->recordCount(); ++r)
            if (!gotWorkouts.contains(exwork->value(r, 0).toString().trimmed()))
                gotWorkouts << exwork->value(r, 0).toString().trimmed();
        QCOMPARE(gotWorkouts, workoutsExported);
        QCOMPARE(built.setRecords, exset->recordCount());
        QCOMPARE(built.workoutRecords, exwork->recordCount());

        // The screen's click selects the same rows: both categories of a shared name.
        const QList<LibraryExport::SetEntry> rows = exporter.sets();
        QStringList clicked;
        // The numbers returned are positions in the list passed in, so that same list must be used
        // to look them up.
        for (int i : exporter.rowsSelectedBy(rows, {"FRIDAY SPEED"}))
            clicked << rows.at(i).category + "/" + rows.at(i).name;
        QVERIFY(clicked.contains("COOL DOWN/EASY 200"));
        QVERIFY(clicked.contains("OTHER/EASY 200"));
        // Five and not six: PYRAMID was a choice of its own in the second row, and the workout
        // alone does not select it.
        QCOMPARE(clicked.size(), 5);
    }

    // The whole library goes as the lists would send it: every set of the set list and every
    // workout of the workout list, chosen one by one, make the same two tables, record for record.
    void everythingIsEveryRowOfTheLists()
    {
        LibraryInstallation home;
        // A set under a name that workouts use in a second category, a deleted row, rows of one set
        // apart in the file.
        home.add("SET", {{"CATEGORY", "OTHER"}, {"NAME", "EASY 200"}, {"SET_REP", 1}, {"INT_REP", 2}});
        home.add("SET", {{"CATEGORY", "MAIN"}, {"NAME", "PYRAMID"}, {"SET_REP", 1}, {"INT_REP", 9}});
        home.add("SET", {{"CATEGORY", "AAA"}, {"NAME", "GONE"}, {"SET_REP", 1}, {"INT_REP", 1}});
        home.session->GF("0", "SET", true).deleteRecord();
        LibraryExport exporter(*home.session);
        auto records = [](const QString& path) {
            const auto t = store::Table::open(path, store::Table::Access::ReadOnly);
            QList<QByteArray> out;
            for (qint64 r = 1; r <= t->recordCount(); ++r)
                out << QByteArray(t->rawRecord(r), t->recordLength());
            return out;
        };
        const LibraryExport::Built all = exporter.buildScratch(exporter.everything());
        const QList<QByteArray> allSets = records(exporter.exsetPath());
        const QList<QByteArray> allWorkouts = records(exporter.exworkPath());
        LibraryExport::Choice lists;
        lists.sets = exporter.sets();
        for (const LibraryExport::WorkoutEntry& w : exporter.workouts())
            lists.workouts << w.name;
        const LibraryExport::Built listed = exporter.buildScratch(lists);
        QCOMPARE(records(exporter.exsetPath()), allSets);
        QCOMPARE(records(exporter.exworkPath()), allWorkouts);
        QCOMPARE(all.setRecords, listed.setRecords);
        QCOMPARE(all.workoutRecords, listed.workoutRecords);
        QCOMPARE(allSets.size(), home.rows("SET").size());
        QCOMPARE(allWorkouts.size(), home.rows("WORKOUT").size());
    }

    // The archive holds the two tables under the data folder's name, whatever else lies there. They
    // are built in TEMP\EXPORT: the data folder (which every backup takes whole) gains nothing, and
    // loses the scratch tables an earlier export left there, and nothing else.
    void archiveHoldsTheTwoTables()
    {
        LibraryInstallation home;
        const QString data = home.installation.dataDir();
        for (const char* file : {"EXSET.DBF", "EXWORK.DBF", "EXTRA.DBF"}) {
            QFile left(data + QLatin1String(file));
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write("left by an earlier export");
        }
        QStringList dataBefore = QDir(data).entryList(QDir::Files);
        dataBefore.removeAll("EXSET.DBF");
        dataBefore.removeAll("EXWORK.DBF");
        const QString archive = home.dir.filePath("out.zwk");
        QCOMPARE(exportEverything(home, archive), QString());
        QCOMPARE(QDir(data).entryList(QDir::Files), dataBefore);
        LibraryExport exporter(*home.session);
        QCOMPARE(QFileInfo(exporter.exsetPath()).absolutePath(),
                 QFileInfo(home.temp() + "EXPORT").absoluteFilePath());
        QVERIFY(QFileInfo(exporter.exsetPath()).isFile());
        QVERIFY(QFileInfo(exporter.exworkPath()).isFile());
        QCOMPARE(QDir(home.temp() + "EXPORT").entryList(QDir::Files),
                 (QStringList{"EXSET.DBF", "EXWORK.DBF"}));
        const QStringList entries = [&] {
            QStringList out;
            int error = 0;
            zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
            for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i)
                out << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
            if (z)
                zip_discard(z);
            return out;
        }();
        QCOMPARE(entries, (QStringList{"DATA/EXSET.DBF", "DATA/EXWORK.DBF"}));
        QVERIFY(!QFile::exists(archive + ".vndraft"));
    }

    // Overwrite Existing: the library becomes the import, nothing else; a first-version file
    // replaces only its own table.
    void overwriteReplacesTheLibrary()
    {
        LibraryInstallation source;
        source.add(
            "SET",
            {{"CATEGORY", "NEW"}, {"NAME", "ONLY HERE"}, {"SET_REP", 2}, {"INT_REP", 1}, {"DIST", 50}});
        const QString archive = source.dir.filePath("all.zwk");
        QCOMPARE(exportEverything(source, archive), QString());

        LibraryInstallation target;
        target.add("WORKOUT", {{"NAME", "TARGET ONLY"}, {"SET", "EASY 200"}});
        const LibraryImport::Outcome out =
            LibraryImport(*target.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Overwrite, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        QStringList want = source.rows("SET"), got = target.rows("SET");
        want.sort();
        got.sort();
        QCOMPARE(got, want);
        want = names(source.rows("WORKOUT"), 0);
        got = names(target.rows("WORKOUT"), 0);
        want.sort();
        got.sort();
        QCOMPARE(got, want);
        // Removed for good: the files hold no deleted records.
        QCOMPARE(target.session->GF("0", "SET", true).recordCount(), qint64(source.rows("SET").size()));
        // The import's working files went with it.
        QCOMPARE(QDir(target.temp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The import is committed before the pack that removes the old records: a pack that fails (here
    // its draft's name is taken, as a full disk would refuse it) leaves the import in and says so.
    void aFailedPackLeavesTheImportIn()
    {
        LibraryInstallation source;
        source.add("WORKOUT", {{"NAME", "ONLY IN SOURCE"}, {"SET", "EASY 200"}});
        const QString archive = source.dir.filePath("all.zwk");
        QCOMPARE(exportEverything(source, archive), QString());
        LibraryInstallation target;
        target.add("WORKOUT", {{"NAME", "TARGET ONLY"}, {"SET", "EASY 200"}});
        QVERIFY(QDir().mkpath(target.installation.dataDir() + "~new_WORKOUT.DBF/x"));
        const LibraryImport::Outcome out =
            LibraryImport(*target.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Overwrite, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        QVERIFY2(out.packProblem.contains("WORKOUT"), qPrintable(out.packProblem));
        QStringList got = names(target.rows("WORKOUT"), 0), want = names(source.rows("WORKOUT"), 0);
        got.sort();
        want.sort();
        QCOMPARE(got, want);
        // The old records are still in the file, deleted, for the next re-index.
        QVERIFY(target.session->GF("0", "WORKOUT", true).recordCount() >
                qint64(source.rows("WORKOUT").size()));
    }

    // Add To Existing with every name in use: each choice of the conflict dialog, for sets and
    // for workouts; a cancel at any clash leaves the library as it was.
    void everyConflictChoice_data()
    {
        QTest::addColumn<ConflictDecision::Kind>("forSets");
        QTest::addColumn<ConflictDecision::Kind>("forWorkouts");
        using K = ConflictDecision::Kind;
        // The first kind answers the clashes of sets, the second those of workouts.
        QTest::newRow("keep both") << K::Keep << K::Keep;
        QTest::newRow("replace") << K::Replace << K::Replace;
        QTest::newRow("rename") << K::Rename << K::Rename;
        QTest::newRow("cancel at a set") << K::Cancel << K::Keep;
        // The set clashes have all been answered by the time of this cancel, so the renames
        // decided for them must be dropped too.
        QTest::newRow("cancel at a workout, sets decided") << K::Rename << K::Cancel;
    }
    void everyConflictChoice()
    {
        QFETCH(ConflictDecision::Kind, forSets);
        QFETCH(ConflictDecision::Kind, forWorkouts);
        LibraryInstallation home;
        const QString archive = home.dir.filePath("all.zwk");
        // The library is exported and then imported into itself, so that each name in the archive
        // clashes.
        QCOMPARE(exportEverything(home, archive), QString());
        const QStringList before = home.library();
        const QStringList setsBefore = home.rows("SET");
        const QStringList workoutsBefore = home.rows("WORKOUT");

        int setClashes = 0, workoutClashes = 0;
        // Stands in for the conflict dialog: it counts the questions, checks what the dialog would
        // be given, and answers with the kinds of the current row. QTest::qFail is used since
        // QVERIFY would return without a decision.
        const exchange::ConflictResolver resolver = [&](const exchange::ImportConflict& c) {
            (c.sets ? setClashes : workoutClashes)++;
            // Both sides are shown: the sample holds each set in one category.
            if (c.library.rows.isEmpty() && c.library.setsOfWorkout.isEmpty())
                QTest::qFail("the library side is empty", __FILE__, __LINE__);
            // Archive and library hold the same sets here, so both sides of a clash must list
            // equally many rows.
            if (c.sets && c.import.rows.size() != c.library.rows.size())
                QTest::qFail("the sides differ", __FILE__, __LINE__);
            // The name check refuses the library's names and the name as it stands.
            if (!c.nameTaken(c.name) || c.nameTaken(c.name + " NEW"))
                QTest::qFail("the name check is wrong", __FILE__, __LINE__);
            ConflictDecision d;
            d.kind = c.sets ? forSets : forWorkouts;
            // The new name is made with the width and the name check that came with the conflict,
            // as the dialog would have to do. With the first number free it ends in " (2)".
            if (d.kind == ConflictDecision::Kind::Rename)
                d.newName = LibraryImport::numberedName(c.name, c.nameWidth, c.nameTaken);
            return d;
        };
        const LibraryImport::Outcome out =
            LibraryImport(*home.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Add, resolver);
        using K = ConflictDecision::Kind;
        if (forSets == K::Cancel || forWorkouts == K::Cancel) {
            QCOMPARE(out.result, LibraryImport::Outcome::Result::Cancelled);
            QCOMPARE(home.library(), before);
            // Nothing was written to the files either: a fresh session reads the old library.
            home.session->closeAll();
            // The first session is closed and a second one opened, so the count comes from the
            // files and not from tables held in memory.
            store::Session fresh(home.installation.mainDir(), home.installation.dataDir());
            QCOMPARE(fresh.GF("0", "SET", false).recordCount(), qint64(setsBefore.size()));
            return;
        }
        QVERIFY2(out.ok(), qPrintable(out.message));
        // One question per name, not per record: the sample has nine sets and three workouts,
        // several of them spread over more than one record.
        QCOMPARE(setClashes, 9);
        QCOMPARE(workoutClashes, 3);
        const QStringList sets = home.rows("SET");
        const QStringList workouts = home.rows("WORKOUT");
        switch (forSets) {
        case K::Keep:
            // The import comes in after the library, beside it.
            QCOMPARE(sets.mid(0, setsBefore.size()), setsBefore);
            // Each record is there twice, yet the list of names has not grown: both versions of a
            // set share the name.
            QCOMPARE(sets.size(), 2 * setsBefore.size());
            QCOMPARE(names(sets, 1), names(setsBefore, 1));
            break;
        case K::Replace: {
            // Replacing a set with its own copy gives the same rows, but the replaced records may
            // stand elsewhere in the table, hence the sorting.
            QStringList a = sets, b = setsBefore;
            a.sort();
            b.sort();
            QCOMPARE(a, b);
            break;
        }
        // Reached for Rename alone, as the cancelling rows have returned above. The old records
        // stay, and each old name must have a twin ending in " (2)".
        default:
            QCOMPARE(sets.size(), 2 * setsBefore.size());
            for (const QString& n : names(setsBefore, 1))
                QVERIFY2(names(sets, 1).contains(n + " (2)"), qPrintable(n));
            break;
        }
        if (forWorkouts == K::Rename) {
            QCOMPARE(workouts.size(), 2 * workoutsBefore.size());
            // A renamed workout names the renamed sets, which the import brought with it.
            for (const QString& r : workouts.mid(workoutsBefore.size())) {
                // The imported rows follow the old ones, so those after the old count are the new.
                // Column 0 is the workout's name and column 1 the set it refers to; without the
                // second check a renamed workout could still point at the library's old set.
                QVERIFY(r.section('|', 0, 0).endsWith(" (2)"));
                QVERIFY2(r.section('|', 1, 1).endsWith(" (2)"), qPrintable(r));
            }
        } else if (forWorkouts == K::Replace) {
            // The old workout's records must go as the imported ones come in, so the count stays
            // the same.
            QCOMPARE(workouts.size(), workoutsBefore.size());
        }
    }

    // A set whose name the library holds in another category is a clash whose library side is that
    // set, in its category; replacing takes it, so one set answers to the name.
    void clashInAnotherCategory()
    {
        LibraryInstallation source;
        store::Table& set = source.session->GF("0", "SET", true);
        source.session->inOneUnit([&] {
            for (qint64 r : set.visibleRecords()) {
                set.go(r);
                set.replace("CATEGORY", "ELSEWHERE");
            }
        });
        LibraryExport exporter(*source.session);
        exporter.buildScratch({{{"ELSEWHERE", "EASY 200"}}, {}});
        const QString archive = source.dir.filePath("one.zwk");
        QVERIFY(exporter.writeArchive(archive).ok);

        LibraryInstallation home;
        int asked = 0;
        const LibraryImport::Outcome out =
            LibraryImport(*home.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Add,
                     [&](const exchange::ImportConflict& c) {
                         ++asked;
                         if (c.library.rows.size() != 1 || c.library.category != "COOL DOWN" ||
                             c.import.rows.size() != 1 || c.import.category != "ELSEWHERE")
                             QTest::qFail("wrong sides", __FILE__, __LINE__);
                         return ConflictDecision{ConflictDecision::Kind::Replace, {}};
                     });
        QVERIFY2(out.ok(), qPrintable(out.message));
        QCOMPARE(asked, 1);
        const QStringList rows = home.rows("SET");
        QCOMPARE(rows.filter("|EASY 200|").size(), 1);
        QVERIFY(!rows.filter("ELSEWHERE|EASY 200|").isEmpty());
    }

    // An EXSET with a memo field of its own (another program's export): its memo file travels
    // with it, and the rows come in, the memo left behind as SET has no such field.
    void aTableWithAMemoFileIsImported()
    {
        LibraryInstallation home;
        store::Structure sets = store::Schema::setTable();
        sets.append({"NOTES", 'M', 10, 0});
        const QString archive = madeArchive(home, "memo", sets,
                                            {{{"CATEGORY", "MEMO"},
                                              {"NAME", "WITH NOTES"},
                                              {"INT_REP", 2},
                                              {"DIST", 100},
                                              {"NOTES", "a long note on the set"}}},
                                            {});
        QVERIFY(archive.endsWith(".zwk"));
        const LibraryImport::Outcome out =
            LibraryImport(*home.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Add, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        QCOMPARE(home.rows("SET").filter("MEMO|WITH NOTES|").size(), 1);
    }

    // One set name held by two categories of the archive: a workout row follows the set that
    // answers to the name in the archive (its rows come first), whatever became of the other.
    void workoutsFollowTheSetTheirNameFinds_data()
    {
        QTest::addColumn<ConflictDecision::Kind>("first");
        QTest::addColumn<ConflictDecision::Kind>("second");
        QTest::addColumn<QString>("named");
        using K = ConflictDecision::Kind;
        QTest::newRow("both renamed") << K::Rename << K::Rename << "PYRAMID (2)";
        QTest::newRow("the first kept, the second renamed") << K::Keep << K::Rename << "PYRAMID";
    }
    void workoutsFollowTheSetTheirNameFinds()
    {
        QFETCH(ConflictDecision::Kind, first);
        QFETCH(ConflictDecision::Kind, second);
        QFETCH(QString, named);
        LibraryInstallation home;
        // The 900-yard pyramid answers to the name; a 400-yard drill copy comes after it.
        const QString archive = madeArchive(
            home, "two", store::Schema::setTable(),
            {{{"CATEGORY", "MAIN"}, {"NAME", "PYRAMID"}, {"INT_REP", 9}, {"DIST", 100}, {"SET_DIST", 900}},
             {{"CATEGORY", "DRILL"}, {"NAME", "PYRAMID"}, {"INT_REP", 4}, {"DIST", 100}, {"SET_DIST", 400}}},
            {{{"NAME", "LONG DAY"}, {"SET", "PYRAMID"}, {"SET_DIST", 900}}});
        QVERIFY(archive.endsWith(".zwk"));
        QStringList asked;
        const LibraryImport::Outcome out =
            LibraryImport(*home.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Add,
                     [&](const exchange::ImportConflict& c) {
                         if (!c.sets)
                             return ConflictDecision{};
                         asked << c.category;
                         ConflictDecision d{asked.size() == 1 ? first : second, {}};
                         if (d.kind == ConflictDecision::Kind::Rename)
                             d.newName = LibraryImport::numberedName(c.name, c.nameWidth, c.nameTaken);
                         return d;
                     });
        QVERIFY2(out.ok(), qPrintable(out.message));
        QCOMPARE(asked, (QStringList{"MAIN", "DRILL"}));
        QCOMPARE(home.rows("WORKOUT").filter("LONG DAY|").first().section('|', 1, 1), named);
    }

    // The first version's tables: SET without the display length, WORKOUT rows without their set's
    // distance and length; the name of the file says what it holds.
    void firstVersionTablesAreRepaired()
    {
        LibraryInstallation home;
        const QString old = home.dir.filePath("old");
        QDir().mkpath(old);
        store::Structure setStructure = store::Schema::setTable();
        // The display length is the last field, so dropping it gives the older layout.
        setStructure.removeLast(); // no D_SETLEN
        store::Table::create(old + "/SET.DBF", setStructure);
        {
            // The inner block closes the exclusively opened table before the import has to read
            // the file.
            auto t = store::Table::open(old + "/SET.DBF", store::Table::Access::Exclusive);
            t->appendRecord({{"CATEGORY", "OLD"},
                             {"NAME", "OLD SET"},
                             {"SET_REP", 1},
                             {"INT_REP", 4},
                             {"DIST", 100},
                             {"STROKE", "FREE"},
                             {"SET_DIST", 400},
                             {"SET_LENGTH", 3725}});
        }
        LibraryImport::Outcome out =
            LibraryImport(*home.session)
                .run(old + "/SET.DBF", LibraryImport::Source::FirstVersion, LibraryImport::Mode::Add, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        const QStringList oldSet = home.rows("SET").filter("OLD|OLD SET|");
        QCOMPARE(oldSet.size(), 1);
        // The missing display length is worked out from SET_LENGTH: 3725 seconds are 3600 + 2 x 60
        // + 5, so 1:02:05.
        QCOMPARE(oldSet.first().section('|', 11), QString("1:02:05"));

        store::Table::create(old + "/WORKOUT.DBF", store::Schema::workoutTable());
        {
            auto t = store::Table::open(old + "/WORKOUT.DBF", store::Table::Access::Exclusive);
            // The first row leaves out the set's distance and length, which the import must look
            // up. The second carries values that are plainly not those of EASY 200, to show that
            // existing values are kept.
            t->appendRecord({{"NAME", "OLD WORKOUT"}, {"SET", "OLD SET"}, {"WORK_DIST", 400}});
            t->appendRecord(
                {{"NAME", "OLD WORKOUT"}, {"SET", "EASY 200"}, {"SET_DIST", 999}, {"SET_LENGTH", 1}});
        }
        const QStringList setsBefore = home.rows("SET");
        out =
            LibraryImport(*home.session)
                .run(old + "/WORKOUT.DBF", LibraryImport::Source::FirstVersion, LibraryImport::Mode::Add, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        // A file named WORKOUT brings workouts only, so the sets stay as they were.
        QCOMPARE(home.rows("SET"), setsBefore);
        const QStringList rows = home.rows("WORKOUT").filter("OLD WORKOUT|");
        // OLD SET was added by the import above, so its 400 and 3725 can be filled in from the
        // library. The second row keeps its own 999 and 1.
        QCOMPARE(rows, (QStringList{"OLD WORKOUT|OLD SET|400|3725|400|", "OLD WORKOUT|EASY 200|999|1||"}));

        // Neither name: nothing is taken, and the import still ends well.
        QFile::copy(old + "/SET.DBF", old + "/OTHER.DBF");
        const QStringList before = home.library();
        out = LibraryImport(*home.session)
                  .run(old + "/OTHER.DBF", LibraryImport::Source::FirstVersion,
                       LibraryImport::Mode::Overwrite, {});
        QVERIFY(out.ok());
        QCOMPARE(home.library(), before);
    }

    // An archive that is no export, holds a table that cannot be read or a text the library cannot
    // store, is refused whether it would overwrite or add: the library and the TEMP folder stay
    // exactly as they were.
    void unusableArchivesAreRefused_data()
    {
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<QString>("named");
        LibraryInstallation sample;
        LibraryExport exporter(*sample.session);
        exporter.buildScratch(exporter.everything());
        const QByteArray exset = fileBytes(exporter.exsetPath());
        const QByteArray exwork = fileBytes(exporter.exworkPath());
        QTest::newRow("no EXWORK") << QList<ArchiveEntry>{{"DATA/EXSET.DBF", exset}} << "EXWORK.DBF";
        QTest::newRow("no EXSET") << QList<ArchiveEntry>{{"DATA/EXWORK.DBF", exwork}} << "EXSET.DBF";
        QTest::newRow("EXSET no table")
            << QList<ArchiveEntry>{{"DATA/EXSET.DBF", "not a table at all"}, {"DATA/EXWORK.DBF", exwork}}
            << "EXSET.DBF";
        QTest::newRow("tables swapped: EXSET has no CATEGORY")
            << QList<ArchiveEntry>{{"DATA/EXSET.DBF", exwork}, {"DATA/EXWORK.DBF", exset}} << "EXSET.DBF";
        QByteArray damaged = exwork;
        damaged.replace(damaged.indexOf("      2000"), 10, "      2X00");
        QTest::newRow("a damaged number")
            << QList<ArchiveEntry>{{"DATA/EXSET.DBF", exset}, {"DATA/EXWORK.DBF", damaged}} << "EXWORK.DBF";
        QTest::newRow("an entry outside the data folder")
            << QList<ArchiveEntry>{{"DATA/EXSET.DBF", exset}, {"DATA/../EXWORK.DBF", exwork}}
            << "DATA/../EXWORK.DBF";
        // A name, a category or a stroke that the library cannot store as it stands: a control
        // character, a letter its code page lacks.
        QTest::newRow("code page 1251 names")
            << foreignArchive(
                   {{"MAIN", QString::fromUtf8("ЖАБА"), "FREE"}, {"MAIN", QString::fromUtf8("ДЫНЯ"), "BACK"}},
                   {"DAY"}, 30, 0xC9)
            << QString::fromUtf8(", which the library's code page (Windows-1252) cannot hold (in EXSET.DBF)");
        QTest::newRow("a code page 1251 stroke")
            << foreignArchive({{"MAIN", "FROG", QString::fromUtf8("ЖАБА")}}, {"DAY"}, 30, 0xC9)
            << QString::fromUtf8("The stroke ЖАБА holds Ж");
        QTest::newRow("ETX and STX in a stroke") << foreignArchive({{"MAIN", "WIRE",
                                                                     "\x03\x02"
                                                                     "25"}},
                                                                   {"DAY"}, 30)
                                                 << "The stroke ␃␂25 holds the control character U+0003";
        QTest::newRow("a line break in a category")
            << foreignArchive({{"MAIN\nSET", "BROKEN", "FREE"}}, {"DAY"}, 30)
            << "The category MAIN␊SET holds the control character U+000a";
        QTest::newRow("a tab in a workout name")
            << foreignArchive({{"MAIN", "SWIM", "FREE"}}, {"FRI\tDAY"}, 30)
            << "The workout name FRI␉DAY holds the control character U+0009";
    }
    void unusableArchivesAreRefused()
    {
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(QString, named);
        LibraryInstallation home;
        const QString archive = home.dir.filePath("bad.zwk");
        QVERIFY(writeArchive(archive, entries));
        const QStringList before = home.library();
        const QStringList tree = treeListing(home.installation.mainDir());
        for (LibraryImport::Mode mode : {LibraryImport::Mode::Overwrite, LibraryImport::Mode::Add}) {
            const LibraryImport::Outcome out =
                LibraryImport(*home.session)
                    .run(archive, LibraryImport::Source::Archive, mode,
                         [](const exchange::ImportConflict&) { return ConflictDecision{}; });
            QCOMPARE(out.result, LibraryImport::Outcome::Result::Refused);
            QVERIFY2(out.message.contains(named), qPrintable(out.message));
            QCOMPARE(home.library(), before);
            QCOMPARE(treeListing(home.installation.mainDir()), tree);
        }
    }

    // Names are compared as the library will store them, cut to its 30 characters: two sets that
    // the cut makes one come in apart (the later numbered, its workout following it), and a name
    // whose first 30 characters the library holds is a clash with it.
    void importComparesNamesAsTheyWillBeStored()
    {
        const QString l30(30, 'L');
        const QString easy = QString("EASY 400").leftJustified(30, ' ') + "-LONG";
        LibraryInstallation source;
        const QString archive = source.dir.filePath("wide.zwk");
        QVERIFY(writeArchive(archive, foreignArchive({{"WIDE", l30 + "-ALPHA", "FREE", 4, 100, 90},
                                                      {"WIDE", l30 + "-BETA", "BACK", 8, 50, 60},
                                                      {"WARM UP", easy, "KICK", 2, 25, 30}},
                                                     {"WIDE DAY"}, 40)));

        LibraryInstallation over;
        LibraryImport::Outcome out =
            LibraryImport(*over.session)
                .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Overwrite, {});
        QVERIFY2(out.ok(), qPrintable(out.message));
        const QString beta = QString(26, 'L') + " (2)";
        QCOMPARE(over.rows("SET").filter("|" + l30 + "|").size(), 1);
        QVERIFY(over.rows("SET").filter("|" + l30 + "|").first().contains("|FREE|"));
        QCOMPARE(over.rows("SET").filter("|" + beta + "|").size(), 1);
        QVERIFY(over.rows("SET").filter("|" + beta + "|").first().contains("|BACK|"));
        QCOMPARE(names(over.rows("WORKOUT"), 1), (QStringList{l30, beta, "EASY 400"}));

        // Added to the sample library: the 30 characters EASY 400 is the library's EASY 400.
        LibraryInstallation add;
        QStringList asked;
        out = LibraryImport(*add.session)
                  .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Add,
                       [&](const exchange::ImportConflict& c) {
                           asked << c.name;
                           return ConflictDecision{
                               ConflictDecision::Kind::Rename,
                               LibraryImport::numberedName(c.name, c.nameWidth, c.nameTaken)};
                       });
        QVERIFY2(out.ok(), qPrintable(out.message));
        QVERIFY2(asked.contains("EASY 400"), qPrintable(asked.join(", ")));
        const QStringList easyRows = add.rows("SET").filter("|EASY 400|");
        QVERIFY(!easyRows.isEmpty());
        for (const QString& r : easyRows)
            QVERIFY2(!r.contains("|KICK|"), qPrintable(r));
        QCOMPARE(add.rows("SET").filter("|EASY 400 (2)|").size(), 1);
    }

    // The numbered name of a clash: the lowest free n, the name cut to leave room within the field.
    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first free") << "EASY 200" << QStringList{} << "EASY 200 (2)";
        QTest::newRow("lowest free") << "EASY 200" << QStringList{"EASY 200 (2)", "EASY 200 (4)"}
                                     << "EASY 200 (3)";
        QTest::newRow("cut to fit") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234" << QStringList{}
                                    << "ABCDEFGHIJKLMNOPQRSTUVWXYZ (2)";
        QTest::newRow("cut further for two digits")
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"
            << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ (2)", "ABCDEFGHIJKLMNOPQRSTUVWXYZ (3)",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ (4)", "ABCDEFGHIJKLMNOPQRSTUVWXYZ (5)",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ (6)", "ABCDEFGHIJKLMNOPQRSTUVWXYZ (7)",
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZ (8)", "ABCDEFGHIJKLMNOPQRSTUVWXYZ (9)"}
            << "ABCDEFGHIJKLMNOPQRSTUVWXY (10)";
        QTest::newRow("a blank name") << "   " << QStringList{} << "(2)";
        QTest::newRow("no blank before the number")
            << "ABCDEFGHIJKLMNOPQRSTUVWXY Z123" << QStringList{} << "ABCDEFGHIJKLMNOPQRSTUVWXY (2)";
    }
    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QString got =
            LibraryImport::numberedName(name, 30, [&](const QString& n) { return taken.contains(n); });
        QCOMPARE(got, expected);
        QVERIFY(got.size() <= 30);
    }
};

QTEST_GUILESS_MAIN(TestLibraryExchange)
#include "tst_libraryexchange.moc"
