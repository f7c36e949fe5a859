/*
 * Gathers the tables whose edits belong together and settles them in one go. While enlisted, a
 * table points back to its unit, and release() cuts that link when the unit ends. commit() locks
 * and checks the shared tables, collects the file changes into one list for the journal and then
 * lets the tables accept them; an exception on the way rolls the unit back. Once m_done is set,
 * the unit takes no more tables.
 */
#include "UnitOfWork.h"

#include "Journal.h"
#include "StoreError.h"
#include "Table.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QThread>

namespace vornella::store {

UnitOfWork::~UnitOfWork()
{
    if (!m_done)
        rollback();
}

void UnitOfWork::enlist(Table& table)
{
    if (m_done)
        throw StoreError(StoreError::Misuse, QStringLiteral("the unit of work has ended"), table.path());
    // Enlisting a table twice is harmless: the second call stops here, so m_tables holds it once.
    if (table.unit() == this)
        return;
    if (table.unit() != nullptr)
        throw StoreError(StoreError::Misuse, QStringLiteral("the table belongs to another unit of work"),
                         table.path());
    table.attachUnit(this);
    m_tables.append(&table);
}

// Drops the pointer, so that a later commit or rollback no longer calls into this table.
void UnitOfWork::forget(Table* table)
{
    m_tables.removeAll(table);
}

void UnitOfWork::release()
{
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
    if (changed.isEmpty()) {
        release();
        return;
    }

    // A shared table may be written by another program too: its header is locked for the commit,
    // and a table that grew meanwhile is not overwritten.
    QList<Table*> headerLocked;
    auto unlockHeaders = [&] {
        for (Table* table : std::as_const(headerLocked))
            table->unlockRecord(0);
    };
    try {
        for (Table* table : std::as_const(changed)) {
            if (table->access() != Table::Access::Shared)
                continue;
            // Each table gets its own five seconds, tried about every 10 ms, and the calling
            // thread waits meanwhile.
            QDeadlineTimer deadline(5000);
            while (!table->tryLockRecord(0)) {
                if (deadline.hasExpired())
                    throw StoreError(StoreError::FileInUse,
                                     QStringLiteral("another program keeps the table locked"),
                                     QDir::toNativeSeparators(table->path()));
                QThread::msleep(10);
            }
            headerLocked.append(table);
            RawFile probe;
            if (probe.open(table->path(), RawFile::Mode::ReadOnly)) {
                // Bytes 4 to 7 of a DBF header hold the record count. If the table remembers 120
                // and the file says 121, the commit stops.
                const QByteArray head = probe.readAt(4, 4);
                if ((head.size() == 4 &&
                     qFromLittleEndian<quint32>(head.constData()) != table->headerRecordCount()) ||
                    table->memoChangedElsewhere())
                    throw StoreError(StoreError::ChangedElsewhere,
                                     QStringLiteral("another program changed the table meanwhile"),
                                     QDir::toNativeSeparators(table->path()));
            }
        }
        QList<Journal::FileChange> changes;
        for (Table* table : std::as_const(changed))
            table->prepareCommit(changes);
        Journal::commit(QFileInfo(changed.first()->path()).absolutePath(), changes);
    } catch (...) {
        unlockHeaders();
        rollback();
        throw;
    }
    unlockHeaders();
    // Reached only when the journal has returned without throwing.
    for (Table* table : std::as_const(changed))
        table->acceptCommit();
    release();
}

void UnitOfWork::rollback()
{
    if (m_done)
        return;
    for (Table* table : std::as_const(m_tables))
        table->discardChanges();
    release();
}

} // namespace vornella::store
