/*
 * Groups changes to several tables so that they are written together or dropped together. enlist()
 * ties a table to the unit, commit() hands the changes of all its tables to one journal commit,
 * and rollback() discards them. Both end in release(), after which the unit cannot be used again:
 * enlist() throws, and commit() and rollback() do nothing.
 */
#include "UnitOfWork.h"

#include "Journal.h"
#include "StoreError.h"
#include "Table.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace vornella::store {

UnitOfWork::~UnitOfWork()
{
    // A unit that goes out of scope without a commit drops its changes.
    if (!m_done)
        rollback();
}

void UnitOfWork::enlist(Table& table)
{
    if (m_done)
        throw StoreError(StoreError::Misuse, QStringLiteral("the unit of work has ended"), table.path());
    // Enlisting a table twice is harmless, so it stands in the list once.
    if (table.unit() == this)
        return;
    if (table.unit() != nullptr)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table belongs to another unit of work"),
                         table.path());
    table.attachUnit(this);
    m_tables.append(&table);
}

void UnitOfWork::forget(Table* table)
{
    m_tables.removeAll(table);
}

void UnitOfWork::release()
{
    // Tables without changes are detached too, so that another unit can enlist them.
    for (Table* table : std::as_const(m_tables))
        table->attachUnit(nullptr);
    m_tables.clear();
    m_done = true;
}

void UnitOfWork::commit()
{
    if (m_done)
        return;
    QList<Table*> changed;
    for (Table* table : std::as_const(m_tables))
        if (table->hasChanges())
            changed.append(table);
    // With nothing to write, no lock is taken and no journal is started.
    if (changed.isEmpty()) {
        release();
        return;
    }

    // Every table is committed under its header lock, the lock a backup takes to copy the tables
    // at one moment. A shared table may be written by another program too: one that grew meanwhile
    // is not overwritten. The locks are taken in one order, so two commits never wait on each other.
    std::sort(changed.begin(), changed.end(),
              [](const Table* a, const Table* b) { return a->path() < b->path(); });
    QList<Table*> headerLocked;
    auto unlockHeaders = [&] {
        for (Table* table : std::as_const(headerLocked))
            table->unlockRecord(0);
    };
    try {
        for (Table* table : std::as_const(changed)) {
            table->lockHeaderForWrite();
            // A table is listed only once its lock is held, so a failure halfway unlocks just
            // those that were locked.
            headerLocked.append(table);
            if (table->access() != Table::Access::Shared)
                continue;
            RawFile probe;
            if (probe.open(table->path(), RawFile::Mode::ReadOnly)) {
                // These four bytes of the file hold the record count, low byte first. It is read
                // through a separate handle and compared with the count the table knows.
                const QByteArray head = probe.readAt(4, 4);
                if ((head.size() == 4 &&
                     qFromLittleEndian<quint32>(head.constData()) != table->headerRecordCount()) ||
                    table->memoChangedElsewhere())
                    throw StoreError(StoreError::ChangedElsewhere,
                                     QStringLiteral("another program changed the table meanwhile"),
                                     QDir::toNativeSeparators(table->path()));
            }
        }
        // The changes of all tables are gathered into one list, so that a failure while preparing
        // any of them comes before the journal commit.
        QList<Journal::FileChange> changes;
        for (Table* table : std::as_const(changed))
            table->prepareCommit(changes);
        Journal::commit(QFileInfo(changed.first()->path()).absolutePath(), changes);
    } catch (...) {
        unlockHeaders();
        // All enlisted tables lose their changes, not only the one that failed, and the unit has
        // ended when the caller sees the exception.
        rollback();
        throw;
    }
    unlockHeaders();
    // The tables take over their pending changes only after the journal commit has returned
    // without an exception.
    for (Table* table : std::as_const(changed))
        table->acceptCommit();
    release();
}

void UnitOfWork::rollback()
{
    // After a commit this returns at once, so changes already written are not touched.
    if (m_done)
        return;
    for (Table* table : std::as_const(m_tables))
        table->discardChanges();
    release();
}

} // namespace vornella::store
