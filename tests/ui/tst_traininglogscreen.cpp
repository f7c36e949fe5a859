// The training log screen over a generated season of 200 sessions: its totals, its table, its
// chart's bars and line and vornella-cli log --csv agree with sums made here from the records; a
// day's sessions, the printout with its chart, the CSV export, clearing a period (asked once,
// naming it) and the recording setting; the workout editor's profile follows its list.
#include "CliProcess.h"
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "core/TimeFormat.h"
#include "core/TrainingLogOptions.h"
#include "library/EditingValues.h"
#include "library/StrokeGroups.h"
#include "PdfText.h"
#include "SeasonLog.h"
#include "store/Session.h"
#include "ui/charts/StrokeChart.h"
#include "ui/library/ReportPrinter.h"
#include "ui/library/TrainingLogScreen.h"
#include "ui/library/WorkMain.h"

#include <map>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vornella;

// Each test starts from the season init() has written and opens what it needs itself: the log
// screen through open(), or the workout editor, which leaves m_screen null. Expected sums are
// taken from m_pieces, the records as handed to the store, so they don't depend on the code under
// test.
class TestTrainingLogScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screenChartAndCliAgreeOnASeason();
    void aDayShowsItsSessionsLaneByLane();
    void printsItsTableWithTheChart();
    void exportsTheCsvOfTheCli();
    void clearingAsksOnceNamingThePeriod();
    void recordingCanBeTurnedOff();
    void workoutEditorShowsTheProfile();

private:
    void open(const QDate& today);
    // A wrong control name aborts the whole run through qFatal instead of failing one check, so
    // callers use the returned pointer without testing it.
    template <typename W> W* child(const char* name)
    {
        W* w = m_screen->findChild<W*>(QString::fromLatin1(name));
        if (w == nullptr)
            qFatal("no control %s", name);
        return w;
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand after the index is set.
    void choose(const char* list, int index)
    {
        auto* box = child<QComboBox>(list);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The installation lies inside this folder and the session works on the installation's
    // folders, so these three are built in the order declared and released in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<core::Installation> m_installation;
    std::unique_ptr<store::Session> m_session;
    core::ScriptedDialogs m_dialogs;
    // The season as generated, in memory; the tests sum over it to get the values they expect.
    QList<run::LogPiece> m_pieces;
    // Owned by the test object and freed in cleanup(); null between tests.
    ui::TrainingLogScreen* m_screen = nullptr;
};

namespace {

// The season: 200 sessions, two a day from Monday 2025-09-01 (100 days).
const QDate kSeasonStart(2025, 9, 1);
// The 100 days of sessions end on 2025-12-09, so this day leaves three weeks, from 15, 22 and 29
// December, with no sessions. They tell the table, the chart and the average apart.
const QDate kToday(2025, 12, 31);

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Monday stays itself and a Sunday goes
// back six days. Wednesday 2025-12-31 gives 1 - 3 = -2, which is 29 December.
QDate mondayOf(const QDate& d)
{
    return d.addDays(1 - d.dayOfWeek());
}

} // namespace

// Runs before each test, so one that clears records or changes the options can't affect the next.
void TestTrainingLogScreen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_installation = std::make_unique<core::Installation>(m_dir->path());
    m_installation->ensure();
    m_session = std::make_unique<store::Session>(m_installation->mainDir(), m_installation->dataDir());
    m_pieces = seasonPieces(200, kSeasonStart);
    // The records are in the store before any screen is opened on it.
    writeSeason(*m_session, m_pieces);
    // The season's start is a saved option, and it has to be on disk before the screen opens for
    // "this season" to begin on the day the records begin.
    core::TrainingLogOptions options;
    options.seasonStart = kSeasonStart;
    QVERIFY(options.save(m_installation->mainDir()));
    // One test object serves all the tests, so the questions and queued answers of the last one
    // must be dropped or the counts of asked would be wrong.
    m_dialogs = core::ScriptedDialogs();
}

// Takes things down in the reverse order of init(): the screen refers to the session, the session
// uses the installation's folders, and those lie in the temporary folder, which goes last.
// Deleting a null screen is harmless.
void TestTrainingLogScreen::cleanup()
{
    delete m_screen;
    m_screen = nullptr;
    m_session.reset();
    m_installation.reset();
    m_dir.reset();
}

void TestTrainingLogScreen::open(const QDate& today)
{
    m_screen = new ui::TrainingLogScreen(*m_session, m_dialogs, m_installation->mainDir());
    // The screen asks this function for the date. It is set before start(), so the periods are
    // counted from the fixed day and not from the day the test runs.
    m_screen->today = [today] {
        return today;
    };
    m_screen->resize(1280, 800);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
    m_screen->start();
}

// Weeks are keyed by their Monday throughout, which lets the records, the table rows, the bars and
// the command line's rows be matched by date rather than by their printed labels.
void TestTrainingLogScreen::screenChartAndCliAgreeOnASeason()
{
    open(kToday);
    choose("cmbPERIOD", 3); // this season
    choose("cmbBY", 1);     // by week
    QCOMPARE(m_screen->period().from, kSeasonStart);
    QCOMPARE(m_screen->period().to, kToday);

    // Sums made here, from the records as written.
    long long distance = 0, seconds = 0;
    std::map<QDate, long long> weekDistance;
    std::map<QDate, std::map<QString, long long>> weekStroke;
    for (const run::LogPiece& p : m_pieces) {
        distance += p.distance;
        seconds += p.seconds;
        weekDistance[mondayOf(p.date)] += p.distance;
        // Rests and pieces without distance stay out of the stroke sums, though their distance and
        // seconds count in the totals above. The later check that the strokes add up to the week
        // therefore needs the season's rests to have no distance.
        if (p.distance > 0 && p.stroke != "REST")
            weekStroke[mondayOf(p.date)][library::StrokeGroups::key(p.stroke)] += p.distance;
    }
    QCOMPARE(child<QLineEdit>("txtDISTANCE")->text(), QString::number(distance) + " YARDS");
    QCOMPARE(child<QLineEdit>("txtSWIMTIME")->text(), core::HCONVERT(seconds).trimmed());
    QCOMPARE(child<QLineEdit>("txtSESSIONS")->text(), QString("200"));

    // The table: a week a row.
    auto* table = child<QTableWidget>("tblPERIODS");
    // Only weeks with pieces get a row, so this is 15 rows, from 1 September to 8 December, while
    // the chart below has 18 bars.
    QCOMPARE(table->rowCount(), int(weekDistance.size()));
    int row = 0;
    for (const auto& [monday, total] : weekDistance) {
        // The map runs in date order, so the rows must too. The date is read from the item's data
        // and not from its text, which is worded for display.
        QCOMPARE(table->item(row, 0)->data(Qt::UserRole).toDate(), monday);
        QCOMPARE(table->item(row, 1)->text().toLongLong(), total);
        ++row;
    }

    // The chart: a bar a week from the season's first, a bar set a stroke group in its colour,
    // the groups' values summing to the week, and the season's weekly average as the line.
    QChart* chart = child<ui::StrokeChart>("chtLOG")->chart();
    QStackedBarSeries* bars = nullptr;
    QLineSeries* line = nullptr;
    for (QAbstractSeries* s : chart->series()) {
        // Keeps the first series of each kind; the cast gives null for the other kind, so the
        // order of the series in the chart doesn't matter.
        bars = bars ? bars : qobject_cast<QStackedBarSeries*>(s);
        line = line ? line : qobject_cast<QLineSeries*>(s);
    }
    QVERIFY(bars && line);
    // 1 September to 31 December is 121 days, and (121 + 7) / 7 in whole numbers is 18 weeks, the
    // one begun included.
    const qint64 weeks = (kSeasonStart.daysTo(kToday) + 7) / 7;
    // The comparison adds a bar when the last day's weekday comes before the first day's, as the
    // range then touches one more calendar week. Here Wednesday is not before Monday, so it adds 0
    // and 18 bars are expected.
    QCOMPARE(bars->barSets().first()->count(), int(weeks) + (kToday.dayOfWeek() < kSeasonStart.dayOfWeek()));
    std::map<QString, QList<double>> chartValues;
    for (QBarSet* set : bars->barSets()) {
        // The label is turned into the group's key, the same form the sums above use; the values
        // are added in bar order, so index i is the week i after the season's start.
        const QString key = library::StrokeGroups::key(set->label());
        QCOMPARE(set->color(), library::StrokeGroups::colour(key));
        for (int i = 0; i < set->count(); ++i)
            chartValues[key] << set->at(i);
    }
    QVERIFY(chartValues.contains("FREEKICK")); // "free kick" and "FREE KICK" are one group
    QVERIFY(!chartValues.contains("REST"));
    // (Weeks after the last session have empty bars.)
    const auto strokeOf = [&](const QDate& monday, const QString& key) {
        // A week or stroke without records counts as 0. The lookup uses find and count because the
        // map's operator[] would add empty weeks to the sums being compared.
        const auto week = weekStroke.find(monday);
        return week == weekStroke.end() || !week->second.count(key) ? 0.0 : double(week->second.at(key));
    };
    for (int i = 0; i < bars->barSets().first()->count(); ++i) {
        const QDate monday = kSeasonStart.addDays(7 * i);
        double sum = 0;
        for (const auto& [key, values] : chartValues) {
            QCOMPARE(values.at(i), strokeOf(monday, key));
            sum += values.at(i);
        }
        QCOMPARE(sum, weekDistance.count(monday) ? double(weekDistance.at(monday)) : 0.0);
    }
    // The average divides by all 18 weeks, the three empty ones included, not by the 15 that have
    // sessions.
    QCOMPARE(line->at(0).y(), double(distance) / double(weeks));

    // vornella-cli log --csv: a row per week and lane, the lanes summing to the screen's weeks and
    // the stroke columns to the chart's bar sets.
    const CliResult cli =
        runCli({"--home", m_installation->mainDir(), "log", "--csv", "--by", "week", "--from",
                kSeasonStart.toString(Qt::ISODate), "--to", kToday.toString(Qt::ISODate)});
    QCOMPARE(cli.status, 0);
    // Skipping empty parts drops the piece after the last line break, which would otherwise be
    // read as a row without cells.
    QStringList lines = cli.out.split('\n', Qt::SkipEmptyParts);
    const QStringList header = lines.takeFirst().split(',');
    QCOMPARE(header.mid(0, 4), (QStringList{"date", "lane", "distance", "seconds"}));
    std::map<QDate, long long> cliWeeks;
    std::map<QDate, std::map<QString, long long>> cliStrokes;
    long long cliSeconds = 0;
    for (const QString& l : lines) {
        const QStringList cells = l.split(',');
        const QDate monday = QDate::fromString(cells.at(0), Qt::ISODate);
        cliWeeks[monday] += cells.at(2).toLongLong();
        cliSeconds += cells.at(3).toLongLong();
        // From the fifth column on each column is a stroke named in the header. Its name goes
        // through the same key, and += gathers the lanes of a week.
        for (qsizetype c = 4; c < cells.size(); ++c)
            cliStrokes[monday][library::StrokeGroups::key(header.at(c))] += cells.at(c).toLongLong();
    }
    // Comparing whole maps also compares their dates, so a row printed for a week without sessions
    // would fail here.
    QCOMPARE(cliWeeks, weekDistance);
    QCOMPARE(cliSeconds, seconds);
    for (const auto& [monday, strokes] : cliStrokes)
        for (const auto& [key, value] : strokes) {
            // The Monday becomes the bar's index: 2025-09-15 is 14 days after the start, so index
            // 2.
            const qsizetype i = kSeasonStart.daysTo(monday) / 7;
            QCOMPARE(chartValues[key].at(i), double(value));
        }
}

void TestTrainingLogScreen::aDayShowsItsSessionsLaneByLane()
{
    open(kToday);
    choose("cmbPERIOD", 3);
    auto* table = child<QTableWidget>("tblPERIODS");
    QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toDate(), kSeasonStart);
    // The signal is sent directly with row 0, column 0, the first day of the season as checked
    // above.
    emit table->cellDoubleClicked(0, 0);
    auto* window = m_screen->findChild<QDialog*>("frmSESSIONS");
    QVERIFY(window && window->isVisible());
    auto* tree = window->findChild<QTreeWidget*>("lstSESSIONS");
    // The first day holds the season's first two sessions.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QList<run::LogPiece> first;
    for (const run::LogPiece& p : m_pieces)
        if (p.date == kSeasonStart)
            first << p;
    int pieces = 0;
    int lane = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* session = tree->topLevelItem(i);
        // Takes the number that follows "LANE " up to the next space, so a title holding "LANE 3 "
        // gives 3.
        const int shownLane = session->text(0).section("LANE ", 1).section(' ', 0, 0).toInt();
        // Lanes may repeat but not go back, as both sessions of a day can be in one lane.
        QVERIFY(shownLane >= lane);
        lane = shownLane;
        pieces += session->childCount();
        long long sum = 0;
        // A cell that isn't a number reads as 0, so pieces without a distance don't disturb the
        // sum.
        for (int c = 0; c < session->childCount(); ++c)
            sum += session->child(c)->text(2).toLongLong();
        QCOMPARE(session->text(2).toLongLong(), sum);
    }
    // Counts every piece of the day, so one left out of the tree fails even if it adds nothing to
    // the distance.
    QCOMPARE(pieces, int(first.size()));
    QVERIFY(tree->topLevelItem(0)->child(0)->text(1).contains(" SWUM, "));
}

void TestTrainingLogScreen::printsItsTableWithTheChart()
{
    open(kToday);
    choose("cmbPERIOD", 4); // between two dates
    child<QDateEdit>("dtFROM")->setDate(QDate(2025, 9, 1));
    child<QDateEdit>("dtTO")->setDate(QDate(2025, 9, 30));
    choose("cmbBY", 1);
    ui::ReportPrinter printer(m_dialogs, m_screen, m_installation->mainDir());
    printer.printToFiles(m_dir->filePath("log"));
    // The hook refers to the local printer, so the screen may print only while this test runs. It
    // always asks for one copy.
    m_screen->printReport = [&printer](const library::Report& report, bool preview) {
        return printer.print(report, preview, 1);
    };
    child<QCheckBox>("chkPREVIEW")->setChecked(false);
    child<QPushButton>("btnPRINT")->click();
    QCOMPARE(printer.filesPrinted().size(), 1);
    const QStringList lines = pdfLines(printer.filesPrinted().first(), 1);
    // The title is accepted with or without other text on its line, since text drawn side by side
    // may be read from the PDF as one line.
    QVERIFY2(lines.contains("TRAINING LOG 12/31/2025") || !lines.filter("TRAINING LOG").isEmpty(),
             qPrintable(lines.join('\n')));
    QVERIFY(!lines.filter("PERIOD: 09/01/2025 TO 09/30/2025 ALL LANES").isEmpty());
    // The chart is drawn into the page with its text: the axis, the legend and the line's name.
    QVERIFY(lines.contains("YARDS") || !lines.filter(QRegularExpression("\\bYARDS$")).isEmpty());
    QVERIFY(!lines.filter("SEASON AVERAGE A WEEK").isEmpty());
    QVERIFY(!lines.filter("FREE KICK").isEmpty());
    QVERIFY(!lines.filter(QRegularExpression("^WEEK OF 09/01/2025 \\d+ YARDS IN")).isEmpty());
    // Printing must not raise a question or a message.
    QVERIFY(m_dialogs.asked.isEmpty());
}

void TestTrainingLogScreen::exportsTheCsvOfTheCli()
{
    open(kToday);
    choose("cmbPERIOD", 3);
    // Entry 2 of the list has to mean lane 2, the lane given to the command line below.
    choose("cmbLANE", 2);
    const QString path = m_dir->filePath("log.csv");
    // The path is queued before the click because the scripted dialogs answer the file question
    // from this queue.
    m_dialogs.files.enqueue(path);
    child<QPushButton>("btnEXPORT")->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // No grouping is chosen on the screen or given here, so the files also show that both start
    // from the same one. They are compared as whole text, header included.
    const CliResult cli =
        runCli({"--home", m_installation->mainDir(), "log", "--csv", "--lane", "2", "--from",
                kSeasonStart.toString(Qt::ISODate), "--to", kToday.toString(Qt::ISODate)});
    QCOMPARE(QString::fromUtf8(file.readAll()), cli.out);
}

void TestTrainingLogScreen::clearingAsksOnceNamingThePeriod()
{
    open(kToday);
    choose("cmbPERIOD", 4);
    child<QDateEdit>("dtFROM")->setDate(QDate(2025, 9, 1));
    child<QDateEdit>("dtTO")->setDate(QDate(2025, 9, 7));
    // No: nothing goes.
    m_dialogs.answers.enqueue(core::Dialogs::Answer::No);
    child<QPushButton>("btnCLEAR")->click();
    QCOMPARE(m_dialogs.asked.size(), 1);
    QCOMPARE(m_dialogs.asked.first().title, QString("CLEAR TRAINING LOG"));
    // Seven days of two sessions make the 14 in the question.
    QCOMPARE(m_dialogs.asked.first().text,
             QString("CLEAR THE TRAINING LOG OF 09/01/2025 TO 09/07/2025? 14 SESSIONS OF EVERY LANE WILL BE "
                     "REMOVED FOR GOOD."));
    // Read from the store and not from the screen, to show that No removed no record.
    QCOMPARE(run::TrainingLog(*m_session).read().size(), m_pieces.size());
    // Yes: the week goes, the rest stays, and the screen shows it.
    m_dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    child<QPushButton>("btnCLEAR")->click();
    QCOMPARE(m_dialogs.asked.size(), 2);
    const QList<run::LogPiece> left = run::TrainingLog(*m_session).read();
    for (const run::LogPiece& p : left)
        QVERIFY(p.date > QDate(2025, 9, 7));
    // The period is still the cleared week, so it shows no sessions and there is nothing left to
    // clear.
    QCOMPARE(child<QLineEdit>("txtSESSIONS")->text(), QString("0"));
    QVERIFY(!child<QPushButton>("btnCLEAR")->isEnabled());
    choose("cmbPERIOD", 3);
    // 200 - 14 = 186.
    QCOMPARE(child<QLineEdit>("txtSESSIONS")->text(), QString("186"));
}

void TestTrainingLogScreen::recordingCanBeTurnedOff()
{
    open(kToday);
    auto* record = child<QCheckBox>("chkRECORD");
    QVERIFY(record->isChecked());
    record->click();
    QVERIFY(!core::TrainingLogOptions::load(m_installation->mainDir()).record);
    // Both settings are saved in the same options, so switching recording off must not lose the
    // season's start.
    QCOMPARE(core::TrainingLogOptions::load(m_installation->mainDir()).seasonStart, kSeasonStart);
    record->click();
    QVERIFY(core::TrainingLogOptions::load(m_installation->mainDir()).record);
    // The season's start set on the screen is kept and counts "this season".
    child<QDateEdit>("dtSEASON")->setDate(QDate(2025, 10, 1));
    QCOMPARE(core::TrainingLogOptions::load(m_installation->mainDir()).seasonStart, QDate(2025, 10, 1));
    choose("cmbPERIOD", 3);
    QCOMPARE(m_screen->period().from, QDate(2025, 10, 1));
}

// Opens the workout editor in place of the log screen. It is deleted by hand at the end, while the
// values object it refers to still exists.
void TestTrainingLogScreen::workoutEditorShowsTheProfile()
{
    library::EditingValues values;
    auto* editor = new ui::WorkMain(*m_session, values, m_dialogs, m_installation->mainDir());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    editor->start();
    auto* chooser = editor->findChild<QComboBox*>("cmbWORKOUT");
    const int friday = chooser->findText("FRIDAY SPEED");
    chooser->setCurrentIndex(friday);
    emit chooser->activated(friday);
    auto* profile = editor->findChild<ui::StrokeChart*>("chtPROFILE");
    // Waits for the profile, one category for each of the workout's four sets.
    QTRY_COMPARE(profile->bars().categories.size(), 4);
    // Index 1 is the second set, three rounds of 4 x 50: 3 x 200 = 600.
    QCOMPARE(profile->bars().total(1), 600.0);
    auto* series = qobject_cast<QStackedBarSeries*>(profile->chart()->series().first());
    QVERIFY(series);
    QCOMPARE(series->barSets().size(), 3); // BACK, FLY, FREE
    QCOMPARE(series->barSets().last()->color(), library::StrokeGroups::colour("FREE"));
    // Another workout: the profile follows.
    const int monday = chooser->findText("MONDAY AEROBIC");
    chooser->setCurrentIndex(monday);
    emit chooser->activated(monday);
    // A category begins with the set's place in the workout, so index 1 starts with "2".
    QTRY_VERIFY(profile->bars().categories.value(1).startsWith("2 CATCH UP"));
    delete editor;
}

QTEST_MAIN(TestTrainingLogScreen)
#include "tst_traininglogscreen.moc"
