/*
 * Locates the installation folder and creates whatever part of it is absent. resolveMainDir picks
 * the folder, the constructor normalises it, and folder() and dataDir() derive the other paths
 * from it. ensure() works in a fixed order: folders first, because tables and pictures go into
 * them, then tables, then first records, then pictures. Settings and sample rows go only into
 * tables made in the same call, so a repeated call does not add them twice.
 */
#include "Installation.h"

#include "store/FileNames.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "TimeFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vornella::core {

using store::Table;

namespace {

QString withSeparator(QString path)
{
    path = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // cleanPath has dropped any trailing slash, so "/pool//a/" arrives as "/pool/a" and gets one
    // back; a bare "/" keeps its own and is not doubled.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

const QStringList kFolders = {QStringLiteral("DATA"),          QStringLiteral("TEMP"),
                              QStringLiteral("update"),        QStringLiteral("help"),
                              QStringLiteral("GRAPHICS"),      QStringLiteral("REPORTS"),
                              Installation::defaultDirectory()};

struct Row
{
    int reps;
    int dist;
    const char* stroke;
    // Time of one repetition, not of the row: 8 repetitions of 40 last 320 seconds.
    int seconds;
    const char* count;
};

struct SampleSet
{
    const char* category;
    const char* name;
    int setRep;
    QList<Row> rows;
};

// A small library a coach can set up and run at once: one set of each kind, REST and PAUSE rows,
// clocks counting up and down, and one set used by every workout.
const QList<SampleSet> kSampleSets = {
    {"WARM UP", "EASY 400", 1, {{1, 400, "FREE", 420, "U"}}},
    {"WARM UP",
     "SWIM KICK PULL",
     1,
     {{1, 200, "FREE", 240, "U"}, {1, 200, "KICK", 270, "U"}, {1, 200, "PULL", 240, "U"}}},
    {"DRILL", "CATCH UP 8X50", 1, {{8, 50, "DRILL", 60, "D"}, {1, 0, "REST", 30, "D"}}},
    {"KICK", "KICK 4X100", 1, {{4, 100, "KICK", 135, "D"}}},
    {"MAIN",
     "PYRAMID",
     1,
     {{1, 100, "FREE", 90, "D"},
      {1, 200, "FREE", 180, "D"},
      {1, 300, "FREE", 270, "D"},
      {1, 200, "FREE", 180, "D"},
      {1, 100, "FREE", 90, "D"}}},
    {"MAIN", "10X100 ON 1:30", 1, {{10, 100, "FREE", 90, "D"}}},
    {"MAIN", "3 ROUNDS 4X50", 3, {{4, 50, "FREE", 50, "D"}, {0, 0, "PAUSE", 0, "U"}}},
    {"SPRINT", "SPRINT 8X25", 2, {{8, 25, "FLY", 40, "D"}, {1, 0, "REST", 60, "D"}}},
    {"COOL DOWN", "EASY 200", 1, {{1, 200, "BACK", 240, "U"}}},
};

// Each listed name must match a sample set exactly: totals are looked up by name, and an unknown
// one would count as 0 distance and 0 seconds without an error.
const QList<QPair<const char*, QStringList>> kSampleWorkouts = {
    {"MONDAY AEROBIC", {"EASY 400", "CATCH UP 8X50", "10X100 ON 1:30", "EASY 200"}},
    {"WEDNESDAY PYRAMID", {"SWIM KICK PULL", "KICK 4X100", "PYRAMID", "EASY 200"}},
    {"FRIDAY SPEED", {"EASY 400", "3 ROUNDS 4X50", "SPRINT 8X25", "EASY 200"}},
};

// The display time of a number of seconds as the time boxes make it: the typed digits through
// GETTIME, stored without leading blanks.
QString displayTime(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    // GETTIME takes the last two digits as seconds, so they are padded once there are minutes: 65
    // gives "105" and then "1:05", where an unpadded "15" would become ":15".
    const QString typed =
        minutes > 0 ? QString::number(minutes) + QString::number(rest).rightJustified(2, QLatin1Char('0'))
                    : QString::number(rest);
    return GETTIME(typed).trimmed();
}

// Every row repeats the totals of its whole set or workout, so each is summed in one pass and
// written in a second. Sets come first because the workouts add up their totals, which are keyed
// by name alone; set names must therefore be unique across categories.
void fillSampleLibrary(Table& set, Table& workout)
{
    QHash<QString, QPair<int, int>> totals; // set name -> distance, seconds
    for (const SampleSet& s : kSampleSets) {
        int distance = 0;
        int seconds = 0;
        for (const Row& r : s.rows) {
            distance += r.reps * r.dist;
            seconds += r.reps * r.seconds;
        }
        // A REST adds time but no distance: SPRINT 8X25 has 8 * 25 = 200 and 8 * 40 + 60 = 380
        // seconds a pass, so its 2 passes store 400 and 760, displayed as "12:40".
        distance *= s.setRep;
        seconds *= s.setRep;
        totals.insert(QString::fromLatin1(s.name), {distance, seconds});
        for (const Row& r : s.rows) {
            // QByteArray makes this compare the text; two plain char pointers would compare
            // addresses. Without the test a PAUSE row would show ":00" instead of a blank time.
            const bool pause = QByteArray(r.stroke) == "PAUSE";
            set.appendRecord({{"CATEGORY", s.category},
                              {"NAME", s.name},
                              {"SET_REP", s.setRep},
                              {"INT_REP", r.reps},
                              {"DIST", r.dist},
                              {"STROKE", r.stroke},
                              {"DISP_TIME", pause ? QString() : displayTime(r.seconds)},
                              {"TIME", r.seconds},
                              {"COUNT", r.count},
                              {"SET_DIST", distance},
                              {"SET_LENGTH", seconds},
                              {"D_SETLEN", HCONVERT(seconds).trimmed()}});
        }
    }
    // FRIDAY SPEED, for example, comes to 400 + 600 + 400 + 200 = 1600 and 420 + 600 + 760 + 240 =
    // 2020 seconds, carried by all four of its rows.
    for (const auto& [name, sets] : kSampleWorkouts) {
        int distance = 0;
        int seconds = 0;
        for (const QString& s : sets) {
            distance += totals.value(s).first;
            seconds += totals.value(s).second;
        }
        for (const QString& s : sets)
            workout.appendRecord({{"NAME", name},
                                  {"SET", s},
                                  {"SET_DIST", totals.value(s).first},
                                  {"SET_LENGTH", totals.value(s).second},
                                  {"WORK_DIST", distance},
                                  {"WORK_LNGTH", seconds}});
    }
}

} // namespace

QString Installation::defaultMainDir()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("C:/VORNELLA2/");
#else
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/vornella2"));
#endif
}

QString Installation::resolveMainDir(const QString& homeOption)
{
    // absolutePath fixes a relative folder against the current directory now, so a later change of
    // directory does not move the installation.
    if (!homeOption.isEmpty())
        return withSeparator(QDir(homeOption).absolutePath());
    const QString fromEnvironment = qEnvironmentVariable("VORNELLA_HOME");
    if (!fromEnvironment.isEmpty())
        return withSeparator(QDir(fromEnvironment).absolutePath());
    return defaultMainDir();
}

Installation::Installation(const QString& mainDir) : m_mainDir(withSeparator(mainDir)) {}

QString Installation::folder(const QString& name) const
{
    return withSeparator(store::FileNames::resolve(m_mainDir, name));
}

QString Installation::dataDir() const
{
    return folder(QStringLiteral("DATA"));
}

// Tests only that the files exist: a SYSCOM without a record passes here and is rejected by
// SYSINIT. The tables named here must stay in step with those ensure() creates.
bool Installation::isComplete() const
{
    for (const char* table : {"SET", "WORKOUT", "SYSCOM", "WORKXX", "LNSETXX"})
        if (!QFileInfo::exists(
                store::FileNames::resolve(dataDir(), QString::fromLatin1(table) + QStringLiteral(".DBF"))))
            return false;
    return QFileInfo::exists(
        store::FileNames::resolve(folder(defaultDirectory()), QStringLiteral("MESSAGE.DBF")));
}

QStringList Installation::ensure()
{
    QStringList created;
    for (const QString& name : kFolders) {
        const QString path = folder(name);
        if (!QFileInfo(path).isDir()) {
            // mkpath also makes missing parents, so main_dir itself appears with the first folder.
            // A plain file in the folder's place makes it fail; the exception then ends ensure(),
            // and folders made before it stay.
            if (!QDir().mkpath(path))
                throw store::StoreError(store::StoreError::IoFailure,
                                        QStringLiteral("cannot create the folder"),
                                        QDir::toNativeSeparators(path));
            created << QStringLiteral("folder ") + QDir::toNativeSeparators(path);
        }
    }

    // The lookup ignores case, so an existing set.dbf is found and no second SET.DBF is made
    // beside it on a case-sensitive file system.
    auto tableFile = [&](const QString& dir, const char* name) {
        return store::FileNames::resolve(dir, QString::fromLatin1(name) + QStringLiteral(".DBF"));
    };
    // Returns true only when this call made the table; the results kept below decide which tables
    // receive first records.
    auto createIfMissing = [&](const QString& dir, const char* name, const store::Structure& structure) {
        const QString path = tableFile(dir, name);
        if (QFileInfo::exists(path))
            return false;
        Table::create(path, structure);
        created << QStringLiteral("table ") + QDir::toNativeSeparators(path);
        return true;
    };

    const QString data = dataDir();
    const bool newSets = createIfMissing(data, "SET", store::Schema::setTable());
    const bool newWorkouts = createIfMissing(data, "WORKOUT", store::Schema::workoutTable());
    const bool newSettings = createIfMissing(data, "SYSCOM", store::Schema::syscomTable());
    createIfMissing(data, "WORKXX", store::Schema::workxxTable());
    createIfMissing(data, "LNSETXX", store::Schema::lnsetxxTable());
    createIfMissing(folder(defaultDirectory()), "MESSAGE", store::Schema::messageTable());

    // DIRECTORY has to name the folder that received MESSAGE above. VERSION already holds the
    // value SYSINIT checks for, so the first load has nothing to rewrite.
    if (newSettings) {
        auto syscom = Table::open(tableFile(data, "SYSCOM"), Table::Access::Exclusive);
        syscom->appendRecord({{"SCOREBDMFG", "ZOR"},
                              {"NO_LANES", 6},
                              {"NO_LINES", 6},
                              {"NO_S_LINES", 1},
                              {"NO_SCRL_CH", 32},
                              {"NO_FIXD_CH", 16},
                              {"CHK_NUM", false},
                              {"TIME_PORT", 1},
                              {"DIRECTORY", defaultDirectory()},
                              {"VERSION", "1.0"},
                              {"MEASURE", "YARDS"},
                              {"PAGE_DELAY", 3},
                              {"TOD_ROW", 0},
                              {"TOD_COL", 1},
                              {"SB_PORT", 0}});
        created << QStringLiteral("settings record");
    }
    // Both tables must be new. Otherwise samples would mix with the user's own rows, or sample
    // workouts could name sets that the existing SET table lacks.
    if (newSets && newWorkouts) {
        store::Session session(m_mainDir, data);
        Table& workout = session.GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true);
        Table& set = session.GF(QStringLiteral("0"), QStringLiteral("SET"), true);
        session.beginWork();
        fillSampleLibrary(set, workout);
        session.commitWork();
        created << QStringLiteral("sample library");
    }

    const QString graphics = folder(QStringLiteral("GRAPHICS"));
    for (const char* picture : {"ZOR.ICO", "UPARR.BMP", "DWNARR.BMP"}) {
        const QString target = store::FileNames::resolve(graphics, QString::fromLatin1(picture));
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/graphics/") + QString::fromLatin1(picture));
        // Pictures are optional: one that cannot be read from the resources or written to the
        // folder is passed over without an exception, unlike a folder.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QFile out(target);
        if (out.open(QIODevice::WriteOnly) && out.write(source.readAll()) == source.size())
            created << QStringLiteral("picture ") + QDir::toNativeSeparators(target);
    }
    return created;
}

} // namespace vornella::core
