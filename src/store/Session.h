#pragma once

#include "Table.h"
#include "UnitOfWork.h"

#include <functional>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>

namespace vornella::store {

// The work areas of one run of the program: numbered slots each holding an open table known by its
// alias, one of them current. Tables are opened through GF, records locked through RL, and the
// changes of one user action grouped with beginWork() / commitWork().
class Session
{
public:
    static constexpr int kMaxAreas = 255;

    // mainDir and dataDir are the installation and data folders.
    Session(QString mainDir, QString dataDir);
    ~Session();

    // The table opener: makes the table current, opening it first in the given work area ("0" for
    // the lowest free one) when no table of that alias is open. A folder is relative to the
    // installation folder; without one the table comes from the data folder.
    Table& GF(const QString& area, const QString& name, bool exclusive, const QString& folder = QString());
    // The table name GF was last asked for, as passed, for the error log.
    const QString& lastTableAsked() const { return m_lastAsked; }

    Table* current() const;
    int currentArea() const { return m_current; }
    Table* inArea(int area) const;
    Table* table(const QString& alias) const;
    int areaOf(const QString& alias) const; // 0 when not open
    void select(int area);
    bool select(const QString& alias);
    int lowestFreeArea() const;
    void close(int area);
    void close(const QString& alias);
    void closeAll();
    QList<int> openAreas() const;

    // What the open screens keep working on between their calls. A screen claims the tables it
    // works on (by alias) while it is open, and may ask to be told, after every unit of work that
    // changed one of them, which ones changed. Leaving a screen closes only the tables no other
    // claim names, and packing waits while another claim names the table.
    using ChangeNotice = std::function<void(const QStringList& changedAliases)>;
    void claim(const void* holder, const QStringList& aliases, ChangeNotice told = {});
    void release(const void* holder);
    bool claimedByOthers(const QString& alias, const void* holder) const;
    // Closes every table that no claim names.
    void closeUnclaimed();
    // Packs the table of the alias when this program alone uses it: open here for exclusive use,
    // named by no claim but the holder's, and without changes waiting for a commit. Otherwise the
    // pack is left to a later exit or the re-index; the answer says whether it packed.
    bool packUnclaimed(const QString& alias, const void* holder);

    // Locks the current record of the current table, waiting until it can.
    void RL();
    void unlockRecord();

    // Packs SET and WORKOUT of the data folder and rebuilds their index tags, leaving WORKOUT in
    // area 1 and SET in area 2, both exclusive, and SYSCOM closed.
    void FIXINDX();

    // Groups the changes of one user action: every open table (and every table opened meanwhile)
    // is enlisted; commitWork() makes them durable together; rollbackWork() drops them.
    void beginWork();
    void commitWork();
    void rollbackWork();
    bool inWork() const { return m_work != nullptr; }
    // Runs body as one unit of work: committed when it returns, rolled back and rethrown if anything throws.
    // Inside a unit already open the body joins it, so that several changes can make one unit.
    template <typename Body> void inOneUnit(Body&& body)
    {
        if (m_work) {
            body();
            return;
        }
        beginWork();
        try {
            body();
            commitWork();
        } catch (...) {
            rollbackWork();
            throw;
        }
    }

    void setExact(bool exact);
    bool exact() const { return m_exact; }

    const QString& mainDir() const { return m_mainDir; }
    const QString& dataDir() const { return m_dataDir; }
    // The full file name GF expects for a table, matched to the existing file without regard to case.
    QString tablePath(const QString& name, const QString& folder = QString()) const;

    // How the session speaks to the user: the one-line notice of GF (shown without a key wait,
    // removed by hideNotice), RL's message box, and FIXINDX's progress window.
    std::function<void(const QStringList& lines)> showNotice;
    std::function<void()> hideNotice;
    std::function<void(const QString& message)> lockWait;
    std::function<void(const QString& title, const QString& step)> progress;
    // What opening a table repaired or set aside (a header count that was wrong, a journal that was
    // not applied); without a receiver it goes to the program's warning output.
    std::function<void(const QString& message)> warning;
    // Told of every file that the recovery of an unfinished unit of work put back, before the table
    // is opened.
    std::function<void(const QString& path)> rolledBack;
    // How long RL pauses between attempts.
    int lockRetryMilliseconds = 100;
    // Tells the warning receiver (or the program's warning output).
    void warn(const QString& message) const;

private:
    Table& openIn(int area, const QString& path, bool exclusive);
    void tellClaims(const QStringList& changed) const;

    struct Claim
    {
        const void* holder = nullptr;
        QStringList aliases;
        ChangeNotice told;
    };

    QString m_mainDir;
    QString m_dataDir;
    std::map<int, std::unique_ptr<Table>> m_areas;
    std::map<int, QString> m_askedAs; // each area's table: the name and folder GF found it by
    int m_current = 1;
    QString m_lastAsked;
    bool m_exact = true;
    std::unique_ptr<UnitOfWork> m_work;
    QList<Claim> m_claims;
};

} // namespace vornella::store
