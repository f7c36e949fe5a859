/*
 * Builds the field lists of the program's tables and gives two of them their index tags. Small
 * helpers turn a name and a width into a field with its DBF type letter, and each table function
 * returns a fresh Structure by value. Field order is part of the result, so inserting or moving an
 * entry changes the record layout. addTags works on an open table instead and chooses by its
 * alias.
 */
#include "Schema.h"

#include "Table.h"

namespace vornella::store::Schema {

namespace {

// The name is copied into a QString, so a caller may pass a pointer into a temporary, as
// messageTable does.
FieldDef text(const char* name, int length)
{
    return {QString::fromLatin1(name), 'C', length, 0};
}

FieldDef number(const char* name, int length, int decimals = 0)
{
    return {QString::fromLatin1(name), 'N', length, decimals};
}

FieldDef logical(const char* name)
{
    return {QString::fromLatin1(name), 'L', 1, 0};
}

// A DBF date is eight characters, YYYYMMDD, so the width is fixed.
FieldDef date(const char* name)
{
    return {QString::fromLatin1(name), 'D', 8, 0};
}

// The ten characters hold a reference into the memo file, not the text itself.
FieldDef memo(const char* name)
{
    return {QString::fromLatin1(name), 'M', 10, 0};
}

} // namespace

// Widths: names 30 as the screens allow; repeats up to 999 (the editors allow 500); a send-off time
// up to 999,999 seconds; totals in 10 digits as the lists and reports show them.
Structure setTable()
{
    return {text("CATEGORY", 30), text("NAME", 30),       number("SET_REP", 3),     number("INT_REP", 3),
            number("DIST", 5),    text("STROKE", 15),     text("DISP_TIME", 7),     number("TIME", 6),
            text("COUNT", 1),     number("SET_DIST", 10), number("SET_LENGTH", 10), text("D_SETLEN", 10)};
}

Structure workoutTable()
{
    return {text("NAME", 30),         text("SET", 30),         number("SET_DIST", 10),
            number("SET_LENGTH", 10), number("WORK_DIST", 10), number("WORK_LNGTH", 10)};
}

Structure syscomTable()
{
    return {text("SCOREBDMFG", 3),   number("NO_LANES", 2),   number("NO_LINES", 2), number("NO_S_LINES", 1),
            number("NO_SCRL_CH", 2), number("NO_FIXD_CH", 2), logical("CHK_NUM"),    number("TIME_PORT", 1),
            text("DIRECTORY", 40),   text("VERSION", 10),     text("MEASURE", 10),   number("PAGE_DELAY", 3),
            number("TOD_ROW", 2),    number("TOD_COL", 2),    text("SYSTEM", 30),    text("LBL_PRTR", 40),
            number("SB_PORT", 1)};
}

Structure messageTable()
{
    Structure s{text("NAME", 30), number("SCRL_STAT", 1), memo("SCROLL"), text("SC_FIXD", 36)};
    // Three separate loops keep each group together: L1 to L10 are fields 5 to 14, A1 to A10
    // fields 15 to 24, and S1 to S10 fields 25 to 34.
    for (int i = 1; i <= 10; ++i)
        s.append(text(QStringLiteral("L%1").arg(i).toLatin1().constData(), 32));
    for (int i = 1; i <= 10; ++i)
        s.append(text(QStringLiteral("A%1").arg(i).toLatin1().constData(), 32));
    for (int i = 1; i <= 10; ++i)
        s.append(logical(QStringLiteral("S%1").arg(i).toLatin1().constData()));
    return s;
}

Structure workxxTable()
{
    // Starting from setTable keeps the first twelve fields identical to those of SET, so a change
    // there changes this template too.
    Structure s = setTable();
    s << text("WORKOUT", 30) << number("SET_NUM", 3) << number("INT_NUM", 3);
    return s;
}

Structure lnsetxxTable()
{
    return {text("CATEGORY", 30), text("NAME", 30),  text("STROKE", 15),
            number("DIST", 5),    number("TIME", 6), number("INT_REP", 3),
            number("SET_REP", 3), text("COUNT", 1),  number("INT_NUM", 3)};
}

// The lane's own values as the lane files hold them (a lane file may carry numbers up to
// 999,999,999), and what was swum of them: repetitions, distance and counted seconds.
Structure swimlogTable()
{
    return {number("SESSION", 10), text("SOURCE", 3),      date("DATE"),          text("STARTED", 8),
            text("ENDED", 8),      number("LANE", 2),      text("WORKOUT", 30),   text("CATEGORY", 30),
            text("SET", 30),       number("SET_NUM", 10),  number("INT_NUM", 10), number("INT_REP", 10),
            number("DIST", 10),    text("STROKE", 15),     number("TIME", 10),    text("COUNT", 1),
            number("REPS", 10),    number("DISTANCE", 15), number("SECONDS", 10)};
}

// The comparison is case-sensitive, so the alias has to be in upper case. setname and uniqset,
// CATSEEK and uniqcat, and workout and uniqwork are pairs over the same key that differ, apart
// from the name, only in the last argument. FIXINDX in the session rebuilds the tags added here.
void addTags(Table& table)
{
    const QString alias = table.alias();
    if (alias == QLatin1String("SET")) {
        table.addTag(QStringLiteral("setname"), {QStringLiteral("NAME")}, false);
        table.addTag(QStringLiteral("catname"), {QStringLiteral("CATEGORY"), QStringLiteral("NAME")}, false);
        table.addTag(QStringLiteral("CATSEEK"), {QStringLiteral("CATEGORY")}, false);
        table.addTag(QStringLiteral("uniqset"), {QStringLiteral("NAME")}, true);
        table.addTag(QStringLiteral("uniqcat"), {QStringLiteral("CATEGORY")}, true);
    } else if (alias == QLatin1String("WORKOUT")) {
        table.addTag(QStringLiteral("workout"), {QStringLiteral("NAME")}, false);
        table.addTag(QStringLiteral("workset"), {QStringLiteral("SET")}, false);
        table.addTag(QStringLiteral("uniqwork"), {QStringLiteral("NAME")}, true);
    }
}

} // namespace vornella::store::Schema
