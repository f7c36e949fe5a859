/*
 * Keeps tables open in numbered work areas, finds them by alias and runs one unit of work across
 * them. GF returns a table that is already open or has openIn roll back unfinished work in the
 * folder and open it. m_areas owns the tables, m_askedAs remembers the name and folder each was
 * asked for by, and m_current is the selected area; the first two must change together. Screens
 * claim aliases to keep their tables from closeUnclaimed and to be told after commitWork what
 * changed.
 */
#include "Session.h"

#include "FileNames.h"
#include "Journal.h"
#include "Schema.h"
#include "StoreError.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace vornella::store {

namespace {

// Names may come padded to a field's width: "SET   " becomes "SET". Leading blanks stay.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

Session::Session(QString mainDir, QString dataDir)
    : m_mainDir(std::move(mainDir)), m_dataDir(std::move(dataDir))
{}

Session::~Session()
{
    // The unit of work goes first, while the tables enlisted in it still exist; closeAll destroys
    // them.
    m_work.reset();
    closeAll();
}

// A blank folder means the data folder. Any other is taken relative to the installation folder,
// and one that leads outside it throws Misuse.
QString Session::tablePath(const QString& name, const QString& folder) const
{
    const QString file = withoutTrailingBlanks(name) + QStringLiteral(".DBF");
    const QString f = withoutTrailingBlanks(folder);
    if (f.isEmpty())
        return FileNames::resolve(m_dataDir, file);
    // A folder, wherever it was taken from, lies below the installation folder.
    const QString below = FileNames::resolveBelow(m_mainDir, f + QLatin1Char('/') + file);
    if (below.isEmpty())
        throw StoreError(StoreError::Misuse,
                         QStringLiteral("the folder %1 lies outside the installation folder").arg(f),
                         withoutTrailingBlanks(name));
    return below;
}

// A table whose alias is already open is returned from the area it is in, whatever area and
// exclusive say; those two count only when the table has to be opened. Area "0" asks for the
// lowest free one. On success the table's area becomes the current one.
Table& Session::GF(const QString& area, const QString& name, bool exclusive, const QString& folder)
{
    m_lastAsked = name;
    const QString alias = withoutTrailingBlanks(name).toUpper();
    // A table asked for again by the name and folder it was found by is the one open: its file
    // is not looked up again on every call.
    const QString asked = alias + QLatin1Char('\n') + withoutTrailingBlanks(folder);
    // The key joins alias and folder with a line break, as in SET, break, LANES. Another spelling
    // of the same folder misses this shortcut and goes through the path comparison below.
    if (const int open = areaOf(alias); open != 0) {
        Table* table = m_areas.at(open).get();
        if (const auto it = m_askedAs.find(open); it != m_askedAs.end() && it->second == asked) {
            m_current = open;
            return *table;
        }
        const QString expected = tablePath(name, folder);
        if (QFileInfo(table->path())
                .absoluteFilePath()
                .compare(QFileInfo(expected).absoluteFilePath(), Qt::CaseInsensitive) != 0) {
            // Another file of the same name holds the alias: reading it would be reading the wrong
            // table, so the opener says so and refuses.
            if (showNotice)
                showNotice({QStringLiteral("FILE ") + withoutTrailingBlanks(name) +
                            QStringLiteral(" IN USE IN ANOTHER AREA -- WAITING")});
            if (hideNotice)
                hideNotice();
            throw StoreError(
                StoreError::FileInUse,
                QStringLiteral("the alias %1 is held by another table in area %2").arg(alias).arg(open),
                QDir::toNativeSeparators(expected));
        }
        // Same file, asked for in another way: the newest spelling is remembered, so repeating it
        // takes the shortcut.
        m_askedAs[open] = asked;
        m_current = open;
        return *table;
    }
    int number = 0;
    const QString a = area.trimmed();
    if (a == QLatin1String("0")) {
        number = lowestFreeArea();
    } else {
        bool ok = false;
        number = a.toInt(&ok);
        if (!ok || number < 1 || number > kMaxAreas)
            throw StoreError(StoreError::Misuse, QStringLiteral("there is no work area ") + area, name);
    }
    // Zero can only come from lowestFreeArea here, since a typed number below 1 was refused above.
    if (number == 0)
        throw StoreError(StoreError::Misuse, QStringLiteral("every work area is in use"), name);
    // The path is worked out before openIn closes the area, so a refused folder leaves the table
    // there open.
    Table& table = openIn(number, tablePath(name, folder), exclusive);
    // Set after openIn, because openIn erases the area's entry and may throw.
    m_askedAs[number] = asked;
    m_current = number;
    return table;
}

// Recovery has to come before Table::open, so that the table is read in its rolled-back state. The
// caller sets m_askedAs and m_current.
Table& Session::openIn(int area, const QString& path, bool exclusive)
{
    // From here on the area stays empty if recovery or opening throws.
    close(area);
    // A unit of work that a program left unfinished in this folder is rolled back before reading.
    Journal::Recovery recovery;
    recovery.warn = [this](const QString& message) {
        warn(message);
    };
    // A table file a rollback has just checked and put back is opened as that file: a link swapped
    // into its place meanwhile is refused, not followed.
    bool putBack = false;
    const QString tableFile = QFileInfo(path).absoluteFilePath();
    // Called for each file put back; once the wanted table was among them, putBack stays true
    // whatever files follow.
    recovery.putBack = [&](const QString& file) {
        putBack = putBack || QFileInfo(file).absoluteFilePath() == tableFile;
        if (rolledBack)
            rolledBack(file);
    };
    bool noticeShown = false;
    recovery.waiting = [&](const QString& message) {
        if (showNotice) {
            showNotice({message});
            noticeShown = true;
        }
    };
    try {
        Journal::recoverFolder(QFileInfo(path).absolutePath(), recovery);
    } catch (...) {
        // The notice must not stay on the screen when recovery fails.
        if (noticeShown && hideNotice)
            hideNotice();
        throw;
    }
    if (noticeShown && hideNotice)
        hideNotice();
    auto table = Table::open(path, exclusive ? Table::Access::Exclusive : Table::Access::Shared,
                             putBack ? Table::Links::Refuse : Table::Links::Follow);
    for (const QString& message : table->warnings())
        warn(message);
    // A new table takes on the session's state: the exact setting, its index tags and, if a unit
    // of work is open, membership in it. Without the last step its changes would lie outside the
    // commit and rollback.
    table->setExact(m_exact);
    Schema::addTags(*table);
    if (m_work)
        m_work->enlist(*table);
    // Taken before the move; moving the pointer into the map leaves the Table itself where it is.
    Table& ref = *table;
    m_areas[area] = std::move(table);
    return ref;
}

void Session::warn(const QString& message) const
{
    // Without a receiver the message goes to Qt's log, through "%s" so that a percent sign in a
    // path is not read as a format.
    if (warning)
        warning(message);
    else
        qWarning("%s", qPrintable(message));
}

Table* Session::current() const
{
    return inArea(m_current);
}

Table* Session::inArea(int area) const
{
    auto it = m_areas.find(area);
    return it == m_areas.end() ? nullptr : it->second.get();
}

Table* Session::table(const QString& alias) const
{
    return inArea(areaOf(alias));
}

// Returns 0 when the alias is not open, which no table can have as its area because areas start at
// 1.
int Session::areaOf(const QString& alias) const
{
    const QString wanted = withoutTrailingBlanks(alias).toUpper();
    for (const auto& [area, table] : m_areas)
        if (table->alias() == wanted)
            return area;
    return 0;
}

// An area without a table may be selected; current() is then null and RL throws NoTableInArea.
void Session::select(int area)
{
    m_current = area;
}

bool Session::select(const QString& alias)
{
    const int area = areaOf(alias);
    if (area == 0)
        return false;
    m_current = area;
    return true;
}

int Session::lowestFreeArea() const
{
    for (int area = 1; area <= kMaxAreas; ++area)
        if (!m_areas.count(area))
            return area;
    return 0;
}

// Ends every reference or pointer GF or table() gave out for this area. m_current is left alone,
// so it may now point to an empty area.
void Session::close(int area)
{
    m_areas.erase(area);
    m_askedAs.erase(area);
}

void Session::close(const QString& alias)
{
    if (const int area = areaOf(alias))
        close(area);
}

void Session::closeAll()
{
    m_areas.clear();
    m_askedAs.clear();
}

// A holder has one claim at a time: a new one replaces the old, aliases and notice alike. Aliases
// are trimmed and put in upper case to match those of the tables.
void Session::claim(const void* holder, const QStringList& aliases, ChangeNotice told)
{
    release(holder);
    Claim c{holder, {}, std::move(told)};
    for (const QString& alias : aliases)
        c.aliases.append(withoutTrailingBlanks(alias).toUpper());
    m_claims.append(std::move(c));
}

// The holder is compared by address and never dereferenced.
void Session::release(const void* holder)
{
    m_claims.removeIf([holder](const Claim& c) { return c.holder == holder; });
}

// Passing a null holder makes the claims of all real holders count, which is how closeUnclaimed
// asks.
bool Session::claimedByOthers(const QString& alias, const void* holder) const
{
    const QString wanted = withoutTrailingBlanks(alias).toUpper();
    return std::any_of(m_claims.cbegin(), m_claims.cend(),
                       [&](const Claim& c) { return c.holder != holder && c.aliases.contains(wanted); });
}

void Session::closeUnclaimed()
{
    for (auto it = m_areas.begin(); it != m_areas.end();) {
        if (claimedByOthers(it->second->alias(), nullptr)) {
            ++it;
        } else {
            // The key is read from the iterator before the next line erases its entry.
            m_askedAs.erase(it->first);
            it = m_areas.erase(it);
        }
    }
}

// Returns false without touching the table unless it is open exclusively, has no pending changes
// and is claimed by nobody but the holder. The filter is cleared for the pack and not set again.
bool Session::packUnclaimed(const QString& alias, const void* holder)
{
    Table* table = this->table(alias);
    if (table == nullptr || table->access() != Table::Access::Exclusive || table->hasChanges() ||
        claimedByOthers(alias, holder))
        return false;
    table->clearFilter();
    table->pack();
    return true;
}

void Session::tellClaims(const QStringList& changed) const
{
    // A copy: a screen told may claim or release meanwhile.
    const QList<Claim> claims = m_claims;
    // Each holder hears only of its own aliases: with SET and WORKOUT changed, a claim on WORKOUT
    // alone is told WORKOUT. Names are compared as given, so they must be in the upper case the
    // claims use.
    for (const Claim& c : claims) {
        if (!c.told)
            continue;
        QStringList theirs;
        for (const QString& alias : changed)
            if (c.aliases.contains(alias))
                theirs.append(alias);
        if (!theirs.isEmpty())
            c.told(theirs);
    }
}

QList<int> Session::openAreas() const
{
    QList<int> areas;
    for (const auto& entry : m_areas)
        areas.append(entry.first);
    return areas;
}

// Locks the current record and blocks the calling thread until it has the lock; there is no time
// limit.
void Session::RL()
{
    Table* table = current();
    if (!table)
        throw StoreError(StoreError::NoTableInArea,
                         QStringLiteral("no table is open in work area %1").arg(m_current));
    const qint64 recno = table->recno();
    if (!table->tryLockRecord(recno)) {
        // Told once, before the waiting starts, not on every retry.
        if (lockWait)
            lockWait(QStringLiteral("WAITING FOR RECORD NO. ") +
                     QString::number(recno).rightJustified(4, QLatin1Char(' ')) +
                     QStringLiteral(" IN FILE ") + QDir::toNativeSeparators(table->path()));
        // The pause is at least one millisecond, so a setting of zero or less does not turn the
        // wait into a busy loop.
        while (!table->tryLockRecord(recno))
            QThread::msleep(qMax(1, lockRetryMilliseconds));
    }
    // The record as another program may have left it, so that what is written next starts from it.
    if (table->access() == Table::Access::Shared && !table->hasChanges()) {
        // Skipped with exclusive access, where no other program can have written, and while the
        // table has pending changes. go puts the table back on the locked record after the
        // refresh.
        table->refresh();
        table->go(recno);
    }
}

// Unlocks the record the table stands on now, so the caller must still be on the one RL locked.
void Session::unlockRecord()
{
    if (Table* table = current())
        table->unlockRecord(table->recno());
}

void Session::FIXINDX()
{
    const QString title = QStringLiteral("Building index files ....");
    auto step = [&](const QString& text) {
        if (progress)
            progress(title, text);
    };
    // Emptying the areas lets GF open the tables afresh and exclusively; one still open there
    // would come back with the access it has.
    close(1);
    close(2);
    close(3);
    // A table that opened with a repair (a wrong record count, a torn record) is written back as it
    // was read; opening told the warning receiver, and without one the progress says so.
    auto tellRepairs = [&](const Table& table) {
        if (!warning)
            for (const QString& message : table.warnings())
                step(message);
    };
    step(QStringLiteral("SET: packing"));
    Table& set = GF(QStringLiteral("2"), QStringLiteral("SET"), true);
    tellRepairs(set);
    // Packing comes before the tags are rebuilt, because it removes deleted records and so
    // renumbers those after them.
    set.pack();
    step(QStringLiteral("SET: indexing setname, catname, uniqset, uniqcat"));
    set.rebuildTags();
    step(QStringLiteral("WORKOUT: packing"));
    // Opening WORKOUT last leaves area 1 current, and both tables stay open afterwards.
    Table& workout = GF(QStringLiteral("1"), QStringLiteral("WORKOUT"), true);
    tellRepairs(workout);
    workout.pack();
    step(QStringLiteral("WORKOUT: indexing workout, workset, uniqwork"));
    workout.rebuildTags();
    step(QString());
}

// Only one unit of work can be open. Tables open now are enlisted here, later ones by openIn.
void Session::beginWork()
{
    if (m_work)
        throw StoreError(StoreError::Misuse, QStringLiteral("a unit of work is already open"));
    m_work = std::make_unique<UnitOfWork>();
    for (const auto& entry : m_areas)
        m_work->enlist(*entry.second);
}

void Session::commitWork()
{
    if (!m_work)
        return;
    // Collected before the commit, while the tables still report their changes.
    QStringList changed;
    for (const auto& entry : m_areas)
        if (entry.second->hasChanges())
            changed.append(entry.second->alias());
    // Taken out of the session first, so a screen told below may begin a new unit. If commit
    // throws, the session has no open unit and no claim is told.
    std::unique_ptr<UnitOfWork> work = std::move(m_work);
    work->commit();
    if (!changed.isEmpty())
        tellClaims(changed);
}

// Does nothing without an open unit, and tells no claims.
void Session::rollbackWork()
{
    if (!m_work)
        return;
    std::unique_ptr<UnitOfWork> work = std::move(m_work);
    work->rollback();
}

void Session::setExact(bool exact)
{
    // Kept as well as passed on, so that openIn can give it to tables opened later.
    m_exact = exact;
    for (const auto& entry : m_areas)
        entry.second->setExact(exact);
}

} // namespace vornella::store
