#pragma once

#include "ErrorReport.h"
#include "SourceLine.h"

#include <stdexcept>

namespace vornella::core {

// An error that knows where it arose: thrown by program code that can name its procedure and
// statement, so that the error log tells the developer more than the message alone.
class ProgramError : public std::runtime_error
{
public:
    ProgramError(int number, const QString& message, const QString& procedure, const QString& statement,
                 SourceLine where = SourceLine::current())
        : std::runtime_error(message.toStdString()), m_report{number, message, statement, procedure,
                                                              int(where.line())}
    {}

    const ErrorReport& report() const { return m_report; }

private:
    ErrorReport m_report;
};

} // namespace vornella::core
