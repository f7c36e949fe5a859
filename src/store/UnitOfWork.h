#pragma once

#include <QList>

namespace vornella::store {

class Table;

// One user action's changes to one or more tables: they reach the files whole or not at all.
// Tables enlisted keep their changes in memory until commit(), which journals and writes them
// durably; rollback(), or destroying the unit without committing, puts the tables back as they
// were before the unit.
class UnitOfWork
{
public:
    UnitOfWork() = default;
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void enlist(Table& table);
    void commit();
    void rollback();
    bool isOpen() const { return !m_done; }

    // Called by a table that is closed while enlisted: its uncommitted changes are dropped.
    void forget(Table* table);

private:
    void release();

    QList<Table*> m_tables;
    bool m_done = false;
};

} // namespace vornella::store
