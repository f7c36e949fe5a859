#pragma once

// The training log read back by an independent reader, Debian's python3-dbfread: every live record
// of SWIMLOG.DBF as a JSON object of its fields (dates as YYYY-MM-DD).
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QtDebug>

inline QJsonArray readLogIndependently(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, dbfread
rows = []
for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):
    r = dict(r)
    r['DATE'] = str(r['DATE']) if r['DATE'] else None
    rows.append(r)
print(json.dumps(rows))
)"),
                                                 path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "dbfread:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
