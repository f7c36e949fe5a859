#include "IntervalRow.h"

#include "store/Table.h"

namespace vornella::library {

namespace {

QString secondsCell(long long seconds)
{
    return QString::number(seconds).rightJustified(10, QLatin1Char(' '));
}

} // namespace

QString IntervalRow::centred(const QString& text, int width)
{
    const qsizetype padding = width - text.size();
    if (padding <= 0)
        return text;
    const qsizetype left = padding / 2;
    return QString(left, QLatin1Char(' ')) + text + QString(padding - left, QLatin1Char(' '));
}

IntervalRow IntervalRow::swim(int id, int repeats, int distance, const QString& stroke,
                              const QString& displayTime, long long seconds, bool countDown)
{
    IntervalRow row;
    row.id = id;
    row.cells = {centred(QString::number(repeats), 10),
                 centred(QString::number(distance), 15),
                 centred(stroke.trimmed(), 15),
                 centred(displayTime.trimmed(), 10),
                 secondsCell(seconds),
                 countDown ? QStringLiteral("D") : QStringLiteral("U")};
    return row;
}

IntervalRow IntervalRow::rest(int id, const QString& displayTime, long long seconds, bool countDown)
{
    IntervalRow row;
    row.id = id;
    row.cells = {centred(QStringLiteral("1"), 10),
                 QString(),
                 centred(QStringLiteral("REST"), 15),
                 centred(displayTime.trimmed(), 10),
                 secondsCell(seconds),
                 countDown ? QStringLiteral("D") : QStringLiteral("U")};
    return row;
}

IntervalRow IntervalRow::pause(int id)
{
    IntervalRow row;
    row.id = id;
    row.cells[2] = centred(QStringLiteral("PAUSE"), 15);
    return row;
}

IntervalRow IntervalRow::fromRecord(int id, const store::Table& set)
{
    auto whole = [&](const char* field) {
        return qRound64(set.number(QString::fromLatin1(field)));
    };
    IntervalRow row;
    row.id = id;
    row.cells = {centred(QString::number(whole("INT_REP")), 10),
                 centred(QString::number(whole("DIST")), 15),
                 centred(set.text(QStringLiteral("STROKE")).trimmed(), 15),
                 centred(set.text(QStringLiteral("DISP_TIME")).trimmed(), 10),
                 secondsCell(whole("TIME")),
                 set.text(QStringLiteral("COUNT")).trimmed() == QLatin1String("D") ? QStringLiteral("D")
                                                                                   : QStringLiteral("U")};
    return row;
}

IntervalRow::Picture IntervalRow::picture() const
{
    const QString c = count();
    if (c == QLatin1String("D"))
        return Picture::Down;
    if (c == QLatin1String("U"))
        return Picture::Up;
    return Picture::None;
}

} // namespace vornella::library
