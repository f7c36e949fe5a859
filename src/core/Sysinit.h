#pragma once

#include "SysSettings.h"

namespace vornella::store {
class Session;
}

namespace vornella::core {

// The settings loader: makes SYSCOM current (opening it shared when it is not open), marks its
// settings record with version "1.0" under a record lock, and reloads the second group of the
// settings from that record. Values that a load does not recreate (lad after a change away from a
// COLORADO board) keep what an earlier load left. Throws ProgramError when SYSCOM holds no record.
void SYSINIT(store::Session& session, SysSettings& settings);

// Fills `lad` afresh and `punc_i` for a COLORADO board of sb lines in a pool of imaxlane lanes, as
// the loader does; line 1 gets no address pair when the board has more than one line but fewer than
// the pool has lanes.
void fillColAddresses(SysSettings& settings);

// The fixed first group of the settings for an installation folder and its data folder.
void setStartValues(SysSettings& settings, const QString& mainDir, const QString& dataDir);

} // namespace vornella::core
