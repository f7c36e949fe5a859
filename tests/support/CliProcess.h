#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// vornella-cli run as a user runs it: the program the test build names in VORNELLA_CLI, its exit
// status (-1 when it did not end normally) and what it printed.
struct CliResult
{
    int status = -1;
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& args, int msecs = 120000)
{
    QProcess p;
    p.start(qEnvironmentVariable("VORNELLA_CLI"), args);
    p.waitForFinished(msecs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
