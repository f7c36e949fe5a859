#pragma once

#include "core/Dialogs.h"

namespace vornella::exchange::ExchangeMessages {

using Message = core::Dialogs::Message;

// The export screen.
Message selectExportFile();               // "PLEASE SELECT A FILE TO EXPORT TO"
Message exportAll();                      // "DO YOU WANT TO EXPORT ALL SETS AND WORKOUTS?"
Message exportTo(const QString& exfile);  // "DO YOU WANT TO EXPORT TO ... ? "
Message zipped(const QString& exfile);    // "The data has been zipped to ..."
Message notZipped(const QString& reason); // "There were files that were not zipped", with the reason
Message exportSuccessful();               // "EXPORT SUCCESSFUL!"

// The import screen.
Message selectImportFile();                // "Please select a file to import from"
Message importFrom(const QString& imfile); // "Do you want to import from ... ? "
// The same for "Overwrite Existing", saying what it replaces: "... THIS REPLACES THE 11 SETS AND 6
// WORKOUTS OF THE LIBRARY" (the plain question when the library holds none of them).
Message overwriteFrom(const QString& imfile, qsizetype sets, qsizetype workouts);
Message unzipped();                      // "The data has been imported!"
Message refused(const QString& reason);  // the import refused, the library unchanged
Message importComplete();                // "IMPORT IS COMPLETE!"
Message packLeft(const QString& reason); // imported, the old records left to the next re-index
Message importCancelled();               // the coach abandoned the import

// The conflict dialog.
Message duplicateName(); // "THIS NAME IS ALREADY IN USE, PLEASE SELECT A DIFFERENT NAME"
Message blankName();     // a new name must not be blank

} // namespace vornella::exchange::ExchangeMessages
