#pragma once

#include "ErrorReport.h"
#include "SysSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

namespace vornella::core {

// The error log ERRORLOG.TXT in the folder sys_directory below main_dir: one nine-line record per
// fatal error, every line ended by a single line feed, appended to what is there.
class ErrorLog
{
public:
    // The sixth line's procedure: "GF" is followed directly by "file=" and the table GF was last
    // asked for.
    static QString procedureText(const ErrorReport& report, const QString& lastTableAsked);

    // The six lines the notice window shows: lines 2 to 7 of the record.
    static QStringList noticeLines(const ErrorReport& report, const QString& procedureText,
                                   const SysSettings& settings);

    // The whole record with its time stamp "MM/dd/yy hh:mm:ss AM".
    static QByteArray record(const ErrorReport& report, const QString& procedureText,
                             const SysSettings& settings, const QDateTime& when);

    static QString path(const SysSettings& settings);

    // Appends a record, creating the folder and the file when they are missing; false with the
    // reason in error when it could not be written.
    static bool append(const SysSettings& settings, const QByteArray& record, QString* error = nullptr);
};

} // namespace vornella::core
