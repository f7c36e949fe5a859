/*
 * Exchanges DBF files with dbfread, dbf and GDAL in both directions, running each of them as a
 * child process. For the reading tests writeOurs makes a table with a full, a blank and a deleted
 * record, and the outside reader's output is compared with those values. For the writing tests the
 * outside program makes the file and Table reads it back. Accented text, blank fields, memos and
 * deleted records are the cases where the formats are most easily misread.
 */
#include "store/Table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

// Tables written here are read by independent readers with the same values, and tables that
// independent writers make are read here correctly. The readers and writers are Debian's
// python3-dbfread, python3-dbf and GDAL, installed by the test command.
class TestInterop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The full path picks the system's Python, whatever other one comes first on the search path.
    const QString python = QStringLiteral("/usr/bin/python3");

    // Gives the program's standard output, or nothing if it can't be started, runs longer than 60
    // seconds, crashes or exits with a code other than 0. The error text goes to the test log, and
    // the caller's comparisons then fail on the empty result.
    QByteArray run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning().noquote() << program << args << p.readAllStandardError();
            return {};
        }
        return p.readAllStandardOutput();
    }

    // Writes three records and returns the path. The table handle goes out of scope on return,
    // before an outside program is given the file.
    QString writeOurs(const QString& name, const std::optional<unsigned char> version)
    {
        const QString path = m_dir.filePath(name + ".DBF");
        Structure s{{"NAME", 'C', 20, 0},
                    {"REPS", 'N', 5, 0},
                    {"PACE", 'N', 7, 2},
                    {"DAY", 'D', 8, 0},
                    {"ON", 'L', 1, 0}};
        // The memo field exists only in the FoxPro 2 table; the same condition guards its value
        // below, since a dBase III table made here has no NOTES field.
        if (version == Table::FoxPro2Memo)
            s.append({"NOTES", 'M', 10, 0});
        Table::create(path, s, version);
        auto t = Table::open(path, Table::Access::Exclusive);
        QList<QPair<QString, QVariant>> first{{"NAME", "Crème brûlée"},
                                              {"REPS", 500},
                                              {"PACE", 1.5},
                                              {"DAY", QDate(2026, 12, 22)},
                                              {"ON", true}};
        if (version == Table::FoxPro2Memo)
            first.append(qMakePair(QString("NOTES"), QVariant("line one\nline two")));
        t->appendRecord(first);
        t->appendRecord({{"NAME", "blank"}}); // empty numbers, date and logical
        t->appendRecord({{"NAME", "deleted"}, {"REPS", 9}});
        // Deletes the record just appended, which is the current one. It stays in the file with a
        // deletion mark, and the readers must leave it out.
        t->deleteRecord();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(python), "python3 from Debian is installed");
        // A failure in initTestCase keeps the other tests from running, so a missing tool is
        // reported once and by name.
        QVERIFY2(!QStandardPaths::findExecutable("ogrinfo").isEmpty(), "GDAL's ogrinfo is installed");
    }

    void dbfreadReadsOurTables_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("dBase III") << int(Table::DbaseIII);
        QTest::newRow("FoxPro 2 with memo") << int(Table::FoxPro2Memo);
    }

    void dbfreadReadsOurTables()
    {
        QFETCH(int, version);
        // The version is part of the file name, so each data row writes a file of its own.
        const QString path = writeOurs(QStringLiteral("OURS%1").arg(version), quint8(version));
        // Dates have no JSON form, so the script turns them into text and leaves a blank one as
        // None, which arrives here as null. The encoding is given outright, so the accents don't
        // depend on what the reader would choose from the file.
        const QByteArray out = run(python, {"-c", R"(
import sys, json, dbfread
rows = [dict(r) for r in dbfread.DBF(sys.argv[1], encoding='cp1252')]
for r in rows:
    r['DAY'] = str(r['DAY']) if r['DAY'] else None
print(json.dumps(rows))
)",
                                            path});
        const QJsonArray rows = QJsonDocument::fromJson(out).array();
        // Two of the three records are live. Output that is empty or not JSON gives an empty array
        // and fails here too.
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows.at(0).toObject();
        QCOMPARE(first["NAME"].toString(), QString("Crème brûlée"));
        QCOMPARE(first["REPS"].toInt(), 500);
        QCOMPARE(first["PACE"].toDouble(), 1.5);
        QCOMPARE(first["DAY"].toString(), QString("2026-12-22"));
        QCOMPARE(first["ON"].toBool(), true);
        if (version == Table::FoxPro2Memo)
            QCOMPARE(first["NOTES"].toString(), QString("line one\nline two"));
        const QJsonObject blank = rows.at(1).toObject();
        // Blank fields must arrive as null; a 0 or a false would mean that the padding was read as
        // a value.
        QVERIFY(blank["REPS"].isNull());
        QVERIFY(blank["DAY"].isNull());
        QVERIFY(blank["ON"].isNull());
    }

    void ogrinfoReadsOurTables()
    {
        const QString path = writeOurs("GDAL", Table::DbaseIII);
        // GDAL names the layer after the file, hence the GDAL in the feature lines below. The
        // encoding option makes it convert the text from code page 1252 to UTF-8, which fromUtf8
        // expects.
        const QString out =
            QString::fromUtf8(run("ogrinfo", {"-ro", "-al", "--config", "SHAPE_ENCODING", "CP1252", path}));
        // GDAL counts deleted records in its feature count but lists only the live ones.
        QVERIFY2(out.count("OGRFeature(GDAL):") == 2, qPrintable(out));
        QVERIFY(!out.contains("deleted"));
        QVERIFY(out.contains("REPS (Integer) = (null)"));
        QVERIFY(out.contains("NAME (String) = Crème brûlée"));
        QVERIFY(out.contains("REPS (Integer) = 500"));
        // The field has two decimals, so 1.5 is listed as 1.50.
        QVERIFY(out.contains("PACE (Real) = 1.50"));
        QVERIFY(out.contains("DAY (Date) = 2026/12/22"));
        QVERIFY(out.contains("ON (String) = T"));
    }

    void weReadWhatPythonDbfWrites_data()
    {
        // type is handed to the Python library as its table type; version is what Table must then
        // report for the file.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("version");
        QTest::newRow("Visual FoxPro") << "vfp" << int(Table::VisualFoxPro);
        QTest::newRow("FoxPro 2") << "fp" << int(Table::FoxPro2Memo);
        QTest::newRow("dBase III") << "db3" << int(Table::DbaseIIIMemo);
    }

    void weReadWhatPythonDbfWrites()
    {
        QFETCH(QString, type);
        QFETCH(int, version);
        const QString path = m_dir.filePath("PY" + type.toUpper() + ".DBF");
        // The third record is deleted before the table is closed, and ok is printed last, so that
        // word shows that the script ran to its end.
        const QByteArray out = run(python, {"-c", R"(
import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'name C(20); reps N(5,0); pace N(7,2); day D; on L; notes M',
              dbf_type=sys.argv[2], codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Crème brûlée', 500, 1.5, datetime.date(2026, 12, 22), True, 'line one\nline two'))
t.append(('second', 7, 0.25, datetime.date(1999, 1, 2), False, ''))
t.append(('gone', 1, 1, None, None, 'deleted memo'))
dbf.delete(t[2])
t.close()
print('ok')
)",
                                            path, type});
        QCOMPARE(out.trimmed(), QByteArray("ok"));
        auto t = Table::open(path, Table::Access::ReadOnly);
        QCOMPARE(int(t->version()), version);
        // The count includes the deleted record, while moving through the table passes over it:
        // the second skip below already reaches the end.
        QCOMPARE(t->recordCount(), 3);
        t->goTop();
        QCOMPARE(t->text("NAME"), QString("Crème brûlée"));
        QCOMPARE(t->number("REPS"), 500.0);
        QCOMPARE(t->number("PACE"), 1.5);
        QCOMPARE(t->date("DAY"), QDate(2026, 12, 22));
        QCOMPARE(t->logical("ON"), true);
        QCOMPARE(t->text("NOTES"), QString("line one\nline two"));
        t->skip();
        QCOMPARE(t->text("NAME"), QString("second"));
        QCOMPARE(t->number("PACE"), 0.25);
        QCOMPARE(t->logical("ON"), false);
        // An empty memo reads as empty text.
        QCOMPARE(t->text("NOTES"), QString());
        t->skip();
        QVERIFY(t->eof());
    }

    void weReadWhatGdalWrites()
    {
        const QString csv = m_dir.filePath("in.csv");
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second row leaves both numbers out, to see how a blank written by GDAL is read.
        f.write("name,reps,pace\nFly sprint,12,1.25\nBack,,\n");
        f.close();
        const QString out = m_dir.filePath("GDALOUT.dbf");
        // Without type detection the CSV columns would all be text; with it reps and pace become
        // numeric fields.
        run("ogr2ogr", {"-f", "ESRI Shapefile", out, csv, "-oo", "AUTODETECT_TYPE=YES"});
        auto t = Table::open(out, Table::Access::ReadOnly);
        QCOMPARE(t->recordCount(), 2);
        t->goTop();
        QCOMPARE(t->text("NAME"), QString("Fly sprint"));
        QCOMPARE(t->number("REPS"), 12.0);
        QCOMPARE(t->number("PACE"), 1.25);
        t->skip();
        QCOMPARE(t->text("NAME"), QString("Back"));
        // A blank number comes back as an invalid QVariant, which tells it apart from a stored 0.
        QVERIFY(!t->value(t->field("REPS")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestInterop)
#include "tst_interop.moc"
