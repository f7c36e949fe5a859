#pragma once

#include "Field.h"

#include <QString>

namespace vornella::store {

class Table;

// The program's own tables: their structures and index tags.
namespace Schema {

Structure setTable();     // SET: one record per interval row of a set
Structure workoutTable(); // WORKOUT: one record per set occurrence in a workout
Structure syscomTable();  // SYSCOM: the settings record
Structure messageTable(); // MESSAGE: stored scoreboard messages
Structure workxxTable();  // WORKXX: template of the lane run files WORK1 ... WORK10
Structure lnsetxxTable(); // LNSETXX: template of the EZ lane files LNSET1 ... LNSET10
// SWIMLOG: the training log, one record per stretch of one interval row that a lane swam
Structure swimlogTable();

// Adds the index tags the program keeps for a table of that alias (SET and WORKOUT); other tables
// are left as they are.
void addTags(Table& table);

} // namespace Schema

} // namespace vornella::store
