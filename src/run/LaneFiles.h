#pragma once

#include <QString>

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
class StoreError;
class Table;
} // namespace vornella::store

namespace vornella::run {

// The lane run files WORK1 ... WORK10 of the data folder, each in work area 10 + n while a
// scoreboard screen has it open.
namespace LaneFiles {

QString name(int lane); // "WORK1"
int area(int lane);     // 10 + lane
bool exists(const store::Session& session, int lane);
// Creates lane n's file empty with the structure of the template WORKXX (the program's own
// structure when the template is missing); an existing file is left as it is.
void ensure(const store::Session& session, int lane);
// Opens lane n's file in its work area.
store::Table& open(store::Session& session, int lane, bool exclusive);
// The same, for a screen opening its lanes: a file that is no table (a lane file is only ever
// built from the library) is set aside as WORKn.DBF.BROKEN, the coach told, and an empty one made.
store::Table& openOrRenew(store::Session& session, int lane, bool exclusive, core::Dialogs& dialogs);

// Why a table cannot be read as the setup writes it (no table, damaged, a damaged value), or an empty
// text for any other failure, which is not the table's own.
QString unreadable(const store::StoreError& error);
// Moves a table the program cannot read (a scoreboard table holds nothing the setup cannot make
// again) to its name + ".BROKEN", replacing an older one there; the path it went to.
QString setAside(const store::Session& session, const QString& table, const QString& problem);

} // namespace LaneFiles

} // namespace vornella::run
