/*
 * Drives the library functions screen through its real widgets against a sample library, then
 * checks the lists, the stored tables, the dialogs and the printed PDFs. Each test starts in
 * init(), which opens the sample, saves two unused sets and shows the screen, and ends in
 * cleanup(), which takes these down in reverse. Answers and file names are queued in m_dialogs
 * before the click that uses them, and what the screen asked or said is read from m_dialogs.asked
 * afterwards. A report goes from the screen's printReport hook to m_printer, which writes a PDF
 * whose lines the tests search.
 */
#include "library/SetLibrary.h"
#include "LibraryScreenFixture.h"
#include "PdfText.h"
#include "store/Table.h"
#include "ui/library/Library.h"
#include "ui/library/ReportPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTreeView>

using namespace vornella;

// The library functions screen as a coach uses it: rows picked with Ctrl-click, the buttons
// pressed, the tables read back, reports printed to PDF files and read back with pdftotext.
class TestLibrary : public QObject, private LibraryScreenFixture<ui::Library>
{
    Q_OBJECT

    std::unique_ptr<ui::ReportPrinter> m_printer;

    // Sets that no workout names (every set of the sample library is in a workout).
    void addSpareSets()
    {
        // A set that a workout uses is refused deletion, so the delete, move and exit tests need
        // sets of their own. Both get the same single interval, 4 x 100 at 1:30, where 90 is that
        // time in seconds; it adds up to 400, a total the printing tests look for.
        library::SetLibrary sets(*m_session);
        for (const auto& [category, name] :
             QList<QPair<QString, QString>>{{"MAIN", "SPARE 100"}, {"DRILL", "LOOSEN"}})
            QCOMPARE(sets.save({category,
                                name,
                                1,
                                {library::IntervalRow::swim(1, 4, 100, "FREE", "1:30", 90, true)},
                                {},
                                {}}),
                     library::SetLibrary::SaveResult::Saved);
    }

    // Builds the printer before the screen, because the screen's print hook calls into it, and
    // shows the window before start(). Needs the session and the installation that openSample()
    // made.
    void openScreen(const QString& printStem)
    {
        // The printer gets the same m_dialogs as the screen, so a message from either one lands in
        // the same asked list and the counts in the tests cover both.
        m_printer = std::make_unique<ui::ReportPrinter>(m_dialogs, nullptr, m_installation->mainDir());
        // Reports sent straight to the printer become files under this stem, which filesPrinted()
        // later names.
        m_printer->printToFiles(printStem);
        // The preview keeps the report as a PDF file, as a coach without a printer does.
        m_printer->setPreviewRunner([](QPrintPreviewDialog& preview) {
            // Stands in for the user at the preview: the dialog is shown without blocking, the
            // pages are laid out, the save action is triggered and the dialog is closed. A modal
            // dialog would wait here for a click that no test makes.
            preview.show();
            preview.findChild<QPrintPreviewWidget*>()->updatePreview();
            preview.findChild<QAction*>("actSAVEPDF")->trigger();
            preview.reject();
        });
        m_screen = new ui::Library(*m_session, m_dialogs, m_installation->mainDir());
        // The hook looks up m_printer when a report is printed, not when the screen is made, so a
        // test can still change the printer's settings after init(), as aFailedPrintSaysSo() does.
        m_screen->printReport = [this](const library::Report& report, bool preview) {
            return m_printer->print(report, preview, 1);
        };
        // A fixed size keeps the geometry checks of the right-click display independent of the
        // desktop's default window size.
        m_screen->resize(1100, 700);
        m_screen->show();
        // Mouse clicks and focus checks need a window that is really on the screen, so nothing
        // goes on until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        m_screen->start();
    }

    // Short form for the two lists of the screen, lstSETS and lstWORKOUTS.
    QTreeView* list(const char* name) { return control<QTreeView>(name); }

    // The rows of a list as "category/set" or "workout".
    QStringList rows(const char* name)
    {
        // The format depends on the list: sets join columns 0 and 1, as in "MAIN/SPARE 100", since
        // a set is known by category and name together, while workouts give column 0 alone, as in
        // "FRIDAY SPEED".
        QTreeView* view = list(name);
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << (view == list("lstSETS") ? view->model()->index(r, 0).data().toString() + '/' +
                                                  view->model()->index(r, 1).data().toString()
                                            : view->model()->index(r, 0).data().toString());
        return out;
    }

    // Finds a row by the text that rows() makes for it, so a set must be given with its category.
    // The index is in column 0, and the first match wins.
    QModelIndex rowOf(const char* name, const QString& text)
    {
        const int r = int(rows(name).indexOf(text));
        // A missing row stops the whole run: the function has to return an index, so the QVERIFY
        // macros, which return without a value, cannot be used here.
        if (r < 0)
            qFatal("no row %s", qPrintable(text));
        return list(name)->model()->index(r, 0);
    }

    // Ctrl-clicks each row in turn.
    void pick(const char* name, const QStringList& texts)
    {
        QTreeView* view = list(name);
        // Ctrl-click toggles a row, so a selection left from before has to go first, or clicking a
        // selected row would drop it. For the same reason a text must not be given twice in one
        // call.
        view->clearSelection();
        for (const QString& text : texts) {
            const QModelIndex index = rowOf(name, text);
            // The row is scrolled into view before its rectangle is taken; the click goes to a
            // point of the viewport and would miss a row lying outside it.
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(index).center());
        }
    }

private slots:
    // The order matters: the spare sets go into the session that openSample() opens, and they are
    // saved before the screen is made, so its lists hold them from the start.
    void init()
    {
        openSample();
        addSpareSets();
        openScreen(m_dir->filePath("job"));
    }

    // The screen goes first, while the printer and the session it works with still exist. After
    // the exit test m_screen is already null, and deleting a null pointer does nothing.
    void cleanup()
    {
        delete m_screen;
        m_printer.reset();
        closeSample();
    }

    // Runs the same three-row delete once with the question answered Yes and once with No.
    void aUsedSetSurvivesAMultiDelete_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void aUsedSetSurvivesAMultiDelete()
    {
        QFETCH(bool, confirmed);
        QVERIFY(rows("lstSETS").contains("MAIN/SPARE 100"));
        // Two spare sets with a used one between them, so the refusal of EASY 200 comes in the
        // middle of the selection and must not keep the other two from being deleted.
        pick("lstSETS", {"DRILL/LOOSEN", "COOL DOWN/EASY 200", "MAIN/SPARE 100"});
        QCOMPARE(m_screen->selectedSets().size(), 3);
        // Queued before the click, because the question is put and answered while click() is still
        // running.
        m_dialogs.answers.enqueue(confirmed ? core::Dialogs::Answer::Yes : core::Dialogs::Answer::No);
        button("cmdSDELE")->click();
        QCOMPARE(m_dialogs.asked.first().title, QString("DELETING MULTIPLE SETS"));
        const QStringList after = rows("lstSETS");
        // The used set stays in the list whichever answer was given.
        QVERIFY(after.contains("COOL DOWN/EASY 200"));
        if (!confirmed) {
            // After No there is the question alone: no word about the used set, and both spare
            // sets remain.
            QCOMPARE(m_dialogs.asked.size(), 1);
            QVERIFY(after.contains("MAIN/SPARE 100") && after.contains("DRILL/LOOSEN"));
            return;
        }
        // The kept set named in one message, the others gone from the list and the library.
        QCOMPARE(m_dialogs.asked.size(), 2);
        // The first entry is the question, the second the refusal.
        QCOMPARE(m_dialogs.asked.at(1).title, QString("SET IS USED"));
        QCOMPARE(m_dialogs.asked.at(1).text,
                 QString("EASY 200 cannot be deleted because it is used in a workout"));
        QVERIFY(!after.contains("MAIN/SPARE 100") && !after.contains("DRILL/LOOSEN"));
        // Asks the library itself, through a new SetLibrary, so that a row merely hidden from the
        // list would not pass.
        QVERIFY(!library::SetLibrary(*m_session).read("MAIN", "SPARE 100").exists());
    }

    // The same check for both lists; the columns name the controls and the title expected on the
    // question.
    void deleteWithNothingSelectedAsksAndDeletesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("title");
        QTest::newRow("sets") << "cmdSDELE"
                              << "lstSETS"
                              << "DELETING MULTIPLE SETS";
        QTest::newRow("workouts") << "cmdWDELE"
                                  << "lstWORKOUTS"
                                  << "DELETING MULTIPLE WORKOUTS";
    }

    // The fetched variables button and list hide the fixture's function and the helper of the same
    // names, which is why the click below goes through this->button.
    void deleteWithNothingSelectedAsksAndDeletesNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, list);
        QFETCH(QString, title);
        // The whole list is kept for comparison, so the loss of any row shows, not just of a
        // particular one.
        const QStringList before = rows(qPrintable(list));
        // Yes is the telling answer here, since after No nothing would be deleted in any case.
        m_dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        this->button(qPrintable(button))->click();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.first().title, title);
        QCOMPARE(rows(qPrintable(list)), before);
    }

    // Each row gives the entries chosen, the text typed and the category the two sets must end in.
    // In the last row KICK is chosen first, then NEW CATEGORY with nothing typed, and the sets go
    // to KICK.
    void theCategoryChangePanel_data()
    {
        QTest::addColumn<QStringList>("chosen"); // in turn; empty: nothing chosen
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("category"); // empty: refused, nothing moved
        QTest::newRow("nothing chosen or typed: refused") << QStringList{} << ""
                                                          << "";
        QTest::newRow("a category of the list") << QStringList{"DRILL"} << ""
                                                << "DRILL";
        QTest::newRow("a new category typed") << QStringList{"NEW CATEGORY"} << "TAPER"
                                              << "TAPER";
        QTest::newRow("a new category left empty keeps the one chosen before")
            << QStringList{"KICK", "NEW CATEGORY"} << ""
            << "KICK";
    }

    void theCategoryChangePanel()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, category);
        // The two sets come from different categories, so the panel has to move a mixed selection
        // into one.
        pick("lstSETS", {"MAIN/SPARE 100", "DRILL/LOOSEN"});
        button("cmdSCHANGE")->click();
        QVERIFY(control<QWidget>("pnlCATEGORY")->isVisible());
        QCOMPARE(items("cmbCATEGORY").first(), QString("NEW CATEGORY"));
        // The panel opens with nothing chosen, which lets the first data row press OK without any
        // choice made.
        QCOMPARE(combo("cmbCATEGORY")->currentIndex(), -1);
        for (const QString& entry : chosen) {
            const int at = combo("cmbCATEGORY")->findText(entry);
            combo("cmbCATEGORY")->setCurrentIndex(at);
            // Setting the index from code does not send activated, which Qt keeps for a choice by
            // the user, so the signal is sent by hand.
            emit combo("cmbCATEGORY")->activated(at);
        }
        // Choosing NEW CATEGORY replaces the list with a text box; once the text is typed the
        // focus must have reached the OK button, even when the text is empty.
        if (chosen.contains("NEW CATEGORY")) {
            QVERIFY(!combo("cmbCATEGORY")->isVisible());
            type("txtCATEGORY", typed);
            QVERIFY(button("cmdCHGOK")->hasFocus());
        }
        button("cmdCHGOK")->click();
        if (category.isEmpty()) {
            // No set goes into a category without a name; the panel waits for a choice.
            QCOMPARE(m_dialogs.asked.size(), 1);
            // A refusal is one message, with the panel still open, both sets where they were and
            // no nameless category in the library.
            QCOMPARE(m_dialogs.asked.first().title, QString("CATEGORY NOT CHANGED"));
            QVERIFY(control<QWidget>("pnlCATEGORY")->isVisible());
            QVERIFY(rows("lstSETS").contains("MAIN/SPARE 100") && rows("lstSETS").contains("DRILL/LOOSEN"));
            QVERIFY(!library::SetLibrary(*m_session).categories().contains(""));
            return;
        }
        QVERIFY(!control<QWidget>("pnlCATEGORY")->isVisible());
        QVERIFY(m_dialogs.asked.isEmpty());
        const QStringList after = rows("lstSETS");
        // On failure the whole list is printed, which shows where the sets went instead.
        QVERIFY2(after.contains(category + "/SPARE 100") && after.contains(category + "/LOOSEN"),
                 qPrintable(after.join(", ")));
        store::Table& set = m_session->GF("0", "SET", true);
        // A filter left on the table could hide rows from the walk below.
        set.clearFilter();
        // Counts 1 for a row in the new category and -100 for one anywhere else, so 2 means both
        // sets moved and no row stayed behind: two moved rows plus one old one would give -98.
        int moved = 0;
        for (set.goTop(); !set.eof(); set.skip())
            if (set.text("NAME").trimmed() == "SPARE 100" || set.text("NAME").trimmed() == "LOOSEN")
                moved += set.text("CATEGORY").trimmed() == category ? 1 : -100;
        QCOMPARE(moved, 2);
    }

    // Deletes one set and one workout, leaves the screen and compares the files before and after,
    // both by their bytes and by their record counts.
    void exitRemovesDeletedRowsFromTheFiles()
    {
        const QString setFile = m_installation->dataDir() + "SET.DBF";
        const QString workoutFile = m_installation->dataDir() + "WORKOUT.DBF";
        // Counted before anything is deleted, as the base for the differences at the end.
        const qint64 setRows = m_session->GF("0", "SET", true).recordCount();
        const qint64 workoutRows = m_session->GF("0", "WORKOUT", true).recordCount();
        pick("lstSETS", {"MAIN/SPARE 100"});
        m_dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        button("cmdSDELE")->click();
        pick("lstWORKOUTS", {"FRIDAY SPEED"});
        m_dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        button("cmdWDELE")->click();
        // The workout has left the list at once, although its rows are still in the file, as the
        // check of the bytes shows next.
        QCOMPARE(rows("lstWORKOUTS"), (QStringList{"MONDAY AEROBIC", "WEDNESDAY PYRAMID"}));
        // Marked deleted, the rows are still in the files until the screen is left.
        auto onDisk = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(onDisk(workoutFile).contains("FRIDAY SPEED"));
        button("cmdEXIT")->click();
        // The exit does not destroy the screen at once, so the test waits until the pointer to it
        // has become null before it looks at the files.
        QTRY_VERIFY(!m_screen);
        QVERIFY(!onDisk(setFile).contains("SPARE 100"));
        QVERIFY(!onDisk(workoutFile).contains("FRIDAY SPEED"));
        // The session lets go of its tables first, and the counts are then taken from the files
        // opened anew.
        m_session->closeAll();
        const auto set = store::Table::open(setFile, store::Table::Access::ReadOnly);
        const auto workout = store::Table::open(workoutFile, store::Table::Access::ReadOnly);
        // The set took one row of SET.DBF and the workout four of WORKOUT.DBF, so exactly these
        // must be gone and no others.
        QCOMPARE(set->recordCount(), setRows - 1);
        QCOMPARE(workout->recordCount(), workoutRows - 4);
    }

    // One row for each way to print. The texts in printed and notPrinted are searched as parts of
    // lines, so "SET: PYRAMID" also matches a line that goes on with the category.
    void printing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QStringList>("printed"); // lines each report holds
        QTest::addColumn<QStringList>("notPrinted");
        // PYRAMID was not picked and must be absent, while the interval line is the one given to
        // LOOSEN by addSpareSets().
        QTest::newRow("selected sets, the preview saving as PDF")
            << "cmdSPRINT" << QStringList{"DRILL/LOOSEN", "COOL DOWN/EASY 200"} << true
            << QStringList{"SET: LOOSEN CATEGORY: DRILL", "SET: EASY 200 CATEGORY: COOL DOWN",
                           "4 x 100 FREE @ 1:30"}
            << QStringList{"SET: PYRAMID"};
        QTest::newRow("no set selected: every set")
            << "cmdSPRINT" << QStringList{} << false
            << QStringList{"SET: PYRAMID CATEGORY: MAIN", "SET: LOOSEN CATEGORY: DRILL"} << QStringList{};
        QTest::newRow("a workout, without start times")
            << "cmdWPRINT" << QStringList{"FRIDAY SPEED"} << false
            << QStringList{"WORKOUT: FRIDAY SPEED", "8 x 25 FLY @ :40"} << QStringList{"START", "END TIME"};
        QTest::newRow("the set library")
            << "cmdSETLIB" << QStringList{} << false << QStringList{"CATEGORY: MAIN"} << QStringList{};
        QTest::newRow("the workout library")
            << "cmdWRKLIB" << QStringList{} << false
            << QStringList{"WORKOUT: MONDAY AEROBIC", "WORKOUT: FRIDAY SPEED"} << QStringList{};
    }

    // Prints with the chosen button, by preview or directly, then reads the resulting PDF. The two
    // paths differ in where the file lies and in what the user is told.
    void printing()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, picked);
        QFETCH(bool, preview);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notPrinted);
        // With nothing to pick, the selection stays as the opened screen has it. The prefix cmdS
        // fits cmdSETLIB too, but that row picks nothing, so it is cmdSPRINT alone that leads to
        // the sets list here.
        if (!picked.isEmpty())
            pick(button.startsWith("cmdS") ? "lstSETS" : "lstWORKOUTS", picked);
        // Both boxes are set alike, so the row need not say which of them belongs to its button.
        control<QCheckBox>("chkSPREVIEW")->setChecked(preview);
        control<QCheckBox>("chkWPREVIEW")->setChecked(preview);
        const QString saved = m_dir->filePath("kept.pdf");
        // The name answers the save dialog of the preview; in a direct print it stays in the queue
        // unused.
        m_dialogs.files.enqueue(saved);
        this->button(qPrintable(button))->click();
        // A report kept as a file says where it went; nothing else is said.
        if (preview) {
            QCOMPARE(m_dialogs.asked.size(), 1);
            QCOMPARE(m_dialogs.asked.first().text, "SAVED AS " + QDir::toNativeSeparators(saved));
        } else {
            QVERIFY2(m_dialogs.asked.isEmpty(), qPrintable(lastMessage()));
        }
        QCOMPARE(m_printer->previewsShown(), preview ? 1 : 0);
        // One copy: shown in the preview, or sent to the printer.
        QCOMPARE(m_printer->filesPrinted().size(), preview ? 0 : 1);
        // The preview's PDF is the file the coach named, a direct print's the one the printer made
        // under its stem.
        const QStringList lines = pdfLines(preview ? saved : m_printer->filesPrinted().first());
        for (const QString& line : printed)
            QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(line + " not in:\n" + lines.join('\n')));
        for (const QString& text : notPrinted)
            QVERIFY2(lines.filter(text).isEmpty(), qPrintable(text));
    }

    // The expected line for each button. The 400 is, for instance, the 4 x 100 of the spare sets.
    void aMetresPoolPrintsMetres_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("sets") << "cmdSPRINT"
                              << "SET TOTAL 400 METERS";
        QTest::newRow("a workout") << "cmdWPRINT"
                                   << "DISTANCE AND TIME 1600 METERS";
        QTest::newRow("the set library") << "cmdSETLIB"
                                         << "PYRAMID 900 METERS";
        QTest::newRow("the workout library") << "cmdWRKLIB"
                                             << "WORKOUT: FRIDAY SPEED 1600 METERS";
    }

    void aMetresPoolPrintsMetres()
    {
        QFETCH(QString, button);
        QFETCH(QString, line);
        // The unit is changed after init() has opened the screen, so a unit remembered from the
        // opening would print YARDS and fail.
        store::Table& syscom = m_session->GF("0", "SYSCOM", false);
        syscom.goTop();
        syscom.replace("MEASURE", "METERS");
        // Needed for the single workout's report. No set is picked, so cmdSPRINT prints all of
        // them.
        pick("lstWORKOUTS", {"FRIDAY SPEED"});
        control<QCheckBox>("chkSPREVIEW")->setChecked(false);
        control<QCheckBox>("chkWPREVIEW")->setChecked(false);
        this->button(qPrintable(button))->click();
        QVERIFY2(m_dialogs.asked.isEmpty(), qPrintable(lastMessage()));
        const QStringList lines = pdfLines(m_printer->filesPrinted().first());
        QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(lines.join('\n')));
        // The right unit in one line is not enough: no line of the report may still speak of
        // yards.
        QVERIFY(lines.filter("YARDS").isEmpty());
    }

    void aFailedPrintSaysSo()
    {
        // Replaces the stem from openScreen() with one in a folder that does not exist, so the
        // file cannot be written.
        m_printer->printToFiles(m_dir->filePath("no such folder/job"));
        control<QCheckBox>("chkWPREVIEW")->setChecked(false);
        // Two workouts, because one alone could not show whether printing goes on after a failure.
        pick("lstWORKOUTS", {"FRIDAY SPEED", "MONDAY AEROBIC"});
        button("cmdWPRINT")->click();
        // One message, and the second workout is not tried after the first failed.
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.first().title, QString("PRINT FAILED"));
        QVERIFY(m_dialogs.asked.first().text.contains("NOTHING WAS PRINTED"));
        // A failed report must not be listed as printed.
        QVERIFY(m_printer->filesPrinted().isEmpty());
    }

    // Changes the library behind the screen's back and checks that coming back to the window
    // refreshes the lists without losing what was selected.
    void theListsFollowTheLibraryChangedElsewhere()
    {
        pick("lstSETS", {"MAIN/SPARE 100"});
        pick("lstWORKOUTS", {"MONDAY AEROBIC"});
        // The set editor, open beside the screen, adds one set and deletes another.
        library::SetLibrary sets(*m_session);
        QCOMPARE(
            sets.save(
                {"KICK", "FINS", 1, {library::IntervalRow::swim(1, 2, 50, "KICK", ":50", 50, true)}, {}, {}}),
            library::SetLibrary::SaveResult::Saved);
        // LOOSEN is not selected, so its removal must change the rows and leave the selection
        // alone.
        sets.remove("DRILL", "LOOSEN");
        // Plays the user's return to the window. sendEvent delivers the event before it returns,
        // so the lists can be read right after it.
        QEvent activated(QEvent::WindowActivate);
        QApplication::sendEvent(m_screen, &activated);
        const QStringList after = rows("lstSETS");
        QVERIFY(after.contains("KICK/FINS"));
        QVERIFY(!after.contains("DRILL/LOOSEN"));
        // The selection has to follow the set itself, by category and name, since rows have come
        // and gone around it.
        QCOMPARE(m_screen->selectedSets().size(), 1);
        QCOMPARE(m_screen->selectedSets().first().name, QString("SPARE 100"));
        QCOMPARE(m_screen->selectedWorkouts(), QStringList{"MONDAY AEROBIC"});
    }

    // Opens the list of a set's lines by right click and closes it again by a click on it.
    void theRightClickDisplay()
    {
        QTreeView* sets = list("lstSETS");
        const QModelIndex index = rowOf("lstSETS", "SPRINT/SPRINT 8X25");
        sets->scrollTo(index);
        // The signal is sent directly, with the position in viewport coordinates as Qt would give
        // it; the row must be scrolled into view for the position to lie on it.
        emit sets->customContextMenuRequested(sets->visualRect(index).center());
        auto* display = control<QListWidget>("lstDISPLAY");
        QVERIFY(display->isVisible());
        QStringList lines;
        for (int i = 0; i < display->count(); ++i)
            lines << display->item(i)->text();
        // The total counts the repeats of the set: 2 x (8 x 25 + 1 x 0) = 400, where the rest line
        // adds no distance.
        QCOMPARE(lines,
                 (QStringList{"2 X", "   8 x 25 FLY @ :40", "   1 x 0 REST @ 1:00", "Total: 400 YARDS"}));
        QVERIFY(m_screen->rect().contains(display->geometry()));
        QVERIFY(display->verticalScrollBar()->maximum() == 0); // as tall as its lines
        QTest::mouseClick(display->viewport(), Qt::LeftButton);
        QVERIFY(!display->isVisible());
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included at the end of that
// same file.
QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
