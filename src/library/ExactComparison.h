#pragma once

#include "store/Table.h"

namespace vornella::library {

// Compares a table's keys exactly for as long as it lives, whatever comparison a search screen left
// set, and puts the table's own setting back when it goes, also when the work in between throws.
class ExactComparison
{
public:
    explicit ExactComparison(store::Table& table) : m_table(table), m_was(table.exact())
    {
        table.setExact(true);
    }
    ~ExactComparison() { m_table.setExact(m_was); }
    ExactComparison(const ExactComparison&) = delete;
    ExactComparison& operator=(const ExactComparison&) = delete;

private:
    store::Table& m_table;
    bool m_was;
};

} // namespace vornella::library
