#include "ErrorLog.h"

#include "Installation.h"
#include "store/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace vornella::core {

QString ErrorLog::procedureText(const ErrorReport& report, const QString& lastTableAsked)
{
    // With MEETS as the last table asked for, this gives "GFfile=MEETS"; other procedures pass
    // through unchanged.
    if (report.procedure == QLatin1String("GF"))
        return report.procedure + QStringLiteral("file=") + lastTableAsked;
    return report.procedure;
}

QStringList ErrorLog::noticeLines(const ErrorReport& report, const QString& procedureText,
                                  const SysSettings& settings)
{
    return {QStringLiteral("error number") + QString::number(report.number),
            QStringLiteral("Error message: ") + report.message,
            QStringLiteral("line of code with error: ") + report.statement,
            QStringLiteral("line number of error: ") + QString::number(report.line),
            QStringLiteral("program with error: ") + procedureText,
            QStringLiteral("VERSION: ") + settings.sys_version + QLatin1Char(' ') + settings.sys_date};
}

// AP in the format makes the hours run on a 12-hour clock: 15:04:05 is written as 03:04:05 PM.
QByteArray ErrorLog::record(const ErrorReport& report, const QString& procedureText,
                            const SysSettings& settings, const QDateTime& when)
{
    // The C locale's AM/PM whatever the desktop's language, so that every record reads alike.
    QStringList lines{QLocale::c().toString(when, QStringLiteral("MM/dd/yy hh:mm:ss AP"))};
    lines << noticeLines(report, procedureText, settings);
    // The time stamp, six notice lines and these two closing lines make up the nine.
    lines << QStringLiteral(";;;") << QStringLiteral(";;;");
    QByteArray out;
    for (const QString& line : std::as_const(lines)) {
        // A message that spans lines would break the nine-line layout readers count on.
        QString flat = line;
        // The pair is replaced first, so that a Windows line end becomes one space and not two.
        flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
        out += flat.toUtf8();
        out += '\n';
    }
    return out;
}

QString ErrorLog::path(const SysSettings& settings)
{
    // The record's folder name may be written the Windows way ("VORNELLA2\LOGS"); one that would
    // lead out of the installation is never used, the log goes to the installation's own folder.
    QString folder = store::FileNames::resolveBelow(settings.main_dir, settings.sys_directory);
    if (folder.isEmpty())
        folder = store::FileNames::resolvePath(settings.main_dir, Installation::defaultDirectory());
    return store::FileNames::resolve(folder, QStringLiteral("ERRORLOG.TXT"));
}

bool ErrorLog::append(const SysSettings& settings, const QByteArray& record, QString* error)
{
    const QString file = path(settings);
    // Opening with Append creates a missing file but not a missing folder. If the folder cannot be
    // made, the open below fails and gives the reason.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // QFile buffers what it is given, so a full disk may show only at the flush; both steps must
    // succeed.
    const bool written = out.write(record) == record.size() && out.flush();
    if (!written && error)
        *error = out.errorString();
    return written;
}

} // namespace vornella::core
