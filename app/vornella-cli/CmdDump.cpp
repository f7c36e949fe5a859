/*
 * Prints one table as CSV on standard output: a header of field names, then a line per record. The
 * table is looked up by name in the installation or given as a path, and its folder's journal is
 * recovered before the table is opened read-only. Rows gather as bytes in one buffer that goes
 * straight to stdout whenever it is nearly full. Warnings go to the error stream, so they never
 * mix with the CSV.
 */
#include "Command.h"
#include "core/Installation.h"
#include "CsvText.h"
#include "store/FileNames.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <cstdio>
#include <QFileInfo>
#include <QRegularExpression>

namespace vornella::cli {

namespace {

// CSV quoting: a value holding a comma, a quote or a line break is quoted, quotes doubled.
void appendCsv(QByteArray& line, const char* text, qsizetype length)
{
    bool quote = false;
    // The scan stops at the first character that needs quoting; a value without one is appended in
    // a single piece below.
    for (qsizetype i = 0; i < length && !quote; ++i)
        quote = text[i] == ',' || text[i] == '"' || text[i] == '\n' || text[i] == '\r';
    if (!quote) {
        line.append(text, length);
        return;
    }
    // Quotes inside are doubled as they are copied: a"b,c becomes "a""b,c".
    line.append('"');
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] == '"')
            line.append('"');
        line.append(text[i]);
    }
    line.append('"');
}

void appendText(QByteArray& line, const QString& text)
{
    // Quoting can be decided on the UTF-8 bytes, as every byte of a multi-byte character is 0x80
    // or more and cannot pass for a comma, a quote or a line break.
    const QByteArray utf8 = text.toUtf8();
    appendCsv(line, utf8.constData(), utf8.size());
}

// One value as the dump prints it, formatted from the stored bytes where that is exact, so that a
// large table prints quickly.
void appendValue(QByteArray& line, const store::Table& table, qint64 recno, int index)
{
    const store::Field& f = table.fields().at(index);
    const char* p = table.rawRecord(recno) + f.offset;
    switch (f.type) {
    case 'C': {
        // The field has a fixed width, so spaces and NULs at its end are cut as padding while
        // leading spaces stay. A field of nothing but padding ends with n = 0 and prints an empty
        // cell.
        qsizetype n = f.length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        // Pure ASCII is copied as it stands; one byte of 0x80 or more sends the whole value
        // through the table's code page and on to UTF-8.
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i)
            ascii = static_cast<unsigned char>(p[i]) < 0x80;
        if (ascii)
            appendCsv(line, p, n);
        else
            appendText(line, table.codePage().decode(p, n));
        return;
    }
    case 'N':
    case 'F': {
        // The digits are printed as stored once the spaces around them are cut: "   12.50" gives
        // 12.50, with its last zero kept and no trip through a double. Digits, dots and minus
        // signs never need quoting.
        qsizetype start = 0;
        qsizetype end = f.length;
        while (start < end && p[start] == ' ')
            ++start;
        while (end > start && p[end - 1] == ' ')
            --end;
        bool plain = start < end;
        for (qsizetype i = start; i < end && plain; ++i)
            plain = (p[i] >= '0' && p[i] <= '9') || p[i] == '.' || p[i] == '-';
        if (plain) {
            line.append(p + start, end - start);
            return;
        }
        // A blank field, or one with any other character such as the E of an exponent, is left to
        // the table's own reading. When that gives no value the cell stays empty.
        const QVariant v = table.value(recno, index);
        if (v.isValid())
            line.append(QByteArray::number(v.toDouble(), 'f', f.decimals));
        return;
    }
    case 'L': {
        const QVariant v = table.value(recno, index);
        if (v.isValid())
            line.append(v.toBool() ? 'T' : 'F');
        return;
    }
    case 'D': {
        const QDate d = table.value(recno, index).toDate();
        // An empty or impossible date prints an empty cell.
        if (d.isValid())
            line.append(d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        return;
    }
    default: {
        const QVariant v = table.value(recno, index);
        // Date-times take the ISO form, other types their text form; both pass through the
        // quoting.
        if (v.typeId() == QMetaType::QDateTime)
            appendText(line, v.toDateTime().toString(Qt::ISODate));
        else if (v.isValid())
            appendText(line, v.toString());
        return;
    }
    }
}

QString findTable(const QString& home, const QString& name)
{
    core::Installation installation(core::Installation::resolveMainDir(home));
    const QString file = name.toUpper() + QStringLiteral(".DBF");
    const QString inData = store::FileNames::resolve(installation.dataDir(), file);
    // The data folder wins: the second folder is tried only when the table is not here.
    if (QFileInfo::exists(inData))
        return inData;
    // The message table lives in the folder of the error log, named by the settings record.
    QString directory = core::Installation::defaultDirectory();
    const QString syscom = store::FileNames::resolve(installation.dataDir(), QStringLiteral("SYSCOM.DBF"));
    if (QFileInfo::exists(syscom)) {
        auto settings = store::Table::open(syscom, store::Table::Access::ReadOnly);
        // A settings table without a record, or with a blank DIRECTORY, leaves the default folder
        // in force.
        if (!settings->eof() && !settings->text(QStringLiteral("DIRECTORY")).trimmed().isEmpty())
            directory = settings->text(QStringLiteral("DIRECTORY")).trimmed();
    }
    const QString inDirectory = store::FileNames::resolve(installation.folder(directory), file);
    // When neither folder holds the table, the data folder's path goes back, so the caller must
    // not take the result as proof that the file exists.
    return QFileInfo::exists(inDirectory) ? inDirectory : inData;
}

} // namespace

void appendCsvText(QByteArray& line, const QString& text)
{
    // Gives code outside this unnamed namespace the same quoting as the dump.
    appendText(line, text);
}

int runDump(Context& context, const QStringList& args)
{
    const Command& self = command("dump");
    bool withDeleted = false;
    QString path;
    QString table;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--deleted"))
            withDeleted = true;
        else if (a == QLatin1String("--file") && i + 1 < args.size())
            path = args.at(++i);
        else if (!a.startsWith(QLatin1String("--")) && table.isEmpty())
            table = a;
        else
            return usageError(context, self, QStringLiteral("unexpected argument ") + a);
    }
    // Equal means both given or both left out; exactly one of the two must be there.
    if (path.isEmpty() == table.isEmpty())
        return usageError(context, self, QStringLiteral("name a table or a file"));
    // A table is named as the installation names it; a path is what --file is for.
    static const QRegularExpression tableName(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!table.isEmpty() && !tableName.match(table).hasMatch())
        return usageError(context, self,
                          QStringLiteral("not a table name: %1 (give a path with --file)").arg(table));
    if (path.isEmpty())
        path = findTable(context.home, table);

    // A change that a program left unfinished is rolled back first, as every opening of a table
    // does: a reader sees the committed state, never a dead program's half-written rows.
    store::Journal::Recovery recovery;
    recovery.warn = [&context](const QString& message) {
        context.err << "vornella-cli: warning: " << message << Qt::endl;
    };
    recovery.waiting = [&context](const QString& message) {
        context.err << "vornella-cli: " << message << Qt::endl;
    };
    // A table file the rollback has just checked and put back is read as that file, never through
    // a link swapped into its place.
    bool putBack = false;
    recovery.putBack = [&](const QString& file) {
        // Called once per file put back, so the flag must stay set after a match. Absolute paths
        // are compared because the user may have typed a relative one.
        putBack = putBack || QFileInfo(file).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
    };
    // Must come before the open below, which chooses how to treat links from the flag that this
    // call may set.
    store::Journal::recoverFolder(QFileInfo(path).absolutePath(), recovery);
    auto t = store::Table::open(path, store::Table::Access::ReadOnly,
                                putBack ? store::Table::Links::Refuse : store::Table::Links::Follow);
    for (const QString& warning : t->warnings())
        context.err << "vornella-cli: warning: " << warning << Qt::endl;

    // Positions of the visible fields, worked out once so that the header and every row print the
    // same columns in the same order.
    QList<int> shown;
    for (int i = 0; i < t->fields().size(); ++i)
        if (!t->fields().at(i).hidden())
            shown.append(i);
    QByteArray out;
    out.reserve(1 << 20);
    if (withDeleted)
        out.append("DELETED,");
    for (int i = 0; i < shown.size(); ++i) {
        if (i)
            out.append(',');
        out.append(t->fields().at(shown.at(i)).name.toUtf8());
    }
    out.append('\n');
    // The rows bypass this stream and go to stdout through fwrite, so whatever it still holds has
    // to go out first to keep the order.
    context.out.flush();
    // Record numbers start at 1 and include the deleted records, which are skipped unless
    // --deleted asks for them.
    for (qint64 r = 1; r <= t->recordCount(); ++r) {
        const bool deleted = t->isDeleted(r);
        if (deleted && !withDeleted)
            continue;
        // Fills the DELETED column: a star for a deleted record, empty for a live one.
        if (withDeleted)
            out.append(deleted ? "*," : ",");
        for (int i = 0; i < shown.size(); ++i) {
            if (i)
                out.append(',');
            appendValue(out, *t, r, shown.at(i));
        }
        out.append('\n');
        // The limit lies 4096 bytes under the reserved 1 MiB, at 1044480, so a row of ordinary
        // length still fits without the buffer growing. A longer row only makes it grow.
        if (out.size() > (1 << 20) - 4096) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace vornella::cli
