#pragma once

#include "core/Installation.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

// The kill test of a saving program: sixty times the program is started on the installation and
// killed a few milliseconds after it first reports a save. After every kill, check (the save number
// the library holds, -1 when it holds no whole save) must name the save last reported or the one
// after it. committed follows what the library holds; on a failed round the test has failed.
inline void killSavesRepeatedly(const QString& child, const vornella::core::Installation& installation,
                                long long (*check)(const vornella::core::Installation&), long long& committed)
{
    QRandomGenerator random(20261222);
    for (int round = 0; round < 60; ++round) {
        QProcess p;
        p.start(child, {installation.mainDir(), installation.dataDir()});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(10000));
        QTest::qSleep(int(random.bounded(20)));
        p.kill();
        p.waitForFinished();
        long long printed = committed;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                printed = line.trimmed().toLongLong();
        const long long held = check(installation);
        QVERIFY2(held == printed || held == printed + 1,
                 qPrintable(QString("round %1: the library holds save %2, last printed %3")
                                .arg(round)
                                .arg(held)
                                .arg(printed)));
        committed = held;
    }
}
