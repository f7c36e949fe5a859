#pragma once

#include <QString>
#include <stdexcept>

namespace vornella::store {

// Every failure of the table store: a missing or unreadable file, a table held by another program,
// a corrupt header or memo, a value that does not fit its field, a stored value that is damaged. The number
// is the program's own error number (see docs/ARCHITECTURE.md); the file names the table or memo file
// concerned.
class StoreError : public std::runtime_error
{
public:
    enum Code
    {
        FileMissing = 1,
        FileInUse = 3,
        NotATable = 15,
        CorruptTable = 19,
        CorruptMemo = 41,
        FieldNotFound = 47,
        ValueDoesNotFit = 39,
        NoTableInArea = 52,
        IoFailure = 1104,
        ChangedElsewhere = 109,
        Misuse = 1001,
        DamagedValue = 2091,
    };

    StoreError(Code code, const QString& message, const QString& file = QString());

    Code code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QString& file() const { return m_file; }

private:
    Code m_code;
    QString m_message;
    QString m_file;
};

} // namespace vornella::store
