/*
 * Drives the set and workout editors through their own buttons and checks what would reach paper.
 * An editor hands its request to a callback wired here, which builds a report and passes it to a
 * ReportPrinter writing PDF files; the outcome is read from the status box, the recorded dialogs
 * and the PDF text. A printer must be in place before a print button is clicked, and the editor is
 * deleted before the printer. Two tests do without these callbacks: one cancels a long job on a
 * printer of its own, the other runs the program where no default printer exists.
 */
#include "library/Report.h"
#include "library/SetLibrary.h"
#include "LibraryScreenFixture.h"
#include "PdfText.h"
#include "ProgramFixture.h"
#include "ui/library/ReportPrinter.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"
#include "ui/shell/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

using namespace vornella;

// Print Set and Print Workout as a coach uses them: the preview shown once and copies - 1 sent to
// the printer (here a printer whose output is PDF files, read back with pdftotext), the preview's
// Save as PDF, and a print that fails said so in the status box and a message, never "DONE".
class TestPrinting : public QObject, private LibraryScreenFixture<QWidget>
{
    Q_OBJECT

    std::unique_ptr<ui::ReportPrinter> m_printer;
    // Page count of the last preview, written by the preview runner; stays 0 until a preview runs.
    int m_previewPages = 0;
    // What the preview window does while it is shown: nothing, or Save as PDF.
    bool m_saveFromPreview = false;

    // May be called again within a test to replace the printer init() made: the editor callbacks
    // look up m_printer when a button is clicked, so they use the newest one.
    void makePrinter(const QString& stem)
    {
        m_printer = std::make_unique<ui::ReportPrinter>(m_dialogs, nullptr);
        m_printer->printToFiles(stem);
        // Stands in for the user at the preview window. A QVERIFY that fails in here returns from
        // this lambda only; the test is marked failed but its body runs on.
        m_printer->setPreviewRunner([this](QPrintPreviewDialog& preview) {
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            auto* widget = preview.findChild<QPrintPreviewWidget*>();
            QVERIFY(widget);
            // Lays the preview out now, so that the page count read next does not depend on
            // whether the window has painted yet.
            widget->updatePreview();
            m_previewPages = widget->pageCount();
            if (m_saveFromPreview)
                preview.findChild<QAction*>("actSAVEPDF")->trigger();
            // Closing the preview does not call off the paper copies: the row with 3 copies still
            // expects 2 of them after this.
            preview.reject();
        });
    }

    void openSetEditor()
    {
        auto* screen = new ui::SetMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        // Here copies comes before preview, while printWorkout and print() take preview first.
        // Both orders compile, since bool and int convert silently, so a swap would show only as
        // wrong copies or a wrong preview. The set is read from the library by its category and
        // name at each print.
        screen->printSet = [this](const QString& category, const QString& name, int copies, bool preview) {
            library::SetLibrary sets(*m_session);
            return m_printer->print(
                library::Report::sets({sets.read(category, name)}, library::Report::kYards), preview, copies);
        };
        m_screen = screen;
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        screen->start();
    }

    void openWorkoutEditor()
    {
        auto* screen = new ui::WorkMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        // The editor supplies the cursor with the workout, so unlike the set callback nothing is
        // read from the library here.
        screen->printWorkout = [this](const library::WorkoutPrint::Cursor& cursor, bool preview, int copies) {
            return m_printer->print(library::Report::workout(cursor, library::Report::kYards), preview,
                                    copies);
        };
        m_screen = screen;
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        screen->start();
    }

private slots:
    // Runs before each data row as well, so a page count or a Save as PDF choice cannot carry over
    // from one row to the next.
    void init()
    {
        openSample();
        m_previewPages = 0;
        m_saveFromPreview = false;
        makePrinter(m_dir->filePath("job"));
    }

    // The editor goes first because its callback reaches for m_printer and the session, and the
    // sample closes last. This runs after a failed test too, and deleting a null m_screen is
    // harmless.
    void cleanup()
    {
        delete m_screen;
        m_printer.reset();
        closeSample();
    }

    void setEditorPreviewAndCopies_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("previews");
        QTest::addColumn<int>("printed"); // copies on paper
        QTest::newRow("preview, 3 copies") << true << 3 << 1 << 2;
        // The edge case: the preview counts as the one copy asked for, 1 - 1 = 0, so no file at
        // all may appear.
        QTest::newRow("preview, 1 copy") << true << 1 << 1 << 0;
        QTest::newRow("no preview, 2 copies") << false << 2 << 0 << 2;
    }

    void setEditorPreviewAndCopies()
    {
        QFETCH(bool, preview);
        QFETCH(int, copies);
        QFETCH(int, previews);
        QFETCH(int, printed);
        openSetEditor();
        button("btnPRINTSET")->click();
        control<QSpinBox>("sprCOPIES")->setValue(copies);
        control<QCheckBox>("chkPREVIEW")->setChecked(preview);
        button("btnPRINT")->click();
        QCOMPARE(box("txtSTATUS")->text(), QString("DONE"));
        QVERIFY(m_dialogs.asked.isEmpty());
        QCOMPARE(m_printer->previewsShown(), previews);
        if (preview)
            QCOMPARE(m_previewPages, 1);
        // Copies share one job: 2 copies make one PDF with the pages repeated, not two files.
        QCOMPARE(m_printer->filesPrinted().size(), printed > 0 ? 1 : 0);
        if (printed > 0) {
            const QStringList lines = pdfLines(m_printer->filesPrinted().first());
            // Counting a line that stands once in each copy gives the number of copies; filter()
            // matches part of a line, so text around it does no harm.
            QCOMPARE(lines.filter("SET: EASY 200 CATEGORY: COOL DOWN").size(), printed);
            QCOMPARE(lines.filter("1 x 200 BACK @ 4:00").size(), printed);
        }
    }

    void workoutEditorPrintsItsStartTimes()
    {
        openWorkoutEditor();
        const QString workout = combo("cmbWORKOUT")->currentText();
        button("btnPRINTWORK")->click();
        // Typed without a colon: 730 has to come out as START 7:30 AM on the first set.
        type("txtSTIME", "730");
        control<QCheckBox>("chkPREVIEW")->setChecked(false);
        button("btnPRINTGO")->click();
        QCOMPARE(box("txtSTATUS")->text(), QString("DONE..SPOOLING TO BUFFER"));
        QCOMPARE(m_printer->filesPrinted().size(), 1);
        const QStringList lines = pdfLines(m_printer->filesPrinted().first());
        QVERIFY2(lines.contains("WORKOUT: " + workout), qPrintable(lines.join('\n')));
        QVERIFY(!lines.filter(QRegularExpression("^SET 1: .* START 7:30 AM$")).isEmpty());
        QCOMPARE(lines.filter(QRegularExpression("^END TIME \\d+:\\d\\d AM$")).size(), 1);
        // A print that succeeds empties the start time, whereas a failed one keeps it.
        QVERIFY(box("txtSTIME")->text().isEmpty());
    }

    // SEND-OFFS PER LANE: a column for each lane that runs the workout, its pace on every swim row;
    // for a workout no lane runs, a refusal and nothing printed.
    void workoutEditorPrintsTheLanesSendOffs()
    {
        openWorkoutEditor();
        auto* screen = qobject_cast<ui::WorkMain*>(m_screen.data());
        QString asked;
        // Stands in for the run screen's lanes: lane 1 at the written pace and lane 3 with +10.
        // Lane 2 is left out and so must get no column.
        screen->lanesRunning = [&asked](const QString& workout) {
            asked = workout;
            return QList<library::WorkoutPrint::Lane>{{1, "", false, {}, {}}, {3, "+10", false, {}, {}}};
        };
        combo("cmbWORKOUT")->setCurrentText("MONDAY AEROBIC");
        // setCurrentText() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand for the editor to load the workout.
        emit combo("cmbWORKOUT")->activated(combo("cmbWORKOUT")->currentIndex());
        button("btnPRINTWORK")->click();
        control<QCheckBox>("chkPREVIEW")->setChecked(false);
        control<QCheckBox>("chkLANES")->setChecked(true);
        button("btnPRINTGO")->click();
        QCOMPARE(asked, QString("MONDAY AEROBIC"));
        QCOMPARE(box("txtSTATUS")->text(), QString("DONE..SPOOLING TO BUFFER"));
        const QStringList lines = pdfLines(m_printer->filesPrinted().first());
        QVERIFY2(lines.contains("WORKOUT: MONDAY AEROBIC LANE 1 LANE 3"), qPrintable(lines.join('\n')));
        // After the written send-off come the columns of lanes 1 and 3: 1:30 unchanged, then 1:30
        // + :10 = 1:40. The offset is for swim rows only, so the REST row below reads :30
        // throughout.
        QVERIFY(lines.contains("10 x 100 FREE @ 1:30 1:30 1:40"));
        QVERIFY(lines.contains("REST :30 :30 :30"));
        QVERIFY(lines.contains("LANE 3 AT +10 37:50"));
        QVERIFY(m_values.P_LANES);

        screen->lanesRunning = [](const QString&) {
            return QList<library::WorkoutPrint::Lane>();
        };
        // The lanes box is still ticked from the first print. One dialog in total shows that the
        // first print raised none, and one file in total that this print added none.
        button("btnPRINTGO")->click();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.first().title, QString("SEND-OFFS PER LANE"));
        QVERIFY(m_dialogs.asked.first().text.contains("NOTHING WAS PRINTED"));
        QCOMPARE(m_printer->filesPrinted().size(), 1);
    }

    void aFailedPrintSaysSo_data()
    {
        QTest::addColumn<bool>("workoutEditor");
        QTest::newRow("set editor") << false;
        QTest::newRow("workout editor") << true;
    }

    // Both editors must report the same failure in the same words, so the checks after the branch
    // are shared.
    void aFailedPrintSaysSo()
    {
        QFETCH(bool, workoutEditor);
        // A printer whose output cannot be written.
        makePrinter(m_dir->filePath("no such folder/job"));
        if (workoutEditor) {
            openWorkoutEditor();
            button("btnPRINTWORK")->click();
            // 730 is held as " 7:30" with a leading blank, and the comparison below includes that
            // blank.
            type("txtSTIME", "730");
            control<QCheckBox>("chkPREVIEW")->setChecked(false);
            button("btnPRINTGO")->click();
            // The start time stays for the next try.
            QCOMPARE(m_values.DISP_START, QString(" 7:30"));
        } else {
            openSetEditor();
            button("btnPRINTSET")->click();
            control<QCheckBox>("chkPREVIEW")->setChecked(false);
            button("btnPRINT")->click();
        }
        QCOMPARE(box("txtSTATUS")->text(), QString("PRINT FAILED"));
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.first().title, QString("PRINT FAILED"));
        QCOMPARE(m_dialogs.asked.first().icon, core::Dialogs::Icon::Stop);
        QVERIFY(m_dialogs.asked.first().text.contains("NOTHING WAS PRINTED"));
        QVERIFY(m_printer->filesPrinted().isEmpty());
    }

    void thePreviewSavesAsPdf_data()
    {
        QTest::addColumn<bool>("workoutEditor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("line");
        QTest::newRow("a set, .pdf typed") << false << "kept.pdf"
                                           << "EASY 200.pdf"
                                           << "SET: EASY 200";
        QTest::newRow("a workout, .pdf added") << true << "friday"
                                               << "FRIDAY SPEED.pdf"
                                               << "WORKOUT: FRIDAY SPEED";
    }

    void thePreviewSavesAsPdf()
    {
        QFETCH(bool, workoutEditor);
        QFETCH(QString, typed);
        QFETCH(QString, suggested);
        QFETCH(QString, line);
        m_saveFromPreview = true;
        // The answer to the file chooser has to be queued before the click, because the preview
        // and its Save as PDF run while the click is being handled.
        m_dialogs.files.enqueue(m_dir->filePath(typed));
        if (workoutEditor) {
            openWorkoutEditor();
            button("btnPRINTWORK")->click();
            button("btnPRINTGO")->click();
        } else {
            openSetEditor();
            button("btnPRINTSET")->click();
            button("btnPRINT")->click();
        }
        // Offered in the documents folder under the name of what is printed; the status says where
        // the file went.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(m_dialogs.choosers.size(), 1);
        QCOMPARE(m_dialogs.choosers.first().value(1), QDir(documents).filePath(suggested));
        // A typed kept.pdf stays as it is, while friday becomes friday.pdf.
        const QString saved = m_dir->filePath(typed.endsWith(".pdf") ? typed : typed + ".pdf");
        QCOMPARE(box("txtSTATUS")->text(), "SAVED AS " + QDir::toNativeSeparators(saved));
        QVERIFY(!pdfLines(saved).filter(line).isEmpty());
        if (workoutEditor)
            return;

        // A file that cannot be written is a message, and the preview goes on.
        m_dialogs.files.enqueue(m_dir->filePath("no such folder/kept.pdf"));
        // m_saveFromPreview is still set, so this second preview saves again and takes the path
        // just queued. The single dialog counted next also proves that the first save raised none.
        button("btnPRINT")->click();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.first().title, QString("PRINT FAILED"));
        QVERIFY(m_dialogs.asked.first().text.contains("CANNOT BE WRITTEN"));
    }

    void aLongPrintCanBeCancelled()
    {
        QWidget parent;
        parent.show();
        // A printer with a parent widget, unlike m_printer, so that the progress window can be
        // found among the parent's children.
        ui::ReportPrinter printer(m_dialogs, &parent, m_installation->mainDir());
        printer.printToFiles(m_dir->filePath("long"));
        library::Report report;
        report.title = "SET REPORT";
        for (int i = 0; i < 3000; ++i)
            report.blocks.append({{library::Report::Line::Kind::Heading, QString("SET %1").arg(i), QString()},
                                  {library::Report::Line::Kind::Total, "SET TOTAL", "100 YARDS"}});
        int pagesSeen = 0;
        // With an interval of 0 the timer fires whenever events are processed, which lets it act
        // in the middle of print(), a call that does not return until the job is over.
        QTimer cancel;
        connect(&cancel, &QTimer::timeout, &parent, [&] {
            if (auto* progress = parent.findChild<QProgressDialog*>("frmPRINTING")) {
                // Read before cancel(), which resets the dialog. A value of at least 1 shows that
                // the job was stopped under way and not before it began.
                pagesSeen = progress->value();
                progress->cancel();
            }
        });
        cancel.start(0);
        const library::PrintOutcome outcome = printer.print(report, false, 1);
        QVERIFY(!outcome.printed);
        QVERIFY2(outcome.problem.contains("CANCELLED"), qPrintable(outcome.problem));
        QVERIFY(pagesSeen >= 1);
        QVERIFY(printer.filesPrinted().isEmpty());
        QVERIFY(!QFile::exists(m_dir->filePath("long-1.pdf")));
    }

    void withoutAPrinterTheProgramSaysSo()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this computer has a default printer");
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(ui::MainMenu::Names::sets)->trigger();
        QWidget* screen = nullptr;
        // The menu action returns no window, so the editor is looked up by object name among the
        // visible top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "set_main" && w->isVisible())
                screen = w;
        QVERIFY(screen);
        screen->findChild<QPushButton*>("btnPRINTSET")->click();
        screen->findChild<QCheckBox*>("chkPREVIEW")->setChecked(false);
        // Drops whatever was asked during start-up, so that the count of 1 below belongs to the
        // print alone.
        f.dialogs.asked.clear();
        screen->findChild<QPushButton*>("btnPRINT")->click();
        QCOMPARE(screen->findChild<QLineEdit*>("txtSTATUS")->text(), QString("PRINT FAILED"));
        QCOMPARE(f.dialogs.asked.size(), 1);
        QVERIFY2(f.dialogs.asked.first().text.contains("NO PRINTER IS SET UP"),
                 qPrintable(f.dialogs.asked.first().text));
        screen->close();
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
