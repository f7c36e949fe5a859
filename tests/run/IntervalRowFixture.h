#pragma once

// The fields of one interval as the SET table and the lane files both store them, with the values a
// test leaves out.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

struct IntervalRowFixture
{
    int setRep = 1;
    int intRep = 1;
    int dist = 100;
    QString stroke = QStringLiteral("FREE");
    int time = 60;
    QString count = QStringLiteral("D");

    // The record values of these fields, in the tables' field order.
    QList<QPair<QString, QVariant>> values() const
    {
        return {{QStringLiteral("SET_REP"), double(setRep)}, {QStringLiteral("INT_REP"), double(intRep)},
                {QStringLiteral("DIST"), double(dist)},      {QStringLiteral("STROKE"), stroke},
                {QStringLiteral("TIME"), double(time)},      {QStringLiteral("COUNT"), count}};
    }
};
