/*
 * Drives the workout editor through its named controls and checks what it shows, what it asks and
 * which rows it leaves in the WORKOUT table. Most tests follow one path: open() shows the screen
 * on a sample library, clicks and typed names change it, and the stored rows are read back. The
 * workout editor and the set editor it calls up share one session, one set of editing values and
 * one queue of scripted answers, so an answer has to be queued before the click that asks for it.
 * The last test runs the whole program instead, with dialogs of its own.
 */
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "library/EditingValues.h"
#include "LibraryScreenFixture.h"
#include "ProgramFixture.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;

// The session, editing values, dialogs, screen pointer and control helpers come from the fixture.
// QObject has to stay the first base, as moc requires it.
class TestWorkMain : public QObject, private LibraryScreenFixture<ui::WorkMain>
{
    Q_OBJECT

    QPointer<ui::SetMain> m_setEditor;

    // Looked up at each call, so it always belongs to the screen now open.
    QTreeWidget* list() { return control<QTreeWidget>("lstWORKOUT"); }

    // Called by the tests and not by init(), so that a test can first change the files or tables
    // the screen reads on opening.
    void open()
    {
        m_screen = new ui::WorkMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        // Gives the screen a set editor on the same session and values, so that changes made there
        // reach the workout.
        m_screen->openSetEditor = [this]() -> ui::SetMain* {
            // An open editor is handed out again. The QPointer turns null when the editor is
            // deleted, so the next request builds a new one.
            if (!m_setEditor) {
                m_setEditor = new ui::SetMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
                m_setEditor->show();
                m_setEditor->start();
            }
            return m_setEditor;
        };
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        m_screen->start();
    }

    // A choice in a drop-down list as a click makes it.
    void choose(QComboBox* c, const QString& text)
    {
        // findText gives -1 for a missing entry, which is reported with the text looked for. The
        // activated signal is sent by hand because setCurrentIndex doesn't send it.
        const int at = c->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        c->setCurrentIndex(at);
        emit c->activated(at);
    }
    void choose(const char* comboName, const QString& text) { choose(combo(comboName), text); }

    // Puts a set of the panel into the list.
    void pick(const QString& category, const QString& set)
    {
        // The category comes first, because the list of sets holds those of the chosen category.
        choose("cmbCATEGORY", category);
        choose("cmbSET", set);
        button("btnSELECT")->click();
    }

    QStringList listed()
    {
        // Only the top level is read: the names of the sets in the order shown.
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }

    // Counts by walking the table with its filter and order removed, so rows outside an earlier
    // selection are counted too. It leaves the table unfiltered, unordered and at its end.
    qint64 liveRows(const char* table)
    {
        store::Table& t = m_session->GF("0", table, true);
        t.clearFilter();
        t.setOrder(QString());
        qint64 n = 0;
        for (t.goTop(); !t.eof(); t.skip())
            ++n;
        return n;
    }

private slots:
    void init() { openSample(); }

    void cleanup()
    {
        // Both screens refer to the session, so they go before the sample is closed. A screen that
        // has closed itself has left its pointer null, and deleting that does nothing.
        delete m_setEditor;
        delete m_screen;
        closeSample();
    }

    // An installation restored from elsewhere may spell its pictures in lower case.
    void findsItsIconSpelledInLowerCase()
    {
        delete m_screen;
        const QString graphics = m_installation->folder("GRAPHICS");
        // Renamed before open(), as the icon is loaded when the screen is made. On a file system
        // that ignores case either spelling is found anyway.
        QVERIFY(QFile::rename(graphics + "ZOR.ICO", graphics + "zor.ico"));
        open();
        // An icon that failed to load has no sizes.
        QVERIFY(!m_screen->windowIcon().availableSizes().isEmpty());
    }

    // Ctrl+C puts the workout on screen on the clipboard as text, in the form export-text writes.
    void copiesTheWorkoutAsText()
    {
        open();
        // The key press reaches a shortcut only in the active window, hence the activation and the
        // wait.
        m_screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen));
        // Cleared first, so that text left from before can't pass for the copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(m_screen, Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        // Sets done more than once are written as a count and a bracket, 3 x [ ... ], while a set
        // done once has its lines bare.
        QVERIFY2(text.startsWith("WORKOUT FRIDAY SPEED\n\nWARM UP / EASY 400\n1 x 400 FREE @ 7:00\n\n"
                                 "MAIN / 3 ROUNDS 4X50\n3 x [\n  4 x 50 FREE @ :50 DOWN\n  PAUSE UP\n]\n"),
                 qPrintable(text));
        QVERIFY(text.endsWith("\nCOOL DOWN / EASY 200\n1 x 200 BACK @ 4:00\n"));
    }

    void opensOnTheFirstWorkoutInBrowseMode()
    {
        open();
        QCOMPARE(m_screen->windowTitle(), QString("Workout Information"));
        QVERIFY(m_screen->windowState() & Qt::WindowMaximized);
        QCOMPARE(items("cmbWORKOUT"), (QStringList{"FRIDAY SPEED", "MONDAY AEROBIC", "WEDNESDAY PYRAMID"}));
        // IWORK follows the workout on screen; opening chooses the first of the list.
        QCOMPARE(m_values.IWORK, QString("FRIDAY SPEED"));
        QCOMPARE(listed(), (QStringList{"EASY 400", "3 ROUNDS 4X50", "SPRINT 8X25", "EASY 200"}));
        // 400 + 600 + 400 + 200 yards; 420 + 600 + 760 + 240 seconds.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("1600"));
        // The seconds add up to 2020, which is 33 x 60 + 40.
        QCOMPARE(box("txtTOTTIME")->text(), QString("33:40"));
        // Several sets can be marked together, which the edit test uses to remove two at once.
        QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // These belong to adding, editing, copying, printing or the details of a set and stay
        // hidden while browsing.
        for (const char* hidden : {"txtWORKOUT", "fraSETS", "btnADDSET", "btnDELETESET", "btnOK", "btnCANCEL",
                                   "fraPRINT", "txtCOPYTO", "LBLACCEPT", "lstDISPSET"})
            QVERIFY2(!control<QWidget>(hidden)->isVisible(), hidden);
        for (const char* shown : {"cmbWORKOUT", "btnNEWWORK", "btnEDITWORK", "btnCOPYWORK", "btnDELETEWORK",
                                  "btnPRINTWORK", "btnEXIT", "btnSEARCH"})
            QVERIFY2(control<QWidget>(shown)->isVisible() && control<QWidget>(shown)->isEnabled(), shown);
        QCOMPARE(control<QLabel>("lblWORKOUT")->text(), QString("Select Workout"));
        QVERIFY(m_dialogs.asked.isEmpty());

        choose("cmbWORKOUT", "MONDAY AEROBIC");
        QCOMPARE(listed(), (QStringList{"EASY 400", "CATCH UP 8X50", "10X100 ON 1:30", "EASY 200"}));
    }

    void withNoWorkoutsANewOneStarts()
    {
        {
            // The table is emptied before the screen opens, because the screen looks for workouts
            // on opening.
            store::Table& w = m_session->GF("0", "WORKOUT", true);
            w.zap();
        }
        open();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(lastMessage(),
                 QString("THERE ARE NO WORKOUTS ENTERED. PLEASE TYPE A NEW WORKOUT NAME INTO THE TEXT BOX"));
        QCOMPARE(m_dialogs.asked.last().title, QString("NO WORKOUTS ENTERED"));
        QCOMPARE(m_dialogs.asked.last().icon, core::Dialogs::Icon::Information);
        // With nothing to browse the screen goes straight into adding, with the name box in place
        // of the list, as if New had been clicked.
        QVERIFY(m_values.ADD_WORK);
        QVERIFY(box("txtWORKOUT")->isVisible());
        QVERIFY(!combo("cmbWORKOUT")->isVisible());
    }

    void buildsAWorkoutHoldingOneSetTwice()
    {
        open();
        button("btnNEWWORK")->click();
        QVERIFY(m_values.ADD_WORK);
        // While the name is being typed the Search button serves as CANCEL; it gets its own text
        // back once the name is accepted.
        QCOMPARE(button("btnSEARCH")->text(), QString("CANCEL"));
        QVERIFY(box("txtWORKOUT")->isVisible() && !combo("cmbWORKOUT")->isVisible());
        for (const char* off : {"btnNEWWORK", "btnEDITWORK", "btnCOPYWORK", "btnDELETEWORK", "btnPRINTWORK"})
            QVERIFY2(!button(off)->isEnabled(), off);
        QVERIFY(button("btnOK")->isVisible() && button("btnCANCEL")->isVisible());
        QCOMPARE(list()->topLevelItemCount(), 0);

        type("txtWORKOUT", "TUESDAY TWICE");
        QVERIFY(m_dialogs.asked.isEmpty());
        // The placeholder lists the workout at once.
        QVERIFY(items("cmbWORKOUT").contains("TUESDAY TWICE"));
        // An accepted name is stored at once as one row with empty set fields. The five columns
        // are the set's name, its yards and seconds, then the workout's yards and seconds.
        QCOMPARE(workoutRows("TUESDAY TWICE"), (QList<QStringList>{{"", "", "", "", ""}}));
        QVERIFY(control<QWidget>("fraSETS")->isVisible());
        QVERIFY(!box("txtWORKOUT")->isVisible() && combo("cmbWORKOUT")->isVisible());
        QCOMPARE(button("btnSEARCH")->text(), QString("Search"));
        QCOMPARE(items("cmbCATEGORY").first(), QString("COOL DOWN"));

        pick("SPRINT", "SPRINT 8X25");
        QCOMPARE(control<QLineEdit>("txtSETYRDS")->text(), QString("400"));
        // The set has two lines and is done twice: 400 yards in all.
        QCOMPARE(control<QTableWidget>("grdSET")->rowCount(), 2);
        QCOMPARE(control<QLineEdit>("txtSETREP")->text(), QString("2"));
        QVERIFY(control<QLabel>("LBLACCEPT")->isVisible());
        QCOMPARE(control<QLabel>("LBLACCEPT")->text(), QString("Click ACCEPT to save this workout"));
        QVERIFY(control<QWidget>("fraSETS")->isVisible()); // stays open while building
        pick("SPRINT", "SPRINT 8X25");
        // The same set may stand in a workout more than once; each occurrence is its own row.
        QCOMPARE(listed(), (QStringList{"SPRINT 8X25", "SPRINT 8X25"}));
        QCOMPARE(box("txtTOTYRDS")->text(), QString("800"));
        // 2 x 760 = 1520 seconds, or 25:20.
        QCOMPARE(box("txtTOTTIME")->text(), QString("25:20"));

        button("btnOK")->click();
        QVERIFY(!m_values.ADD_WORK);
        // The placeholder is gone. Each row holds its own set's 400 and 760, and the workout's 800
        // and 1520 are repeated on both.
        QCOMPARE(workoutRows("TUESDAY TWICE"),
                 (QList<QStringList>{{"SPRINT 8X25", "400", "760", "800", "1520"},
                                     {"SPRINT 8X25", "400", "760", "800", "1520"}}));
        QVERIFY(!control<QWidget>("fraSETS")->isVisible());
        QVERIFY(!control<QLabel>("LBLACCEPT")->isVisible());
        QVERIFY(button("btnEDITWORK")->isEnabled());
        QCOMPARE(combo("cmbWORKOUT")->currentText(), QString("TUESDAY TWICE"));

        // Printed, the two occurrences are sets 1 and 2.
        button("btnPRINTWORK")->click();
        button("btnPRINTGO")->click();
        QList<int> numbers;
        for (const auto& r : m_screen->lastPrint().rows)
            numbers << r.setno;
        // Numbers go by place and not by name: the set's two lines print under 1 and again under
        // 2.
        QCOMPARE(numbers, (QList<int>{1, 1, 2, 2}));
    }

    // A name of spaces only, a name already stored, and one with a letter outside Windows-1252,
    // where the message names the first such letter.
    void refusedNamesKeepTheBoxRed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("blank") << "  "
                               << "You can not have a blank workout name"
                               << "ERROR... Blank workout name";
        QTest::newRow("used")
            << "MONDAY AEROBIC"
            << "This workout name is already being used, please select a different workout name."
            << "ERROR...Workout name already used";
        QTest::newRow("a letter the code page lacks")
            << QString::fromUtf8("ПЛАВ")
            << QString::fromUtf8(
                   "The workout name ПЛАВ holds П, which the library's code page (Windows-1252) "
                   "cannot hold.")
            << "ERROR... Character the library cannot hold";
    }

    void refusedNamesKeepTheBoxRed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        open();
        button("btnNEWWORK")->click();
        // Set as pasted: the keyboard of a test types ASCII only.
        box("txtWORKOUT")->setFocus();
        box("txtWORKOUT")->setText(typed);
        // Return makes the box check its text.
        QTest::keyClick(box("txtWORKOUT"), Qt::Key_Return);
        QCOMPARE(lastMessage(), message);
        QCOMPARE(m_dialogs.asked.last().title, title);
        QCOMPARE(m_dialogs.asked.last().icon, core::Dialogs::Icon::Stop);
        // The box carries its refused state as a property, which stays set until a good name is
        // typed.
        QVERIFY(box("txtWORKOUT")->property("refused").toBool());
        // The screen can't be closed while a refused name stands: the close box is off and close()
        // itself is turned down.
        QVERIFY(!m_screen->closeBoxEnabled());
        QVERIFY(!m_screen->close());
        QVERIFY(box("txtWORKOUT")->isVisible());
        type("txtWORKOUT", "A NEW ONE");
        QVERIFY(!box("txtWORKOUT")->property("refused").toBool());
        // Accepting a name gives the close box back.
        QVERIFY(m_screen->closeBoxEnabled());
    }

    void leavingTheNameBoxChecksItUnlessTheNameIsAbandoned()
    {
        open();
        // Focus changes only count in an active window, so the test waits for it before moving the
        // focus.
        QApplication::setActiveWindow(m_screen);
        QVERIFY(QTest::qWaitForWindowActive(m_screen));
        button("btnNEWWORK")->click();
        QVERIFY(box("txtWORKOUT")->hasFocus());
        // Towards CANCEL the empty name is not checked.
        button("btnCANCEL")->setFocus(Qt::MouseFocusReason);
        QVERIFY(m_dialogs.asked.isEmpty());
        box("txtWORKOUT")->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box("txtWORKOUT"), "LEFT WITH THE MOUSE");
        // Leaving it for any other control checks it.
        control<QWidget>("lstWORKOUT")->setFocus(Qt::MouseFocusReason);
        QVERIFY(m_dialogs.asked.isEmpty());
        QVERIFY(control<QWidget>("fraSETS")->isVisible());
        QCOMPARE(m_values.IWORK, QString("LEFT WITH THE MOUSE"));
        QVERIFY(items("cmbWORKOUT").contains("LEFT WITH THE MOUSE"));
    }

    void searchCancelAbandonsTheName()
    {
        open();
        button("btnNEWWORK")->click();
        // The name was never accepted, so there is nothing to lose and no question is asked.
        button("btnSEARCH")->click();
        QVERIFY(m_dialogs.asked.isEmpty());
        QVERIFY(!m_values.ADD_WORK);
        QCOMPARE(button("btnSEARCH")->text(), QString("Search"));
        QVERIFY(combo("cmbWORKOUT")->isVisible() && combo("cmbWORKOUT")->isEnabled());
        QVERIFY(!button("btnOK")->isVisible());
        QVERIFY(button("btnNEWWORK")->isEnabled());
        // The screen goes back to the first workout.
        QCOMPARE(m_values.IWORK, QString("FRIDAY SPEED"));
    }

    void cancelWhileBuildingAsksFirst()
    {
        open();
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "NOT KEPT");
        pick("COOL DOWN", "EASY 200");
        // Queued before the click, since the question is answered during it.
        m_dialogs.answers.enqueue(Answer::No);
        button("btnCANCEL")->click();
        QCOMPARE(lastMessage(),
                 QString("YOU WILL LOOSE THE CURRENT WORKOUT, ARE YOU SURE YOU WANT TO DO THIS?"));
        QCOMPARE(m_dialogs.asked.last().title, QString("CANCEL"));
        QCOMPARE(m_dialogs.asked.last().buttons, core::Dialogs::Buttons::YesNo);
        // After No the workout is still being built, with its sets in the list.
        QVERIFY(m_values.ADD_WORK);
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnCANCEL")->click();
        QVERIFY(!m_values.ADD_WORK);
        // Yes also removes the placeholder stored when the name was accepted; without that the
        // name would stay in the list as an empty workout.
        QVERIFY(workoutRows("NOT KEPT").isEmpty());
        QVERIFY(!items("cmbWORKOUT").contains("NOT KEPT"));
        QCOMPARE(m_values.IWORK, QString("FRIDAY SPEED"));

        // Exit with sets not yet accepted asks the same question.
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "NOT KEPT EITHER");
        pick("COOL DOWN", "EASY 200");
        m_dialogs.answers.enqueue(Answer::No);
        button("btnEXIT")->click();
        QCOMPARE(m_dialogs.asked.last().title, QString("CANCEL"));
        // The pointer is tested first, because a screen that had closed after No would have left
        // it null.
        QVERIFY(m_screen && m_screen->isVisible());
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnEXIT")->click();
        // The screen is deleted some time after the click, so the test waits for the pointer to
        // clear.
        QTRY_VERIFY(!m_screen);
        QVERIFY(workoutRows("NOT KEPT EITHER").isEmpty());
    }

    void acceptWithNoSetsWritesNothingAndExitRemovesThePlaceholder()
    {
        open();
        const qint64 rowsBefore = liveRows("WORKOUT");
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "EMPTY");
        button("btnOK")->click();
        // Accepting an empty list keeps the placeholder, so the name stays in the list with no
        // sets.
        QCOMPARE(liveRows("WORKOUT"), rowsBefore + 1); // only the placeholder
        QVERIFY(items("cmbWORKOUT").contains("EMPTY"));
        QCOMPARE(combo("cmbWORKOUT")->currentText(), QString("EMPTY"));
        QCOMPARE(list()->topLevelItemCount(), 0);
        // Leaving the screen takes the placeholder away again.
        button("btnEXIT")->click();
        QTRY_VERIFY(!m_screen);
        QCOMPARE(liveRows("WORKOUT"), rowsBefore);
        // Exit packed the table: no deleted row stays in the file.
        QCOMPARE(m_session->GF("0", "WORKOUT", true).recordCount(), rowsBefore);
    }

    void editsRenamesAndAccepts()
    {
        open();
        choose("cmbWORKOUT", "MONDAY AEROBIC");
        button("btnEDITWORK")->click();
        QVERIFY(m_values.EDIT_WORK);
        // OWORK keeps the name the workout is stored under, which is needed to find its rows when
        // the name is changed.
        QCOMPARE(m_values.OWORK, QString("MONDAY AEROBIC"));
        QCOMPARE(box("txtWORKOUT")->text(), QString("MONDAY AEROBIC"));
        QCOMPARE(list()->dragDropMode(), QAbstractItemView::InternalMove);
        QVERIFY(button("btnADDSET")->isVisible() && button("btnDELETESET")->isVisible());
        for (const char* off :
             {"btnNEWWORK", "btnEDITWORK", "btnCOPYWORK", "btnDELETEWORK", "btnPRINTWORK", "btnSEARCH"})
            QVERIFY2(!button(off)->isEnabled(), off);

        // Drag EASY 200 to the top, remove two sets at once, add one at the end.
        QTreeWidgetItem* moved = list()->takeTopLevelItem(3);
        list()->insertTopLevelItem(0, moved);
        list()->topLevelItem(1)->setSelected(true); // EASY 400
        list()->topLevelItem(2)->setSelected(true); // CATCH UP 8X50
        m_dialogs.answers.enqueue(Answer::No);
        // No leaves all four sets in place.
        button("btnDELETESET")->click();
        QCOMPARE(lastMessage(), QString("ARE YOU SURE YOU WANT TO REMOVE SET(S) FROM THE WORKOUT?"));
        QCOMPARE(m_dialogs.asked.last().title, QString("DELETE SET FROM WORKOUT"));
        QCOMPARE(list()->topLevelItemCount(), 4);
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnDELETESET")->click();
        QCOMPARE(listed(), (QStringList{"EASY 200", "10X100 ON 1:30"}));
        // btnADDSET shows the panel for choosing a set; cmdADDSET on that panel opens the set
        // editor.
        button("btnADDSET")->click();
        QVERIFY(control<QWidget>("fraSETS")->isVisible());
        pick("KICK", "KICK 4X100");
        QVERIFY(!control<QWidget>("fraSETS")->isVisible()); // closes after each set while editing
        QCOMPARE(listed(), (QStringList{"EASY 200", "10X100 ON 1:30", "KICK 4X100"}));
        // 200 + 1000 + 400 = 1600.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("1600"));

        type("txtWORKOUT", "MONDAY MIX");
        // Still only the two removal questions: a free name is taken without a message.
        QVERIFY(m_dialogs.asked.size() == 2);
        button("btnOK")->click();
        QVERIFY(!m_values.EDIT_WORK);
        QVERIFY(!items("cmbWORKOUT").contains("MONDAY AEROBIC"));
        // Renaming moves the rows to the new name and leaves none under the old one.
        QVERIFY(workoutRows("MONDAY AEROBIC").isEmpty());
        // The rows are in the order of the list, and the seconds are 240 + 900 + 540 = 1680.
        QCOMPARE(workoutRows("MONDAY MIX"),
                 (QList<QStringList>{{"EASY 200", "200", "240", "1600", "1680"},
                                     {"10X100 ON 1:30", "1000", "900", "1600", "1680"},
                                     {"KICK 4X100", "400", "540", "1600", "1680"}}));
        QCOMPARE(combo("cmbWORKOUT")->currentText(), QString("MONDAY MIX"));
        // Sets can be dragged only while editing.
        QCOMPARE(list()->dragDropMode(), QAbstractItemView::NoDragDrop);
        QVERIFY(!box("txtWORKOUT")->isVisible() && combo("cmbWORKOUT")->isEnabled());
        QVERIFY(button("btnEDITWORK")->isEnabled());
    }

    void acceptWithARefusedNameStaysInTheEditor()
    {
        open();
        choose("cmbWORKOUT", "MONDAY AEROBIC");
        button("btnEDITWORK")->click();
        // The name belongs to another workout and is refused when typed.
        type("txtWORKOUT", "FRIDAY SPEED");
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR...Workout name already used"));
        // Cleared so that the next count shows the one message raised by OK.
        m_dialogs.asked.clear();
        // OK checks the name again and does not rely on the box having been left in good order.
        button("btnOK")->click();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR...Workout name already used"));
        QVERIFY(m_values.EDIT_WORK);
        QVERIFY(box("txtWORKOUT")->property("refused").toBool());
        // Neither workout has changed: both still have their four rows.
        QCOMPARE(workoutRows("FRIDAY SPEED").size(), 4);
        QCOMPARE(workoutRows("MONDAY AEROBIC").size(), 4);
        // CANCEL shows the workout as stored.
        button("btnCANCEL")->click();
        QVERIFY(!m_values.EDIT_WORK);
        QCOMPARE(combo("cmbWORKOUT")->currentText(), QString("MONDAY AEROBIC"));
        // The refused name went with the editing, so the screen can be closed again.
        QVERIFY(m_screen->closeBoxEnabled());
    }

    void copyIsRefusedOnAPrefixOfAnExistingName()
    {
        open();
        choose("cmbWORKOUT", "FRIDAY SPEED");
        button("btnCOPYWORK")->click();
        QCOMPARE(control<QLabel>("lblWORKOUT")->text(), QString("Copy From:"));
        QVERIFY(box("txtCOPYTO")->isVisible());
        // The workout to copy from is fixed until the copy is made or given up.
        QVERIFY(!combo("cmbWORKOUT")->isEnabled());
        for (const char* hidden : {"btnNEWWORK", "btnEXIT", "btnSEARCH", "lstWORKOUT", "txtTOTYRDS"})
            QVERIFY2(!control<QWidget>(hidden)->isVisible(), hidden);
        // Only MONDAY AEROBIC exists, yet MONDAY is refused, since an existing name begins with
        // it.
        type("txtCOPYTO", "MONDAY");
        QCOMPARE(lastMessage(), QString("THIS NAME ALREADY EXISTS, PLEASE CHOOSE A DIFFERENT NAME"));
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR...Duplicate Workout name"));
        QVERIFY(box("txtCOPYTO")->property("refused").toBool());
        QVERIFY(!m_screen->closeBoxEnabled());
        QVERIFY(workoutRows("MONDAY").isEmpty());
        QVERIFY(box("txtCOPYTO")->isVisible());

        // The shared ending with FRIDAY SPEED doesn't matter; no stored name begins with this
        // text.
        type("txtCOPYTO", "SATURDAY SPEED");
        // All five columns are copied, the totals included, in the same order.
        QCOMPARE(workoutRows("SATURDAY SPEED"), workoutRows("FRIDAY SPEED"));
        QCOMPARE(m_values.EWORK, QString("SATURDAY SPEED"));
        QCOMPARE(combo("cmbWORKOUT")->currentText(), QString("SATURDAY SPEED"));
        QVERIFY(!box("txtCOPYTO")->isVisible());
        QCOMPARE(control<QLabel>("lblWORKOUT")->text(), QString("Select Workout"));
        QVERIFY(list()->isVisible() && button("btnEXIT")->isVisible());
        QVERIFY(m_screen->closeBoxEnabled());

        // An empty Copy To box ends copy mode without a question.
        const auto asked = m_dialogs.asked.size();
        button("btnCOPYWORK")->click();
        // Tab leaves the box and so ends the entry.
        type("txtCOPYTO", "", Qt::Key_Tab);
        QCOMPARE(m_dialogs.asked.size(), asked);
        QVERIFY(!box("txtCOPYTO")->isVisible());
    }

    void deleteLeavesTheSets()
    {
        open();
        // Counted beforehand, to show that deleting a workout removes its rows but not the sets
        // they name.
        const qint64 setRows = liveRows("SET");
        choose("cmbWORKOUT", "WEDNESDAY PYRAMID");
        m_dialogs.answers.enqueue(Answer::No);
        button("btnDELETEWORK")->click();
        QCOMPARE(lastMessage(), QString("Are you sure you want to delete the workout WEDNESDAY PYRAMID?"));
        QCOMPARE(m_dialogs.asked.last().title, QString("DELETE WORKOUT"));
        // No leaves the four rows alone.
        QCOMPARE(workoutRows("WEDNESDAY PYRAMID").size(), 4);
        choose("cmbWORKOUT", "WEDNESDAY PYRAMID");
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnDELETEWORK")->click();
        QVERIFY(workoutRows("WEDNESDAY PYRAMID").isEmpty());
        QVERIFY(!items("cmbWORKOUT").contains("WEDNESDAY PYRAMID"));
        // The deleted workout can't stay on screen, so the first one is shown.
        QCOMPARE(m_values.IWORK, QString("FRIDAY SPEED"));
        QCOMPARE(liveRows("SET"), setRows);
    }

    void setDetailsOnARightClick()
    {
        open();
        list()->topLevelItem(2)->setSelected(true); // SPRINT 8X25
        // The signal carries a position inside the list, so the middle of the third row is given
        // as a right click there would give it.
        emit list()->customContextMenuRequested(list()->visualItemRect(list()->topLevelItem(2)).center());
        auto* details = control<QListWidget>("lstDISPSET");
        QVERIFY(details->isVisible());
        QStringList lines;
        for (int i = 0; i < details->count(); ++i)
            lines << details->item(i)->text();
        // The set's repeat comes first, then its lines, then the total: the set is done twice for
        // 400 yards.
        QCOMPARE(lines.first(), QString("2 X"));
        QCOMPARE(lines.at(1), QString("8 x 25 FLY @ :40"));
        QVERIFY(lines.last().startsWith("Total: 400 "));
        // The click goes to the viewport, the part of a list that receives the mouse; it closes
        // the details.
        QTest::mouseClick(details->viewport(), Qt::LeftButton);
        QVERIFY(!details->isVisible());
    }

    void printsWithStartTimes()
    {
        open();
        choose("cmbWORKOUT", "FRIDAY SPEED");
        button("btnPRINTWORK")->click();
        QVERIFY(control<QWidget>("fraPRINT")->isVisible());
        for (const char* off : {"btnNEWWORK", "btnEDITWORK", "btnCOPYWORK", "btnDELETEWORK", "btnPRINTWORK"})
            QVERIFY2(!button(off)->isEnabled(), off);
        QList<library::WorkoutPrint::Cursor> printed;
        QList<QPair<bool, int>> how;
        // Keeps each print's rows, preview choice and copies and reports success, so nothing is
        // really printed and the screen goes on as after a real print.
        m_screen->printWorkout = [&](const library::WorkoutPrint::Cursor& c, bool preview, int copies) {
            printed << c;
            how << qMakePair(preview, copies);
            return library::PrintOutcome::done();
        };
        type("txtSTIME", "730");
        // Digits alone are enough: 730 becomes 7:30, padded with a space to five characters.
        QCOMPARE(box("txtSTIME")->text(), QString(" 7:30"));
        QCOMPARE(m_values.DISP_START, QString(" 7:30"));
        control<QSpinBox>("spnCOPIES")->setValue(3);
        button("btnPRINTGO")->click();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(how.first(), qMakePair(true, 3));
        // EASY 400 (420 s), 3 ROUNDS 4X50 (600 s), SPRINT 8X25 (760 s), EASY 200 (240 s), a minute between.
        QStringList starts;
        // Only the rows with a start are gathered; four have one, one for each set.
        for (const auto& r : printed.first().rows)
            if (!r.Start.isEmpty())
                starts << r.Start + " " + r.AMPM;
        // 7:30 + 7:00 + 1:00 = 7:38, + 10:00 + 1:00 = 7:49, + 12:40 + 1:00 = 8:02:40, shown as
        // 8:02.
        QCOMPARE(starts, (QStringList{" 7:30 AM", " 7:38 AM", " 7:49 AM", " 8:02 AM"}));
        QCOMPARE(printed.first().ENDTIME, QString(" 8:07"));
        QCOMPARE(box("txtSTATUS")->text(), QString("DONE..SPOOLING TO BUFFER"));
        // The start time holds for one print only, so the next one isn't timed by accident.
        QVERIFY(m_values.DISP_START.isEmpty());
        QVERIFY(box("txtSTIME")->text().isEmpty());

        // Without a start time nothing is timed.
        button("btnPRINTGO")->click();
        for (const auto& r : printed.last().rows)
            QVERIFY(r.Start.isEmpty());
        QVERIFY(printed.last().ENDTIME.isEmpty());

        // A start the clock cannot show is refused and nothing prints.
        type("txtSTIME", "1375");
        button("btnPRINTGO")->click();
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR... Start time"));
        // Two prints so far, the timed one and the one without a start; the refused one added
        // none.
        QCOMPARE(printed.size(), 2);

        button("btnPRINTDONE")->click();
        QVERIFY(!control<QWidget>("fraPRINT")->isVisible());
        QVERIFY(button("btnEDITWORK")->isEnabled());
    }

    void addsASetThroughTheSetEditor()
    {
        open();
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "WITH A NEW SET");
        // The panel's button opens the set editor through the openSetEditor hook, ready for a new
        // set.
        button("cmdADDSET")->click();
        QVERIFY(m_setEditor);
        // SADD is on while the set editor works for the workout editor and goes off when it is
        // left.
        QVERIFY(m_values.SADD);
        QVERIFY(m_values.ADD_SET);
        choose(control<QComboBox>("cmbCATEGORY", m_setEditor), "KICK");
        type(control<QLineEdit>("txtSETNAME", m_setEditor), "KICK 6X50");
        control<QSpinBox>("sprINT_REP", m_setEditor)->setValue(6);
        control<QSpinBox>("sprDIST", m_setEditor)->setValue(50);
        control<QLineEdit>("txtSTROKE", m_setEditor)->setText("KICK");
        // 70 seconds for each of six 50s make the 420 seconds checked below.
        type(control<QLineEdit>("txtTIME", m_setEditor), "70");
        control<QPushButton>("btnENTER", m_setEditor)->click();
        control<QPushButton>("btnSETDONE", m_setEditor)->click();
        control<QPushButton>("btnEXIT", m_setEditor)->click();
        // The editor is deleted after its exit click, so the test waits before using the panel
        // again.
        QTRY_VERIFY(!m_setEditor);
        QVERIFY(!m_values.SADD);

        // The panel offers the new set.
        choose("cmbCATEGORY", "KICK");
        QVERIFY(items("cmbSET").contains("KICK 6X50"));
        pick("KICK", "KICK 6X50");
        QCOMPARE(listed(), (QStringList{"KICK 6X50"}));
        // 6 x 50 = 300.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("300"));
        button("btnOK")->click();
        QCOMPARE(workoutRows("WITH A NEW SET"),
                 (QList<QStringList>{{"KICK 6X50", "300", "420", "300", "420"}}));
    }

    void editsASetThroughTheSetEditorAndTheTotalsFollow()
    {
        open();
        choose("cmbWORKOUT", "MONDAY AEROBIC");
        // 400 + 400 + 1000 + 200, the yards before the set is changed.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("2000"));
        // The set panel, and with it the way to the set editor, is reached by starting a workout
        // that is later given up.
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "SCRATCH");
        choose("cmbCATEGORY", "COOL DOWN");
        choose("cmbSET", "EASY 200");
        button("cmdEDITSET")->click();
        QVERIFY(m_setEditor);
        QVERIFY(m_values.EDIT_SET);
        QCOMPARE(control<QLineEdit>("txtSETNAME", m_setEditor)->text(), QString("EASY 200"));
        // Twice the set: 400 yards, 480 seconds.
        type(control<QLineEdit>("txtSETREP", m_setEditor), "2");
        control<QPushButton>("btnDONEEDIT", m_setEditor)->click();
        control<QPushButton>("btnEXIT", m_setEditor)->click();
        QTRY_VERIFY(!m_setEditor);
        // The answer to the question CANCEL asks about losing the workout being built.
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnCANCEL")->click();

        choose("cmbWORKOUT", "MONDAY AEROBIC");
        // EASY 200 now counts 400 yards: 2000 - 200 + 400 = 2200.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("2200"));
        // The change is in the stored rows too: the set's own figures are doubled and the
        // workout's totals on the row are raised with them.
        QCOMPARE(workoutRows("MONDAY AEROBIC").last(),
                 (QStringList{"EASY 200", "400", "480", "2200", "2310"}));
    }

    void setEditorChangesFollowTheShownWorkout()
    {
        open();
        choose("cmbWORKOUT", "MONDAY AEROBIC");
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "SCRATCH");
        // The set is put in the list first, with its old figures, and changed afterwards.
        pick("COOL DOWN", "EASY 200");
        choose("cmbCATEGORY", "COOL DOWN");
        choose("cmbSET", "EASY 200");
        button("cmdEDITSET")->click();
        type(control<QLineEdit>("txtSETREP", m_setEditor), "3");
        control<QPushButton>("btnDONEEDIT", m_setEditor)->click();
        control<QPushButton>("btnEXIT", m_setEditor)->click();
        QTRY_VERIFY(!m_setEditor);
        // The list being built takes the set's new totals.
        QCOMPARE(box("txtTOTYRDS")->text(), QString("600"));
        button("btnOK")->click();
        // Accepting stores the new figures, not those the set had when it was chosen: 3 x 240 =
        // 720 seconds.
        QCOMPARE(workoutRows("SCRATCH"), (QList<QStringList>{{"EASY 200", "600", "720", "600", "720"}}));
    }

    void aSetRenamedInTheSetEditorIsRenamedInTheList()
    {
        open();
        button("btnNEWWORK")->click();
        type("txtWORKOUT", "RENAMED SET");
        // Two sets are listed, to show that only the renamed one changes and that it keeps its
        // place.
        pick("COOL DOWN", "EASY 200");
        pick("WARM UP", "EASY 400");
        choose("cmbCATEGORY", "COOL DOWN");
        choose("cmbSET", "EASY 200");
        button("cmdEDITSET")->click();
        type(control<QLineEdit>("txtSETNAME", m_setEditor), "EASY TWO HUNDRED");
        control<QPushButton>("btnDONEEDIT", m_setEditor)->click();
        control<QPushButton>("btnEXIT", m_setEditor)->click();
        QTRY_VERIFY(!m_setEditor);
        QCOMPARE(listed(), (QStringList{"EASY TWO HUNDRED", "EASY 400"}));
        button("btnOK")->click();
        QCOMPARE(workoutRows("RENAMED SET").first().first(), QString("EASY TWO HUNDRED"));
        // The stored workouts that held the set follow it too.
        QCOMPARE(workoutRows("MONDAY AEROBIC").last().first(), QString("EASY TWO HUNDRED"));
    }

    void theMenuOpensTheWorkoutEditorAndItsSetEditor()
    {
        // The program fixture has its own windows and dialogs, so the screen pointer and m_dialogs
        // are not used here.
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* workouts = f.menuItem(ui::MainMenu::Names::workouts);
        QVERIFY(workouts->isEnabled());
        workouts->trigger();
        // Only visible windows count, because one that is closed may still exist for a moment
        // before it is deleted.
        auto find = [](const char* name) -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name) && w->isVisible())
                    return w;
            return nullptr;
        };
        QWidget* screen = find("work_main");
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QComboBox*>("cmbWORKOUT")->currentText(), QString("FRIDAY SPEED"));
        // The panel's Edit Set opens the set editor of the menu, on the chosen set.
        screen->findChild<QPushButton*>("btnNEWWORK")->click();
        auto* name = screen->findChild<QLineEdit*>("txtWORKOUT");
        name->setFocus();
        QTest::keyClicks(name, "FROM THE MENU");
        QTest::keyClick(name, Qt::Key_Return);
        // No category or set is chosen here, so the editor opens on the panel's first entry, EASY
        // 200 of COOL DOWN.
        screen->findChild<QPushButton*>("cmdEDITSET")->click();
        QWidget* setEditor = find("set_main");
        QVERIFY(setEditor);
        QCOMPARE(setEditor->findChild<QLineEdit*>("txtSETNAME")->text(), QString("EASY 200"));
        // Choosing the set editor from the menu while it is open must give the same window, so
        // that two editors never work on the same values.
        f.program->menu()->action(ui::MainMenu::Names::sets)->trigger();
        QCOMPARE(find("set_main"), setEditor);
        setEditor->findChild<QPushButton*>("btnDONEEDIT")->click();
        setEditor->findChild<QPushButton*>("btnEXIT")->click();
        QTRY_VERIFY(!find("set_main"));
        // Queued in the program's own dialogs, for the question about giving up the new workout.
        f.dialogs.answers.enqueue(Answer::Yes);
        screen->findChild<QPushButton*>("btnCANCEL")->click();
        screen->findChild<QPushButton*>("btnEXIT")->click();
        QTRY_VERIFY(!find("work_main"));
    }
};

VORNELLA_UI_TEST_MAIN(TestWorkMain)
#include "tst_workmain.moc"
