#include "LibraryImport.h"

#include "core/TimeFormat.h"
#include "library/StoredText.h"
#include "library/TableFields.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/TableReader.h"
#include "TableCopy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <vector>

namespace vornella::exchange {

namespace {

const QString kSet = QStringLiteral("SET");
const QString kWorkout = QStringLiteral("WORKOUT");
const QString kItemp = QStringLiteral("ITEMP");
const QString kTemp = QStringLiteral("TEMP");
// The private working folder of an import, below TEMP.
const QString kWorkPrefix = QStringLiteral("~import.");

// Rounds a field to a whole number: 2.5 gives 3. An empty value gives 0, and so does anything of
// 1e15 or more in size or not a number, which keeps the rounding within the range of the result.
long long whole(const QVariant& v)
{
    const double d = v.toDouble();
    return std::fabs(d) < 1e15 ? qRound64(d) : 0;
}

// A table's tags are rebuilt once, however the taking ends.
class DeferredTags
{
public:
    explicit DeferredTags(store::Table& table) : m_table(table) { m_table.deferTags(); }
    ~DeferredTags() { m_table.resumeTags(); }
    DeferredTags(const DeferredTags&) = delete;
    DeferredTags& operator=(const DeferredTags&) = delete;

private:
    store::Table& m_table;
};

// Opens a file that should be a table and reads every value of it, record after record, so that a
// damaged one is found before anything is changed. The fields named must be there.
QString checkTable(const QString& path, const QString& shownName, const QStringList& needed)
{
    try {
        store::TableReader table(path);
        for (const QString& f : needed)
            if (table.fieldIndex(f) < 0)
                return shownName + QStringLiteral(" HAS NO FIELD ") + f + QStringLiteral(": IT IS NO ") +
                       (needed.contains(QStringLiteral("CATEGORY")) ? QStringLiteral("SET")
                                                                    : QStringLiteral("WORKOUT")) +
                       QStringLiteral(" TABLE");
        const int fields = int(table.fields().size());
        while (table.next()) {
            if (table.isDeleted())
                continue;
            for (int i = 0; i < fields; ++i)
                if (!table.fields().at(i).hidden())
                    (void)table.value(i);
        }
    } catch (const store::StoreError& e) {
        return shownName + QStringLiteral(" IS NO READABLE TABLE: ") + e.message();
    }
    return QString();
}

// CATEGORY in the list for sets also steers the wording in checkTable, so it must stay out of the
// list for workouts.
QStringList neededFields(bool sets)
{
    return sets ? QStringList{QStringLiteral("CATEGORY"), QStringLiteral("NAME")}
                : QStringList{QStringLiteral("NAME"), QStringLiteral("SET")};
}

// One side of a clash, from the records of a set or a workout in record order.
ConflictSide describe(store::Table& table, const QList<qint64>& records, bool sets, bool librarySide)
{
    ConflictSide side;
    if (records.isEmpty())
        return side;
    const qint64 first = records.first();
    if (sets) {
        int id = 0;
        for (qint64 r : records) {
            table.go(r);
            side.rows.append(library::IntervalRow::fromRecord(++id, table));
        }
        table.go(first);
        side.category = library::trimmedRight(table.text(QStringLiteral("CATEGORY"))).trimmed();
        side.repeats = whole(table.value(table.field(QStringLiteral("SET_REP"))));
        side.yards = whole(table.value(table.field(QStringLiteral("SET_DIST"))));
        side.time =
            librarySide
                ? table.text(QStringLiteral("D_SETLEN")).trimmed()
                : core::HCONVERT(whole(table.value(table.field(QStringLiteral("SET_LENGTH"))))).trimmed();
    } else {
        const int set = table.field(QStringLiteral("SET"));
        const int dist = table.fieldIndex(QStringLiteral("SET_DIST"));
        for (qint64 r : records)
            side.setsOfWorkout.append({library::trimmedRight(table.value(r, set).toString()),
                                       dist >= 0 ? whole(table.value(r, dist)) : 0});
        const int workDist = table.fieldIndex(QStringLiteral("WORK_DIST"));
        const int workLength = table.fieldIndex(QStringLiteral("WORK_LNGTH"));
        side.yards = workDist >= 0 ? whole(table.value(first, workDist)) : 0;
        side.time = core::HCONVERT(workLength >= 0 ? whole(table.value(first, workLength)) : 0).trimmed();
    }
    return side;
}

// A name as a field of the library will hold it: without the blanks that pad it, cut to the
// field's width.
QString asStored(const QString& text, int width)
{
    return library::trimmedRight(library::trimmedRight(text).left(width));
}

// Why a record of the import cannot go into the library as it stands (a text field holding a
// control character, or a character the library's code page cannot hold, which would be stored
// as "?" and could merge two names into one); empty when it can.
class StorableTexts
{
public:
    StorableTexts(const store::Table& from, const QString& shownName, const store::Table& to, bool sets)
        : m_from(from), m_shownName(shownName), m_codePage(to.codePage()),
          m_sameCodePage(from.codePage().mark() == to.codePage().mark())
    {
        for (int i = 0; i < from.fields().size(); ++i) {
            const store::Field& f = from.fields().at(i);
            const int target = to.fieldIndex(f.name);
            if (f.hidden() || target < 0 || to.fields().at(target).type != 'C')
                continue;
            const QString what = f.name == QLatin1String("NAME")  ? (sets ? QStringLiteral("the set name")
                                                                          : QStringLiteral("the workout name"))
                                 : f.name == QLatin1String("SET") ? QStringLiteral("the set name")
                                 : f.name == QLatin1String("CATEGORY") ? QStringLiteral("the category")
                                 : f.name == QLatin1String("STROKE")   ? QStringLiteral("the stroke")
                                                                     : QStringLiteral("the field ") + f.name;
            m_fields.append({i, what});
        }
    }

    QString refusal(qint64 recno) const
    {
        const char* record = m_from.rawRecord(recno);
        for (const auto& [field, what] : m_fields) {
            // In the library's own code page only a byte below 32 or from 127 to 159 can stand for
            // a character it refuses: a field without one is taken undecoded.
            const store::Field& f = m_from.fields().at(field);
            if (m_sameCodePage && std::none_of(record + f.offset, record + f.offset + f.length, [](char c) {
                    const auto b = static_cast<unsigned char>(c);
                    return b < 32 || (b >= 127 && b < 160);
                }))
                continue;
            const QString text = library::trimmedRight(m_from.value(recno, field).toString());
            // A text decoded from the library's own code page is held by it, control characters
            // aside.
            const bool control = std::any_of(text.cbegin(), text.cend(), library::StoredText::isControl);
            if (!control && (m_sameCodePage || m_codePage.holds(text)))
                continue;
            const QString why = library::StoredText::refusal(what, text, m_codePage);
            return why.left(1).toUpper() + why.mid(1) +
                   QStringLiteral(" (in %1): nothing was imported").arg(m_shownName);
        }
        return QString();
    }

private:
    const store::Table& m_from;
    QString m_shownName;
    store::CodePage m_codePage;
    bool m_sameCodePage;
    QList<QPair<int, QString>> m_fields;
};

} // namespace

// What one import has gathered on its way: the sets renamed (carried into the imported workouts'
// set names), the counts, and whether the coach cancelled.
struct LibraryImport::Take
{
    Mode mode = Mode::Overwrite;
    Source source = Source::Archive;
    const ConflictResolver* resolver = nullptr;
    const Progress* progress = nullptr;
    // Old set name to new one, filled while the sets are taken and read while the workouts are.
    QHash<QString, QString> setRenames;
    Outcome* out = nullptr;
    // Runs on across both tables, so progress does not start again at the workouts.
    qint64 done = 0;
    qint64 total = 0;
    bool cancelled = false;
    // A text here ends the import as refused, just as cancelled ends it without a message.
    QString refusal;
};

LibraryImport::LibraryImport(store::Session& session) : m_session(session) {}

// Asks the session where ITEMP would lie and takes that folder, so the files put there and the
// work table share one place.
QString LibraryImport::tempDir() const
{
    return QFileInfo(m_session.tablePath(kItemp, kTemp)).absolutePath();
}

LibraryImport::WorkFolder::WorkFolder(QString mainDir, QString temp)
    : m_mainDir(std::move(mainDir)), m_temp(std::move(temp))
{}

LibraryImport::WorkFolder::~WorkFolder()
{
    if (!m_path.isEmpty())
        store::FileNames::removeFolder(m_path);
}

bool LibraryImport::WorkFolder::make(QString* why)
{
    if (store::FileNames::isLink(m_temp)) {
        *why = QStringLiteral("THE TEMP FOLDER ") + QDir::toNativeSeparators(m_temp) +
               QStringLiteral(" IS A LINK, WHICH THE PROGRAM NEVER FOLLOWS");
        return false;
    }
    QString problem;
    if (!store::FileNames::makeFolder(m_mainDir, m_temp, &problem)) {
        *why = QStringLiteral("NO WORKING FOLDER CAN BE MADE: ") + problem;
        return false;
    }
    // Whoever holds the library's tables is the one import at work here: a folder another import
    // left is one whose program is gone.
    const QDir temp(m_temp);
    for (const QString& left :
         temp.entryList({kWorkPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        store::FileNames::removeFolder(temp.filePath(left));
    const QString path = temp.filePath(kWorkPrefix + QString::number(QCoreApplication::applicationPid()));
    if (!QDir().mkdir(path)) {
        *why = QStringLiteral("NO WORKING FOLDER CAN BE MADE IN ") + QDir::toNativeSeparators(m_temp);
        return false;
    }
    m_path = path;
    return true;
}

QString LibraryImport::WorkFolder::relative() const
{
    return QDir(m_mainDir).relativeFilePath(m_path);
}

// Looks for the text anywhere in the path, in either case, so both SET.DBF and exset.dbf count as
// sets.
bool LibraryImport::holdsSets(const QString& path)
{
    return path.contains(QLatin1String("SET.DBF"), Qt::CaseInsensitive);
}

// The test for sets comes first, so no path is taken for both kinds.
bool LibraryImport::holdsWorkouts(const QString& path)
{
    return !holdsSets(path) && path.contains(QLatin1String("WORKOUT.DBF"), Qt::CaseInsensitive);
}

QString LibraryImport::numberedName(const QString& name, int width,
                                    const std::function<bool(const QString&)>& taken)
{
    const QString base = library::trimmedRight(name);
    for (int n = 2;; ++n) {
        // A blank name becomes "(2)": a name never starts with a blank.
        const QString suffix = (base.isEmpty() ? QStringLiteral("(%1)") : QStringLiteral(" (%1)")).arg(n);
        const QString candidate =
            library::trimmedRight(base.left(qMax(0, width - int(suffix.size())))) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

LibraryImport::Outcome LibraryImport::run(const QString& file, Source source, Mode mode,
                                          const ConflictResolver& resolver, const Progress& progress)
{
    Outcome out;
    // The library's tables first, before anything in TEMP is touched: another import holds them
    // for as long as it works, so two imports never meet in TEMP, and a refused one leaves it as
    // it found it.
    store::Table* setTable = nullptr;
    store::Table* workoutTable = nullptr;
    try {
        setTable = &m_session.GF(QStringLiteral("0"), kSet, true);
        workoutTable = &m_session.GF(QStringLiteral("0"), kWorkout, true);
    } catch (const store::StoreError& e) {
        if (e.code() != store::StoreError::FileInUse)
            throw;
        out.message = QStringLiteral("THE LIBRARY IS IN USE BY ANOTHER PROGRAM (") + e.file() +
                      QStringLiteral("); TRY AGAIN WHEN IT IS DONE");
        return out;
    }
    store::Table& set = *setTable;
    store::Table& workout = *workoutTable;

    WorkFolder work(m_session.mainDir(), tempDir());
    if (!work.make(&out.message))
        return out;
    m_work = work.relative();
    QString setsFile;
    QString workoutsFile;

    if (source == Source::Archive) {
        out.archive = extractExportArchive(file, work.path());
        if (!out.archive.ok) {
            out.message = out.archive.message;
            return out;
        }
        for (const QString& entry : {ExportEntries::kSets, ExportEntries::kWorkouts}) {
            const QString path = store::FileNames::resolve(work.path(), entry);
            if (!QFileInfo(path).isFile()) {
                out.message = QStringLiteral("THE ARCHIVE HOLDS NO ") + entry +
                              QStringLiteral(": IT IS NO EXPORT OF SETS AND WORKOUTS");
                return out;
            }
            const QString problem = checkTable(path, entry, neededFields(entry == ExportEntries::kSets));
            if (!problem.isEmpty()) {
                out.message = problem;
                return out;
            }
        }
        if (extracted)
            extracted();
        // The tables are read where they were extracted, each beside its memo file.
        setsFile = store::FileNames::resolve(work.path(), ExportEntries::kSets);
        workoutsFile = store::FileNames::resolve(work.path(), ExportEntries::kWorkouts);
    } else {
        if (!QFileInfo(file).isFile()) {
            out.message = QStringLiteral("THERE IS NO FILE ") + QDir::toNativeSeparators(file);
            return out;
        }
        const bool sets = holdsSets(file);
        const QString problem = checkTable(
            file, QFileInfo(file).fileName(),
            sets ? neededFields(true) : (holdsWorkouts(file) ? neededFields(false) : QStringList()));
        if (!problem.isEmpty()) {
            out.message = problem;
            return out;
        }
        if (sets)
            setsFile = file;
        else if (holdsWorkouts(file))
            workoutsFile = file;
    }

    Take take;
    take.mode = mode;
    take.source = source;
    take.resolver = &resolver;
    take.progress = &progress;
    take.out = &out;
    for (const QString& f : {setsFile, workoutsFile})
        if (!f.isEmpty()) {
            store::TableReader t(f);
            while (t.next())
                take.total += t.isDeleted() ? 0 : 1;
        }

    m_session.close(kItemp);
    auto release = [&] {
        m_session.close(kItemp);
        for (store::Table* t : {&set, &workout}) {
            t->clearFilter();
            t->setOrder(QString());
        }
    };
    try {
        m_session.inOneUnit([&] {
            if (!setsFile.isEmpty())
                takeTable(take, setsFile, true);
            if (!take.cancelled && take.refusal.isEmpty() && !workoutsFile.isEmpty())
                takeTable(take, workoutsFile, false);
            if (take.cancelled || !take.refusal.isEmpty())
                throw store::StoreError(store::StoreError::Misuse,
                                        QStringLiteral("the import was abandoned"));
        });
    } catch (const store::StoreError& e) {
        release();
        if (take.cancelled) {
            out.result = Outcome::Result::Cancelled;
            out.setRecords = out.workoutRecords = 0;
            return out;
        }
        out.result = Outcome::Result::Refused;
        out.message =
            take.refusal.isEmpty() ? QStringLiteral("THE IMPORT FAILED: ") + e.message() : take.refusal;
        out.setRecords = out.workoutRecords = 0;
        return out;
    } catch (...) {
        release();
        throw;
    }
    out.result = Outcome::Result::Imported;
    release();
    // The library's old records are removed for good once the new ones are safely in. The import
    // is committed whatever happens here: a pack that fails (a full disk) leaves the deleted
    // records in the files, where the next re-index removes them.
    if (mode == Mode::Overwrite) {
        try {
            if (!setsFile.isEmpty())
                set.pack();
            if (!workoutsFile.isEmpty())
                workout.pack();
        } catch (const store::StoreError& e) {
            out.packProblem =
                e.file().isEmpty() ? e.message() : e.message() + QStringLiteral(": ") + e.file();
        }
    }
    return out;
}

void LibraryImport::takeTable(Take& take, const QString& sourcePath, bool sets)
{
    m_session.close(kItemp);
    copyWhole(sourcePath, m_session.tablePath(kItemp, m_work));
    store::Table& itemp = m_session.GF(QStringLiteral("0"), kItemp, true, m_work);
    itemp.addTag(QStringLiteral("IMNAME"), {QStringLiteral("NAME")}, false);
    itemp.setOrder(QStringLiteral("IMNAME"));
    store::Table& lib = m_session.GF(QStringLiteral("0"), sets ? kSet : kWorkout, true);
    lib.clearFilter();
    lib.setOrder(QString());

    const int iName = itemp.field(QStringLiteral("NAME"));
    const int iCategory = sets ? itemp.field(QStringLiteral("CATEGORY")) : -1;
    const int lName = lib.field(QStringLiteral("NAME"));
    const int lCategory = sets ? lib.field(QStringLiteral("CATEGORY")) : -1;

    // The groups of the import in name order, each once: a set is the records of one category and
    // name, a workout those of one name. Names are compared as the library will store them: cut to
    // its widths (and held by its code page, which every record is checked against first).
    struct Group
    {
        QString category;
        QString name;
        QString storedName; // name cut to the library's width
        QString finalName;  // what it comes in under
        QList<qint64> records;
    };
    const int width = lib.fields().at(lName).length;
    const int categoryWidth = sets ? lib.fields().at(lCategory).length : 0;
    QList<Group> groups;
    std::vector<int> groupOf(size_t(itemp.recordCount()) + 1, -1); // ITEMP record -> group
    {
        const StorableTexts storable(itemp, QFileInfo(sourcePath).fileName(), lib, sets);
        QHash<QString, int> index;
        for (qint64 r : itemp.visibleRecords()) {
            take.refusal = storable.refusal(r);
            if (!take.refusal.isEmpty())
                return;
            const QString name = library::trimmedRight(itemp.value(r, iName).toString());
            const QString category =
                sets ? library::trimmedRight(itemp.value(r, iCategory).toString()) : QString();
            const QString key = category + QChar(0x1f) + name;
            auto it = index.find(key);
            if (it == index.end()) {
                it = index.insert(key, int(groups.size()));
                const QString stored = asStored(name, width);
                groups.append({category, name, stored, stored, {}});
            }
            groups[*it].records.append(r);
            groupOf[size_t(r)] = *it;
        }
    }
    // Two groups that the cut makes one (names alike in the library's first 30 characters) would
    // merge their rows: the later comes in numbered, "NAME (2)", clear of every other name.
    {
        QSet<QString> storedNames;
        for (const Group& g : groups)
            storedNames.insert(g.storedName);
        QSet<QString> keys;
        QSet<QString> numbered;
        std::optional<QSet<QString>> libraryNames; // read at the first such group
        for (Group& g : groups) {
            const QString key = asStored(g.category, categoryWidth) + QChar(0x1f) + g.storedName;
            if (!keys.contains(key)) {
                keys.insert(key);
                continue;
            }
            if (!libraryNames) {
                libraryNames.emplace();
                if (take.mode == Mode::Add)
                    for (qint64 r : lib.visibleRecords())
                        libraryNames->insert(library::trimmedRight(lib.value(r, lName).toString()));
            }
            g.finalName = numberedName(g.storedName, width, [&](const QString& n) {
                return storedNames.contains(n) || numbered.contains(n) || libraryNames->contains(n);
            });
            numbered.insert(g.finalName);
            keys.insert(asStored(g.category, categoryWidth) + QChar(0x1f) + g.finalName);
            ++take.out->renamed;
            if (sets && !take.setRenames.contains(g.name))
                take.setRenames.insert(g.name, g.finalName);
        }
    }

    const bool overwrite = take.mode == Mode::Overwrite;
    if (overwrite) {
        for (qint64 r : lib.visibleRecords()) {
            lib.go(r);
            lib.deleteRecord();
        }
    } else {
        QHash<QString, int> libraryNames; // live records holding each name
        QHash<QString, QList<qint64>> libraryRecords;
        for (qint64 r : lib.visibleRecords()) {
            const QString name = library::trimmedRight(lib.value(r, lName).toString());
            ++libraryNames[name];
            libraryRecords[name].append(r);
        }
        QSet<QString> earlierNames; // every name an earlier group comes in under
        QSet<QString> givenNames;   // names this import gave by renaming
        for (Group& g : groups) {
            if (g.finalName != g.storedName)
                givenNames.insert(g.finalName);
        }
        for (Group& g : groups) {
            const bool clash = libraryNames.value(g.finalName) > 0 ||
                               (g.finalName == g.storedName && givenNames.contains(g.finalName));
            if (clash) {
                ++take.out->conflicts;
                ImportConflict c;
                c.sets = sets;
                c.category = g.category;
                c.name = g.finalName;
                c.nameWidth = width;
                c.nameTaken = [&](const QString& typed) {
                    const QString n = library::trimmedRight(typed);
                    return libraryNames.value(n) > 0 || earlierNames.contains(n) || givenNames.contains(n);
                };
                // The library's set of the name in the import's category; where it holds the name in
                // another category only, that set is the one shown (and the one Replace takes).
                QList<qint64> libraryGroup;
                QString shownCategory = asStored(g.category, categoryWidth);
                for (int pass = 0; pass < 2 && libraryGroup.isEmpty(); ++pass)
                    for (qint64 r : libraryRecords.value(g.finalName)) {
                        if (lib.isDeleted(r))
                            continue;
                        const QString category =
                            sets ? library::trimmedRight(lib.value(r, lCategory).toString()) : QString();
                        if (pass == 1 && libraryGroup.isEmpty())
                            shownCategory = category;
                        if (!sets || category == shownCategory)
                            libraryGroup.append(r);
                    }
                c.library = describe(lib, libraryGroup, sets, true);
                c.import = describe(itemp, g.records, sets, false);
                // Without anyone to ask, a clash comes in beside the library's, as a closed dialog does.
                const ConflictDecision d = *take.resolver ? (*take.resolver)(c) : ConflictDecision{};
                switch (d.kind) {
                case ConflictDecision::Kind::Cancel:
                    take.cancelled = true;
                    return;
                case ConflictDecision::Kind::Replace:
                    for (qint64 r : libraryGroup) {
                        lib.go(r);
                        lib.deleteRecord();
                        --libraryNames[g.finalName];
                    }
                    ++take.out->replaced;
                    break;
                case ConflictDecision::Kind::Rename: {
                    const QString n = asStored(d.newName, width);
                    if (n.trimmed().isEmpty() || c.nameTaken(n)) {
                        take.refusal = QStringLiteral("THE NAME ") + n + QStringLiteral(" IS ALREADY IN USE");
                        return;
                    }
                    if (const QString why = library::StoredText::refusal(
                            sets ? QStringLiteral("the set name") : QStringLiteral("the workout name"), n,
                            lib);
                        !why.isEmpty()) {
                        take.refusal =
                            why.left(1).toUpper() + why.mid(1) + QStringLiteral(": nothing was imported");
                        return;
                    }
                    g.finalName = n;
                    givenNames.insert(n);
                    ++take.out->renamed;
                    break;
                }
                case ConflictDecision::Kind::Keep:
                    break;
                }
            }
            earlierNames.insert(g.finalName);
        }
        // A workout row names a set by its name alone and finds, as the library's own lookup does,
        // the set whose rows come first: it follows that set's rename, whatever became of another
        // category's set of the same name.
        if (sets) {
            QSet<QString> seen;
            for (const Group& g : std::as_const(groups)) {
                if (seen.contains(g.name))
                    continue;
                seen.insert(g.name);
                if (g.finalName != g.name)
                    take.setRenames.insert(g.name, g.finalName);
            }
        }
    }

    // The repairs of first-version tables: a set's display length, and a workout row's set
    // distance and length from the library's set of that name.
    const bool firstVersion = take.source == Source::FirstVersion;
    const int lSetLength = lib.fieldIndex(QStringLiteral("SET_LENGTH"));
    const int lDisplayLength = lib.fieldIndex(QStringLiteral("D_SETLEN"));
    const int lSetDist = lib.fieldIndex(QStringLiteral("SET_DIST"));
    const int lSetName = sets ? -1 : lib.fieldIndex(QStringLiteral("SET"));
    const int iSetLength = itemp.fieldIndex(QStringLiteral("SET_LENGTH"));
    const int iSetDist = itemp.fieldIndex(QStringLiteral("SET_DIST"));
    const int iSetName = sets ? -1 : itemp.field(QStringLiteral("SET"));
    QHash<QString, QPair<QVariant, QVariant>> setTotals; // set name -> SET_DIST, SET_LENGTH
    if (!sets && firstVersion) {
        store::Table& set = m_session.GF(QStringLiteral("0"), kSet, true);
        set.setOrder(QStringLiteral("setname"));
        const int n = set.field(QStringLiteral("NAME"));
        const int d = set.fieldIndex(QStringLiteral("SET_DIST"));
        const int l = set.fieldIndex(QStringLiteral("SET_LENGTH"));
        for (qint64 r : set.visibleRecords()) {
            const QString name = library::trimmedRight(set.value(r, n).toString());
            if (!setTotals.contains(name))
                setTotals.insert(
                    name, {d >= 0 ? set.value(r, d) : QVariant(), l >= 0 ? set.value(r, l) : QVariant()});
        }
        set.setOrder(QString());
    }

    // The records go across as the working copy's file holds them, read one after another: the
    // working copy is let go first, so that it and the library grown by it are never held together.
    const QString itempPath = itemp.path();
    m_session.close(kItemp);
    store::TableReader source(itempPath);
    const TableCopy copy(source, lib);
    DeferredTags deferred(lib);
    lib.reserve(lib.recordCount() + source.recordCount());
    QList<QPair<int, QVariant>> overrides;
    while (source.next()) {
        if (source.isDeleted())
            continue;
        const qint64 r = source.recno();
        overrides.clear();
        const Group& g = groups.at(groupOf[size_t(r)]);
        if (g.finalName != g.storedName)
            overrides.append({lName, g.finalName});
        if (sets && firstVersion && lDisplayLength >= 0)
            overrides.append(
                {lDisplayLength,
                 core::HCONVERT(whole(iSetLength >= 0 ? source.value(iSetLength) : QVariant())).trimmed()});
        if (!sets) {
            const QString setName = library::trimmedRight(source.value(iSetName).toString());
            if (take.setRenames.contains(setName))
                overrides.append({lSetName, take.setRenames.value(setName)});
            if (firstVersion && (iSetDist < 0 || !source.value(iSetDist).isValid())) {
                const auto it = setTotals.constFind(
                    lSetName >= 0 ? asStored(setName, lib.fields().at(lSetName).length) : setName);
                if (it != setTotals.constEnd()) {
                    if (lSetDist >= 0)
                        overrides.append({lSetDist, it->first});
                    if (lSetLength >= 0)
                        overrides.append({lSetLength, it->second});
                }
            }
        }
        copy.append(r, overrides);
        ++take.done;
        if (sets)
            ++take.out->setRecords;
        else
            ++take.out->workoutRecords;
        if (*take.progress && (take.done % 2048 == 0 || take.done == take.total))
            (*take.progress)(take.done, take.total);
    }
}

} // namespace vornella::exchange
