#pragma once

#include <QString>

namespace vornella::exchange {

// What a zip call reports when it ends (the component's completion event): the counts the screens
// compare, and, when the call was refused or failed, why. A refusal names the entry as it is stored
// in the archive and the rule it broke; nothing was written then.
struct ZipReport
{
    enum class Result
    {
        Ok,      // every file was processed
        Refused, // the archive or a file broke a rule; nothing was written
        Failed   // reading or writing failed; nothing was left in place
    };

    int filesTotal = 0;
    int filesProcessed = 0;
    int filesSkipped = 0;
    qint64 bytesTotal = 0;
    qint64 bytesProcessed = 0;
    qint64 bytesSkipped = 0;
    qint64 bytesOutput = 0;
    // Percent saved by compression (0 when nothing was compressed).
    int compressionRatio = 0;
    Result result = Result::Ok;
    QString entry; // the offending entry or file as stored, when there is one
    QString message;

    bool complete() const { return result == Result::Ok && filesProcessed == filesTotal; }

    // The report of a call that stopped (refused or failed) before it processed any file.
    static ZipReport stopped(Result result, const QString& entry, const QString& message)
    {
        ZipReport report;
        report.result = result;
        report.entry = entry;
        report.message = message;
        return report;
    }
};

} // namespace vornella::exchange
