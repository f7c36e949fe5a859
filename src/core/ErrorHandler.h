#pragma once

#include "Dialogs.h"
#include "ErrorReport.h"
#include "Notices.h"
#include "SysSettings.h"

#include <exception>
#include <functional>
#include <QDateTime>

namespace vornella::store {
class Session;
}

namespace vornella::core {

// ERRHAND, the fatal error handler: shows the facts of an unexpected error in the notice window
// until a key is pressed, appends the record to the error log, tells the user the program is
// closing, closes every table (so that what was written stays written) and ends the program.
// A second error while one is being handled goes straight to the end.
class ErrorHandler
{
public:
    ErrorHandler(SysSettings& settings, Dialogs& dialogs, Notices& notices);

    // The session whose tables are closed and whose opener names the table in the record.
    void setSession(store::Session* session) { m_session = session; }
    // How the program ends; the desktop program leaves the process, tests record the call.
    void setEnd(std::function<void(int exitCode)> end) { m_end = std::move(end); }
    // The clock of the time stamp; tests fix it.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void ERRHAND(const ErrorReport& report);

    // The report for an exception: a ProgramError as it says, a StoreError with its code (and, when
    // it failed opening the table GF was last asked for, in GF), anything else with the procedure
    // and statement of the place that caught it.
    ErrorReport reportFor(std::exception_ptr error, const QString& procedure, const QString& statement) const;
    void handle(std::exception_ptr error, const QString& procedure, const QString& statement);

    bool handling() const { return m_handling; }
    int handled() const { return m_handled; }

    static constexpr int exitCode = 3;

private:
    SysSettings& m_settings;
    Dialogs& m_dialogs;
    Notices& m_notices;
    store::Session* m_session = nullptr;
    std::function<void(int)> m_end;
    std::function<QDateTime()> m_clock;
    bool m_handling = false;
    int m_handled = 0;
};

} // namespace vornella::core
