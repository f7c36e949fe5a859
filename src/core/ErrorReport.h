#pragma once

#include <QString>

namespace vornella::core {

// The facts of one unexpected error as the fatal error handler shows and logs them: the program's
// own error number, the message, the statement that failed, the procedure it failed in and the
// source line. Error numbers are listed in docs/ARCHITECTURE.md.
struct ErrorReport
{
    // Numbers of errors that do not come from the table store (whose codes are kept as they are).
    enum Number
    {
        NoSettingsRecord = 5,
        OutOfMemory = 43,
        Unexpected = 1098,
    };

    int number = Unexpected;
    QString message;
    QString statement;
    QString procedure;
    int line = 0;
};

} // namespace vornella::core
