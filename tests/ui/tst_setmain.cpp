/*
 * Drives the set editor window through its named controls and compares what it shows with the
 * values it shares, the questions it asks and the rows it leaves in the SET and WORKOUT tables. A
 * test prepares the sample library, calls open(), acts by clicks and keys, then reads the tables
 * back through stored() or workoutRows(). Questions are answered from a queue, so an answer has to
 * be queued before the click that raises its question. Adding, editing, copying, deleting,
 * printing and cancelling are covered, with the refusals met on the way. The last test opens the
 * editor from the whole program's menu instead.
 */
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "library/EditingValues.h"
#include "LibraryScreenFixture.h"
#include "ProgramFixture.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/library/Rest.h"
#include "ui/library/SetMain.h"

#include <memory>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;

namespace {

// A stored row: name, int_rep, dist, stroke, disp_time, time, count, set_rep, set_dist, set_length.
using StoredRow = QStringList;

} // namespace

// QObject has to be the first base, because moc takes the first base class as the QObject one. The
// fixture supplies the session, the shared values, the scripted dialogs and the control lookups
// that the helpers below build on.
class TestSetMain : public QObject, private LibraryScreenFixture<ui::SetMain>
{
    Q_OBJECT

    QSpinBox* spin(const char* name) { return control<QSpinBox>(name); }
    // Columns 0 to 3 are count, distance, stroke and time. Columns 4 and 5 are hidden, and 5
    // carries the counting direction, U or D. The cells may be padded, which is why many checks
    // trim the text first.
    QTreeWidget* list() { return control<QTreeWidget>("lstSET"); }

    // Tests that need a changed library alter the tables before calling this, because start()
    // chooses the first set or, with no sets at all, begins an add. The window is shown and
    // exposed first, since the checks rely on visibility and on keys reaching its controls.
    void open()
    {
        m_screen = new ui::SetMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        m_screen->start();
    }

    // Moving the index from code does not emit the combo box's activated signal, so the Return key
    // afterwards stands for the user's choice. An entry that is not in the list fails the check,
    // which leaves this helper but not the test that called it.
    void choose(const char* comboName, const QString& text)
    {
        QComboBox* c = combo(comboName);
        const int at = c->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        c->setCurrentIndex(at);
        QTest::keyClick(c, Qt::Key_Return); // Enter acts as a click
    }

    // Fills the whole entry panel and presses ENTER. All the fields are set on each call because
    // an accepted row empties the time and puts the repeats back to 1. The time is typed without
    // punctuation: "130" becomes 1:30, or 90 seconds, and "45" becomes :45.
    void enterRow(int repeats, int distance, const QString& stroke, const QString& time, bool down = false)
    {
        spin("sprINT_REP")->setValue(repeats);
        spin("sprDIST")->setValue(distance);
        box("txtSTROKE")->setText(stroke);
        type("txtTIME", time);
        control<QRadioButton>(down ? "optCOUNTDOWN" : "optCOUNTUP")->setChecked(true);
        button("btnENTER")->click();
    }

    // Returns the rows of one set in the order the table yields them, so a comparison covers their
    // sequence as well as their values. Useful indexes are 0 for the repeats, 1 for the distance,
    // 6 for the set's repeats, and 7 and 8 for its total distance and seconds. A set that is not
    // stored gives an empty list.
    QList<StoredRow> stored(const QString& category, const QString& name)
    {
        store::Table& set = m_session->GF("0", "SET", true);
        // Filter and order are reset so that the walk does not depend on how the table was last
        // used. The walk itself moves the table's current record and ends past the last one.
        set.clearFilter();
        set.setOrder(QString());
        QList<StoredRow> out;
        for (set.goTop(); !set.eof(); set.skip())
            if (set.text("CATEGORY") == category && set.text("NAME") == name) {
                StoredRow row;
                // This order fixes the indexes the tests use. The last four fields belong to the
                // set as a whole and are repeated on each of its rows.
                for (const char* f : {"INT_REP", "DIST", "STROKE", "DISP_TIME", "TIME", "COUNT", "SET_REP",
                                      "SET_DIST", "SET_LENGTH", "D_SETLEN"})
                    row << set.value(set.field(f)).toString();
                out << row;
            }
        return out;
    }

private slots:
    // Qt Test runs this before each test and each data row, so changes to the library or the
    // shared values do not carry over.
    void init() { openSample(); }

    // Runs after a failed test too. The window was built on the session and the shared values, so
    // it has to be gone before closeSample(). It may already have deleted itself on Exit, in which
    // case m_screen is null.
    void cleanup()
    {
        if (m_screen) {
            // With delete-on-close switched off, the delete below is the one thing that frees the
            // window, even if destroying it closes it.
            m_screen->setAttribute(Qt::WA_DeleteOnClose, false);
            delete m_screen;
        }
        closeSample();
    }

    // Checks the resting state that the other tests start from: the first category and its first
    // set are shown and mirrored in ICAT and ISET, the rows are locked, no question has been
    // asked, and the controls for entering, editing and printing are hidden.
    void opensOnTheFirstCategoryAndItsFirstSet()
    {
        open();
        QCOMPARE(m_screen->windowTitle(), QString("Set Information"));
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("COOL DOWN"));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("EASY 200"));
        QCOMPARE(m_values.ICAT, QString("COOL DOWN"));
        QCOMPARE(m_values.ISET, QString("EASY 200"));
        QCOMPARE(list()->topLevelItemCount(), 1);
        QCOMPARE(list()->topLevelItem(0)->text(2).trimmed(), QString("BACK"));
        QCOMPARE(list()->topLevelItem(0)->text(3).trimmed(), QString("4:00"));
        QCOMPARE(box("txtTOTYRDS")->text().trimmed(), QString("200"));
        QCOMPARE(box("txtTOTTIME")->text(), QString("4:00"));
        QCOMPARE(box("txtSETREP")->text(), QString("1"));
        QVERIFY(!list()->isEnabled());
        QVERIFY(m_dialogs.asked.isEmpty());
        const QStringList headings{"CNT/REP", "DISTANCE", "STROKE", "TIME"};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(list()->headerItem()->text(c), headings.at(c));
        QVERIFY(list()->isColumnHidden(4) && list()->isColumnHidden(5));
        for (const char* hidden :
             {"fraENTRY", "sprSETREP", "optCOUNTDIR", "btnSETDONE", "btnDONEEDIT", "btnSETCANCEL",
              "btnADDINT", "btnDELINT", "fraPRINT", "txtSETNAME", "txtCOPYTO"})
            QVERIFY2(!m_screen->findChild<QWidget*>(hidden)->isVisible(), hidden);
        // SPRINT holds a set that counts down, while the set of COOL DOWN counts up, so switching
        // between them shows both arrows.
        choose("cmbCATEGORY", "SPRINT");
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("SPRINT 8X25"));
        QCOMPARE(list()->topLevelItemCount(), 2);
        // Counting down shows the down arrow from the installation's pictures, counting up the up arrow.
        const QImage down = list()->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
        // Two null images compare equal, so without this check a picture that failed to load on
        // both sides would pass the comparison below.
        QVERIFY(!down.isNull());
        // An icon may deliver a pixmap of another size than the one asked for, so the file's
        // picture is scaled to the size that came back.
        QCOMPARE(down, QImage(m_installation->folder("GRAPHICS") + "DWNARR.BMP").scaled(down.size()));
        choose("cmbCATEGORY", "COOL DOWN");
        const QImage up = list()->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
        QVERIFY(!up.isNull() && up != down);
    }

    // Follows an add from start to finish: choose a category, name the set, enter rows, set the
    // repeats, press DONE. Each step unlocks the next, and the Search button serves as CANCEL
    // meanwhile.
    void addsASetThroughANewCategory()
    {
        open();
        button("btnADDSET")->click();
        QCOMPARE(button("btnSEARCH")->text(), QString("CANCEL"));
        QCOMPARE(combo("cmbCATEGORY")->itemText(0), QString("NEW CATEGORY"));
        // No category is chosen at the start of an add, and the name box stays disabled until one
        // is.
        QCOMPARE(combo("cmbCATEGORY")->currentIndex(), -1);
        QVERIFY(box("txtSETNAME")->isVisible() && !box("txtSETNAME")->isEnabled());
        QVERIFY(!button("btnEDITSET")->isEnabled());
        // This entry swaps the list for a text box. Finishing the box brings the list back with
        // the new category chosen, which in turn enables the set name.
        choose("cmbCATEGORY", "NEW CATEGORY");
        QVERIFY(box("txtCATEGORY")->isVisible());
        QVERIFY(!combo("cmbCATEGORY")->isVisible());
        type("txtCATEGORY", "BACKSTROKE");
        QVERIFY(combo("cmbCATEGORY")->isVisible());
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("BACKSTROKE"));
        QVERIFY(box("txtSETNAME")->isEnabled());
        type("txtSETNAME", "BACK PYRAMID");
        QVERIFY(m_dialogs.asked.isEmpty());
        // Accepting the name is what opens the entry panel. The new set is then already chosen in
        // the set list, although nothing has been stored for it yet.
        QVERIFY(control<QWidget>("fraENTRY")->isVisible());
        QCOMPARE(box("txtTOTTIME")->text(), QString("0:00.00"));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("BACK PYRAMID"));

        // One round is 4 x 100 on 1:30, giving 400 yards and 360 seconds, plus 2 x 50 on :45,
        // giving 100 yards and 90 seconds. The pause adds nothing. That makes 500 yards and 450
        // seconds, which two repeats turn into 1000 yards and 900 seconds, shown as 15:00.
        enterRow(4, 100, "BACK", "130", true);
        QCOMPARE(box("txtTIME")->text(), QString());
        QCOMPARE(spin("sprINT_REP")->value(), 1);
        enterRow(2, 50, "BACK", "45");
        button("btnPAUSE")->click();
        spin("sprSETREP")->setValue(2);
        QCOMPARE(box("txtTOTYRDS")->text(), QString("1000"));
        QCOMPARE(box("txtTOTTIME")->text(), QString("15:00"));
        QCOMPARE(list()->topLevelItemCount(), 3);
        button("btnSETDONE")->click();
        QVERIFY(m_dialogs.asked.isEmpty());

        const QList<StoredRow> rows = stored("BACKSTROKE", "BACK PYRAMID");
        QCOMPARE(rows.size(), 3);
        // The row keeps its time both as shown, 1:30, and in seconds, 90, with D for counting
        // down. The last four values are the set's totals, equal on all three rows.
        QCOMPARE(rows.at(0), StoredRow({"4", "100", "BACK", "1:30", "90", "D", "2", "1000", "900", "15:00"}));
        QCOMPARE(rows.at(1), StoredRow({"2", "50", "BACK", ":45", "45", "U", "2", "1000", "900", "15:00"}));
        QCOMPARE(rows.at(2), StoredRow({"0", "0", "PAUSE", "", "0", "", "2", "1000", "900", "15:00"}));
        QVERIFY(!items("cmbCATEGORY").contains("NEW CATEGORY"));
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("BACKSTROKE"));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("BACK PYRAMID"));
        QVERIFY(button("btnEDITSET")->isVisible() && button("btnEDITSET")->isEnabled());
        QVERIFY(!control<QWidget>("fraENTRY")->isVisible());
        // Read back, the pause row shows zeros and counts up.
        QCOMPARE(list()->topLevelItem(2)->text(0).trimmed(), QString("0"));
        QCOMPARE(list()->topLevelItem(2)->text(5), QString("U"));
    }

    // What the library cannot store as it is, or the reader cannot take without running out of
    // stack, is refused wherever the set editor takes it in: pasted into the Type box, typed as a
    // stroke, a set name or a new category. Each is told, nothing joins the rows, nothing is stored.
    void hostileTextIsRefusedWhereverItIsTyped_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("told");
        // Wraps one swim in the given number of groups: a depth of 2 gives "2 x [ 2 x [ 25 FLY ]
        // ]".
        auto nested = [](int depth) {
            return QString("2 x [ ").repeated(depth) + "25 FLY" + QString(" ]").repeated(depth);
        };
        QTest::newRow("12,000 groups pasted") << "type" << nested(12000) << "groups nested at most 8 deep";
        // Each opening is six characters long, so eight of them fill columns 1 to 48. The ninth
        // starts at column 49 and its bracket stands at column 53, counted from 1, which is where
        // the message points.
        QTest::newRow("9 groups pasted") << "type" << nested(9) << "column 53: groups nested at most 8 deep";
        // The literal is split because a hex escape in C++ takes in all the hex digits that follow
        // it, so "\x02" written directly before "25" would be read as one number. Two control
        // characters are present and the message names the first.
        QTest::newRow("ETX and STX pasted in a stroke") << "type"
                                                        << "4 x 50 \"\x03\x02"
                                                           "25\" @ 12:34"
                                                        << "control character U+0003";
        QTest::newRow("a Cyrillic stroke pasted") << "type" << QString::fromUtf8("4 x 50 ПЛАВ @ :50")
                                                  << QString::fromUtf8("the stroke ПЛАВ holds П");
        // Split for the same reason as above: E is a hex digit and would be taken into the escape.
        QTest::newRow("ETX in the stroke box") << "stroke"
                                               << "FR\x03"
                                                  "EE"
                                               << "control character U+0003";
        QTest::newRow("a Cyrillic stroke in the stroke box")
            << "stroke" << QString::fromUtf8("ПЛАВ") << QString::fromUtf8("The stroke ПЛАВ holds П");
        QTest::newRow("a Cyrillic set name")
            << "name" << QString::fromUtf8("ПЛАВ") << QString::fromUtf8("The set name ПЛАВ holds П");
        QTest::newRow("a tab in a set name") << "name"
                                             << "SPRINT\tTWO"
                                             << "control character U+0009";
        QTest::newRow("a Cyrillic category")
            << "category" << QString::fromUtf8("ЖЖЖЖ") << QString::fromUtf8("The category ЖЖЖЖ holds Ж");
    }

    // Each refusal is checked at the point where the text is taken in. A category is refused
    // before a name can be given, a name before the entry panel opens, and a pasted line or a
    // stroke before a row joins the list.
    void hostileTextIsRefusedWhereverItIsTyped()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(QString, told);
        open();
        const QList<StoredRow> before = stored("MAIN", "HOSTILE");
        // The count of the whole table catches a row stored under some other name or category,
        // which the look-up of HOSTILE in MAIN would miss.
        const qint64 records = m_session->GF("0", "SET", true).recordCount();
        button("btnADDSET")->click();
        if (where == "category") {
            choose("cmbCATEGORY", "NEW CATEGORY");
            box("txtCATEGORY")->setFocus();
            box("txtCATEGORY")->setText(text);
            QTest::keyClick(box("txtCATEGORY"), Qt::Key_Return); // finishing the box takes the category
            // Taking the last element of an empty list is not allowed, so both the condition and
            // the failure text look for an empty list first.
            QVERIFY2(!m_dialogs.asked.isEmpty() && m_dialogs.asked.last().text.contains(told),
                     qPrintable(m_dialogs.asked.isEmpty() ? QString() : m_dialogs.asked.last().text));
            // The refused text box stays open and the set name stays locked, so the add cannot go
            // on without a category.
            QVERIFY(box("txtCATEGORY")->isVisible());
            QVERIFY(!box("txtSETNAME")->isEnabled());
        } else {
            choose("cmbCATEGORY", "MAIN");
            if (where == "name") {
                box("txtSETNAME")->setFocus();
                box("txtSETNAME")->setText(text);
                QTest::keyClick(box("txtSETNAME"), Qt::Key_Return);
                QVERIFY2(!m_dialogs.asked.isEmpty() && m_dialogs.asked.last().text.contains(told),
                         qPrintable(m_dialogs.asked.isEmpty() ? QString() : m_dialogs.asked.last().text));
                QVERIFY(box("txtSETNAME")->isVisible());
                QVERIFY(!control<QWidget>("txtTYPE")->isVisible());
            } else {
                type("txtSETNAME", "HOSTILE");
                QVERIFY(control<QWidget>("txtTYPE")->isVisible());
                if (where == "type") {
                    auto* typeBox = control<QPlainTextEdit>("txtTYPE");
                    QGuiApplication::clipboard()->setText(text);
                    typeBox->setFocus();
                    // A paste that does not end in a line break waits in the box, so the Return
                    // key below is what has it read.
                    typeBox->paste();
                    QTest::keyClick(typeBox, Qt::Key_Return);
                    auto* error = control<QLabel>("lblTYPEERROR");
                    QVERIFY(error->isVisible());
                    QVERIFY2(error->text().contains(told), qPrintable(error->text()));
                } else {
                    // Zero repeats are ignored without a message, as entryChecksAndTheRestDialog()
                    // shows, so a count above zero is needed for the stroke to be looked at.
                    spin("sprINT_REP")->setValue(4);
                    box("txtSTROKE")->setText(text);
                    button("btnENTER")->click();
                    QVERIFY2(!m_dialogs.asked.isEmpty() && m_dialogs.asked.last().text.contains(told),
                             qPrintable(m_dialogs.asked.isEmpty() ? QString() : m_dialogs.asked.last().text));
                }
                // Holds for both the Type box and the stroke box: a refused entry leaves the list
                // of rows as it was, here empty.
                QCOMPARE(list()->topLevelItemCount(), 0);
                // DONE with nothing entered stores nothing either.
                button("btnSETDONE")->click();
            }
        }
        QCOMPARE(stored("MAIN", "HOSTILE"), before);
        QCOMPARE(m_session->GF("0", "SET", true).recordCount(), records);
    }

    // Three lines typed into the Type box and DONE store the same rows as the spinners build; a
    // line that cannot be read is told under the box and adds nothing; a paste of several lines
    // appends them all.
    void typedLinesStoreWhatTheSpinnersStore()
    {
        open();
        // Brings the editor to the point where rows can be entered for a new set in MAIN, so that
        // both ways of entry start from the same state.
        auto startAdd = [&](const char* name) {
            button("btnADDSET")->click();
            choose("cmbCATEGORY", "MAIN");
            type("txtSETNAME", name);
            QVERIFY(control<QWidget>("txtTYPE")->isVisible());
        };
        // This set is built with the spinners and serves as the yardstick for the typed one. The
        // rows returned by stored() leave out the name, so the two lists can be compared directly.
        startAdd("SPUN");
        enterRow(4, 100, "BACK", "130", true);
        enterRow(2, 50, "FLY", "45");
        button("btnPAUSE")->click();
        spin("sprSETREP")->setValue(2);
        button("btnSETDONE")->click();

        startAdd("TYPED");
        auto* typeBox = control<QPlainTextEdit>("txtTYPE");
        QVERIFY(!typeBox->toolTip().isEmpty());
        auto typeLine = [&](const QString& line) {
            typeBox->setFocus();
            QTest::keyClicks(typeBox, line);
            QTest::keyClick(typeBox, Qt::Key_Return);
        };
        typeLine("4 x 100 back @ 130 down");
        // The stroke is left out, so the reader meets the @ where it expects one. That sign is the
        // eighth character of the line, hence column 8 in the message.
        typeLine("2 x 50 @ 45");
        auto* error = control<QLabel>("lblTYPEERROR");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QString("column 8: a stroke, for example FREE"));
        QCOMPARE(list()->topLevelItemCount(), 1);
        // A refused line stays in the box to be corrected, while an accepted one empties it. The
        // test therefore has to clear the box before typing the next line.
        QCOMPARE(typeBox->toPlainText(), QString("2 x 50 @ 45"));
        typeBox->clear();
        // Spaces and capitals do not matter: this is read as 2 x 50 FLY @ :45, the same row as the
        // second one of SPUN.
        typeLine("2x50fly@45");
        QVERIFY(!error->isVisible());
        QVERIFY(typeBox->toPlainText().isEmpty());
        typeLine("PAUSE");
        QCOMPARE(list()->topLevelItemCount(), 3);
        // The typed lines gave the rows but not the set's repeats, which still come from the
        // spinner.
        spin("sprSETREP")->setValue(2);
        QCOMPARE(box("txtTOTYRDS")->text(), QString("1000"));
        button("btnSETDONE")->click();
        QVERIFY(m_dialogs.asked.isEmpty());
        QCOMPARE(stored("MAIN", "TYPED"), stored("MAIN", "SPUN"));
        QCOMPARE(stored("MAIN", "TYPED").size(), 3);
        // Ctrl+C puts the set on screen on the clipboard in swim notation; its pause, read back from
        // the table, counts up and says so.
        m_screen->activateWindow();
        // Qt delivers shortcuts to the active window, so the key press must wait until this one is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(m_screen));
        QTest::keyClick(m_screen, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("2 x [\n  4 x 100 BACK @ 1:30 DOWN\n  2 x 50 FLY @ :45\n  PAUSE UP\n]\n"));

        // While editing, pasted lines go to the end of the set, all at once.
        m_values.ICAT = "MAIN";
        // editSet() is called directly here, so the set to edit is named through the shared values
        // rather than picked in the lists.
        m_values.ISET = "TYPED";
        m_screen->editSet();
        QVERIFY(typeBox->isVisible());
        // Both lines end in a line break, so pasting them is enough and no Return key follows.
        // They join the three rows already there as numbers four and five, the first of them read
        // as a rest of :30.
        QGuiApplication::clipboard()->setText("r:30\n4 x 25 KICK\n");
        typeBox->setFocus();
        typeBox->paste();
        QCOMPARE(list()->topLevelItemCount(), 5);
        QCOMPARE(list()->topLevelItem(3)->text(2).trimmed(), QString("REST"));
        QCOMPARE(list()->topLevelItem(4)->text(2).trimmed(), QString("KICK"));
        button("btnDONEEDIT")->click();
        QCOMPARE(stored("MAIN", "TYPED").size(), 5);
        QVERIFY(!typeBox->isVisible());
    }

    // Covers the entries that are turned away, first with a message and then silently, and
    // afterwards the rest dialog and the question that CANCEL asks.
    void entryChecksAndTheRestDialog()
    {
        open();
        button("btnADDSET")->click();
        choose("cmbCATEGORY", "MAIN");
        type("txtSETNAME", "REST TEST");
        // DONE before any swim or rest row stores nothing.
        button("btnSETDONE")->click();
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR... Empty set"));
        QVERIFY(stored("MAIN", "REST TEST").isEmpty());
        // REPEAT 0: nothing, and no message.
        const auto asked = m_dialogs.asked.size();
        enterRow(0, 100, "FREE", "100");
        QCOMPARE(list()->topLevelItemCount(), 0);
        QCOMPARE(m_dialogs.asked.size(), asked);
        enterRow(1, 100, "", "100");
        QCOMPARE(lastMessage(), QString("YOU MUST ENTER A STROKE"));
        QCOMPARE(m_dialogs.asked.last().title, QString("STROKE FIELD IS EMPTY"));
        // The box carries its refusal as a property, and the next accepted row takes it off again.
        QVERIFY(box("txtSTROKE")->property("refused").toBool());
        QCOMPARE(list()->topLevelItemCount(), 0);
        enterRow(1, 100, "FREE", "100");
        QVERIFY(!box("txtSTROKE")->property("refused").toBool());

        button("btnREST")->click();
        // The click returns while the dialog is still open, so the test can fill it in like any
        // other window. OK adds the row at once, but the dialog itself goes a little later, which
        // is why its end is waited for further down.
        ui::Rest* rest = m_screen->restDialog();
        QVERIFY(rest);
        QCOMPARE(rest->objectName(), QString("rest"));
        QCOMPARE(rest->windowTitle(), QString("Enter Rest Interval"));
        QLineEdit* restBox = rest->findChild<QLineEdit*>("txtREST");
        restBox->setFocus();
        QTest::keyClicks(restBox, "30");
        rest->findChild<QPushButton*>("btnOK")->click();
        QCOMPARE(list()->topLevelItemCount(), 2);
        QTreeWidgetItem* restRow = list()->topLevelItem(1);
        QCOMPARE(restRow->text(0).trimmed(), QString("1"));
        QCOMPARE(restRow->text(1), QString());
        QCOMPARE(restRow->text(2).trimmed(), QString("REST"));
        QCOMPARE(restRow->text(3).trimmed(), QString(":30"));
        // The rest counts towards the set's time but not its distance, so three rounds come to 3 x
        // 100 = 300 yards.
        spin("sprSETREP")->setValue(3);
        // 3 x (60 + 30) seconds.
        QCOMPARE(m_values.ISETLEN, 270);
        QCOMPARE(box("txtTOTYRDS")->text().trimmed(), QString("300"));
        QTRY_VERIFY(!m_screen->restDialog());

        // CANCEL asks first; Cancel keeps everything.
        m_dialogs.answers.enqueue(Answer::Cancel);
        // The first answer, Cancel, refuses to leave and keeps both rows. The second, Ok, drops
        // the add, returns to the first category and stores nothing.
        button("btnSETCANCEL")->click();
        QCOMPARE(m_dialogs.asked.last().title, QString("Exit without saving"));
        QCOMPARE(list()->topLevelItemCount(), 2);
        m_dialogs.answers.enqueue(Answer::Ok);
        button("btnSETCANCEL")->click();
        QVERIFY(!m_values.ADD_SET);
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("COOL DOWN"));
        QVERIFY(stored("MAIN", "REST TEST").isEmpty());
    }

    // The window's own close and the EXIT button ask the same question. Cancel keeps the window
    // and its rows, and Ok closes it without storing.
    void leavingWithUnsavedRowsAsksFirst()
    {
        open();
        button("btnADDSET")->click();
        choose("cmbCATEGORY", "MAIN");
        type("txtSETNAME", "UNSAVED");
        enterRow(1, 100, "FREE", "100");
        m_dialogs.answers.enqueue(Answer::Cancel);
        QVERIFY(!m_screen->close());
        QCOMPARE(m_dialogs.asked.last().title, QString("Exit without saving"));
        QCOMPARE(list()->topLevelItemCount(), 1);
        // The workout editor asking for another add waits for this one.
        m_screen->addSet();
        QCOMPARE(list()->topLevelItemCount(), 1);
        m_dialogs.answers.enqueue(Answer::Cancel);
        button("btnEXIT")->click();
        QVERIFY(m_screen && m_screen->isVisible());
        m_dialogs.answers.enqueue(Answer::Ok);
        button("btnEXIT")->click();
        // The window is deleted once control is back in the event loop, and m_screen turns null
        // when that happens.
        QTRY_VERIFY(!m_screen);
        QVERIFY(stored("MAIN", "UNSAVED").isEmpty());
    }

    // Cancels after a category was chosen but before a name was given. The lists return to the
    // first category, and NEW CATEGORY leaves the list because it is offered just while adding or
    // editing.
    void theSearchButtonCancelsAnAdd()
    {
        open();
        button("btnADDSET")->click();
        choose("cmbCATEGORY", "KICK");
        button("btnSEARCH")->click();
        QCOMPARE(button("btnSEARCH")->text(), QString("Search"));
        QVERIFY(!m_values.ADD_SET);
        QVERIFY(combo("cmbSETNAME")->isVisible());
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("COOL DOWN"));
        QVERIFY(!items("cmbCATEGORY").contains("NEW CATEGORY"));
    }

    // Moves, changes, deletes and adds a row in one edit, then checks that DONE stores the rows in
    // their order on screen and carries the new totals into the workout holding the set.
    void editsASetAndEveryWorkoutThatHoldsIt()
    {
        open();
        choose("cmbCATEGORY", "MAIN");
        choose("cmbSETNAME", "PYRAMID");
        button("btnEDITSET")->click();
        QVERIFY(m_values.EDIT_SET);
        QVERIFY(list()->isEnabled());
        QCOMPARE(list()->dragDropMode(), QAbstractItemView::InternalMove);
        QVERIFY(box("txtSETNAME")->isVisible());
        QCOMPARE(box("txtSETNAME")->text(), QString("PYRAMID"));
        QVERIFY(!button("btnADDSET")->isVisible() && !button("btnEXIT")->isVisible());
        QVERIFY(button("btnDONEEDIT")->isVisible());
        QCOMPARE(list()->topLevelItemCount(), 5); // 100, 200, 300, 200, 100

        // Drag the 300 to the top.
        QTreeWidgetItem* moved = list()->takeTopLevelItem(2);
        list()->insertTopLevelItem(0, moved);
        // Change the row now second (the first 100) by a double-click: 3 x 100 on 1:30.
        QTreeWidgetItem* second = list()->topLevelItem(1);
        QCOMPARE(second->text(1).trimmed(), QString("100"));
        const QPoint at = list()->visualItemRect(second).center();
        // An item view reports a double-click on the item it last saw pressed, so a plain click on
        // the same spot has to come first.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        // ADD_INT tells that the entry panel is open for a row. ENTER then replaces the
        // double-clicked row instead of adding one, and closes the panel.
        QVERIFY(m_values.ADD_INT);
        QCOMPARE(spin("sprDIST")->value(), 100);
        QCOMPARE(box("txtTIME")->text(), QString("1:30"));
        QVERIFY(control<QRadioButton>("optCOUNTDOWN")->isChecked());
        spin("sprINT_REP")->setValue(3);
        button("btnENTER")->click();
        QVERIFY(!m_values.ADD_INT);
        QVERIFY(!control<QWidget>("fraENTRY")->isVisible());
        QCOMPARE(list()->topLevelItem(1)->text(0).trimmed(), QString("3"));
        QCOMPARE(list()->topLevelItem(0)->text(1).trimmed(), QString("300"));
        // Delete the last row (the second 100), answering No first, then Yes.
        list()->setCurrentItem(list()->topLevelItem(4));
        m_dialogs.answers.enqueue(Answer::No);
        button("btnDELINT")->click();
        QCOMPARE(lastMessage(), QString("ARE YOU SURE YOU WANT TO DELETE 1 x 100 FREE @ 1:30"));
        QCOMPARE(list()->topLevelItemCount(), 5);
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnDELINT")->click();
        QCOMPARE(list()->topLevelItemCount(), 4);
        // Add an interval at the end, then set repeats 2.
        button("btnADDINT")->click();
        enterRow(4, 25, "FLY", "30");
        // The repeats can also be typed in the box, and the totals below confirm that they are
        // used just like those from the spinner.
        type("txtSETREP", "2");
        button("btnDONEEDIT")->click();

        // 300 on 4:30, 3x100 on 1:30, 200 on 3:00, 200 on 3:00, 4x25 on :30; twice: 2200 and 2 x 1020 s.
        const QList<StoredRow> rows = stored("MAIN", "PYRAMID");
        QCOMPARE(rows.size(), 5);
        const QStringList distances{"300", "100", "200", "200", "25"};
        const QStringList repeats{"1", "3", "1", "1", "4"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows.at(i).at(1), distances.at(i));
            QCOMPARE(rows.at(i).at(0), repeats.at(i));
            QCOMPARE(rows.at(i).at(6), QString("2"));
            QCOMPARE(rows.at(i).at(7), QString("2200"));
            QCOMPARE(rows.at(i).at(8), QString("2040"));
        }
        QVERIFY(!m_values.EDIT_SET);
        QVERIFY(!list()->isEnabled());
        QVERIFY(button("btnEXIT")->isVisible());
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("PYRAMID"));
        // WEDNESDAY PYRAMID: SWIM KICK PULL (600, 750), KICK 4X100 (400, 540), PYRAMID, EASY 200 (200, 240).
        const QList<QStringList> w = workoutRows("WEDNESDAY PYRAMID");
        QCOMPARE(w.size(), 4);
        // The fields are the set's name, its distance and seconds, then the whole workout's
        // distance and seconds. The totals are 600 + 400 + 2200 + 200 = 3400 yards and 750 + 540 +
        // 2040 + 240 = 3570 seconds.
        QCOMPARE(w.at(2), QStringList({"PYRAMID", "2200", "2040", "3400", "3570"}));
        for (const QStringList& row : w)
            QCOMPARE(row.mid(3), QStringList({"3400", "3570"}));
    }

    // While a set is being edited, its name is compared with sets of other categories too: EASY
    // 400 belongs to WARM UP, yet it is refused for a set in MAIN. A refused name also blocks
    // closing the window and DONE.
    void theNameCheckWhileEditing()
    {
        open();
        choose("cmbCATEGORY", "MAIN");
        choose("cmbSETNAME", "PYRAMID");
        button("btnEDITSET")->click();
        type("txtSETNAME", "EASY 400");
        QCOMPARE(lastMessage(), QString("This set name is already being used in category,WARM UP. Please "
                                        "select a different set name."));
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR...Set name already used"));
        QCOMPARE(m_dialogs.asked.last().icon, core::Dialogs::Icon::Stop);
        QVERIFY(box("txtSETNAME")->property("refused").toBool());
        QVERIFY(!m_screen->closeBoxEnabled());
        QVERIFY(!m_screen->close());
        QVERIFY(m_screen->isVisible());
        // DONE with the refused name still standing is refused again and stores nothing.
        button("btnDONEEDIT")->click();
        QCOMPARE(m_dialogs.asked.last().title, QString("ERROR...Set name already used"));
        QVERIFY(m_values.EDIT_SET);
        QCOMPARE(stored("MAIN", "PYRAMID").size(), 5);
        type("txtSETNAME", "  ");
        QCOMPARE(lastMessage(), QString("You can not have a blank set name"));
        // The set's own name is no conflict.
        const auto asked = m_dialogs.asked.size();
        type("txtSETNAME", "PYRAMID");
        QCOMPARE(m_dialogs.asked.size(), asked);
        QVERIFY(m_screen->closeBoxEnabled());
        QVERIFY(!box("txtSETNAME")->property("refused").toBool());
        // A new name, left with the mouse, is still checked at DONE and then carried into the workouts.
        box("txtSETNAME")->setText("BIG PYRAMID");
        button("btnDONEEDIT")->click();
        QCOMPARE(m_dialogs.asked.size(), asked);
        QVERIFY(stored("MAIN", "PYRAMID").isEmpty());
        QCOMPARE(stored("MAIN", "BIG PYRAMID").size(), 5);
        QCOMPARE(workoutRows("WEDNESDAY PYRAMID").at(2).at(0), QString("BIG PYRAMID"));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("BIG PYRAMID"));
    }

    // Reaching the thirtieth character finishes the name without Enter or Tab. After 29 letters
    // the box is still waiting, and the B sets off the check and opens the entry panel.
    void theNameIsCheckedAsItReachesThirtyCharacters()
    {
        open();
        button("btnADDSET")->click();
        choose("cmbCATEGORY", "MAIN");
        QLineEdit* name = box("txtSETNAME");
        name->setFocus();
        QTest::keyClicks(name, QString(29, 'A'));
        QVERIFY(name->isVisible());
        QTest::keyClicks(name, "B");
        QTRY_VERIFY(control<QWidget>("fraENTRY")->isVisible());
        QCOMPARE(m_values.ESET, QString(29, 'A') + "B");
        QVERIFY(m_dialogs.asked.isEmpty());
    }

    // The order matters: the category has to be in place before setlstbld() builds its list of
    // sets, and ISET is given again afterwards so that chooseSet() shows the picked set whatever
    // building the list did to it.
    void aSearchHandsBackASet()
    {
        open();
        // What the set search does with a pick: ICAT, ISET and ESET, the set list, the chooser's click.
        m_values.ICAT = "MAIN";
        m_values.ISET = m_values.ESET = "PYRAMID";
        m_screen->refreshChoosers();
        m_screen->setlstbld();
        m_values.ISET = "PYRAMID";
        m_screen->refreshChoosers();
        m_screen->chooseSet();
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("MAIN"));
        QCOMPARE(items("cmbSETNAME"), QStringList({"10X100 ON 1:30", "3 ROUNDS 4X50", "PYRAMID"}));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("PYRAMID"));
        QCOMPARE(list()->topLevelItemCount(), 5);
    }

    // A copy's name is refused when a set already in the same category begins with it. KICK is
    // refused in KICK because of KICK 4X100, KICK 200 is accepted there, and KICK is accepted in
    // MAIN, where no name begins that way.
    void copyChecksThePrefixWithinTheCategory()
    {
        open();
        choose("cmbCATEGORY", "KICK");
        button("btnCOPYSET")->click();
        QCOMPARE(control<QLabel>("lblSET")->text(), QString("Copy From"));
        QVERIFY(box("txtCOPYTO")->isVisible());
        QVERIFY(!list()->isVisible() && !button("btnEXIT")->isVisible());
        type("txtCOPYTO", "KICK 200");
        QVERIFY(m_dialogs.asked.isEmpty());
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("KICK 200"));
        QCOMPARE(stored("KICK", "KICK 200").size(), stored("KICK", "KICK 4X100").size());
        QCOMPARE(control<QLabel>("lblSET")->text(), QString("Set"));

        button("btnCOPYSET")->click();
        type("txtCOPYTO", "KICK");
        QCOMPARE(lastMessage(),
                 QString("THIS NAME ALREADY EXISTS IN THIS CATEGORY, YOU MAY NOT USE THIS SET NAME"));
        QCOMPARE(m_dialogs.asked.last().title, QString("SET NAME ALREADY EXISTS"));
        QVERIFY(box("txtCOPYTO")->property("refused").toBool());
        // Unlike a refused name while editing, a refused copy name is emptied, and copy mode stays
        // on for another try.
        QCOMPARE(box("txtCOPYTO")->text(), QString());
        QVERIFY(box("txtCOPYTO")->isVisible());
        // An empty name asks whether to cancel: No stays, Yes ends copy mode on the set to be copied.
        m_dialogs.answers.enqueue(Answer::No);
        type("txtCOPYTO", "");
        QCOMPARE(lastMessage(), QString("DO YOU WANT TO CANCEL THE COPY?"));
        QVERIFY(box("txtCOPYTO")->isVisible());
        m_dialogs.answers.enqueue(Answer::Yes);
        type("txtCOPYTO", "", Qt::Key_Tab);
        QVERIFY(!box("txtCOPYTO")->isVisible());
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("KICK 200"));

        choose("cmbCATEGORY", "MAIN");
        choose("cmbSETNAME", "PYRAMID");
        button("btnCOPYSET")->click();
        const auto asked = m_dialogs.asked.size();
        type("txtCOPYTO", "KICK");
        QCOMPARE(m_dialogs.asked.size(), asked);
        QCOMPARE(stored("MAIN", "KICK").size(), 5);
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("KICK"));

        // OK beside the box copies as Enter does, and goes with copy mode.
        QVERIFY(!button("btnCOPYOK")->isVisible());
        button("btnCOPYSET")->click();
        QVERIFY(button("btnCOPYOK")->isVisible());
        // The set named KICK does not stand in the way: it is shorter than KICK 2 and so cannot
        // begin with it.
        box("txtCOPYTO")->setText("KICK 2");
        button("btnCOPYOK")->click();
        QCOMPARE(stored("MAIN", "KICK 2").size(), 5);
        QVERIFY(!button("btnCOPYOK")->isVisible());
    }

    // The confirmation comes first and the search for workouts after it, so even a set that cannot
    // be deleted is asked about. That is why the first message is the question and the last one
    // the refusal.
    void deleteIsRefusedWhileAWorkoutHoldsTheSet()
    {
        open();
        choose("cmbCATEGORY", "KICK");
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnDELETESET")->click();
        QCOMPARE(m_dialogs.asked.at(0).text,
                 QString("ARE YOU SURE YOU WANT TO DELETE THIS SET - KICK 4X100?"));
        QCOMPARE(m_dialogs.asked.at(0).title, QString("DELETE SET"));
        QCOMPARE(lastMessage(),
                 QString("THIS SET IS PART OF THE WORKOUT * WEDNESDAY PYRAMID * YOU MAY NOT DELETE THIS "
                         "SET UNTIL IT IS REMOVED FROM THE WORKOUT"));
        QCOMPARE(m_dialogs.asked.last().title, QString("SET IS PART OF A WORKOUT"));
        QCOMPARE(stored("KICK", "KICK 4X100").size(), 1);

        // The workout's rows are removed straight in the table, which lifts the hold on the set
        // without going through the workout editor.
        store::Table& w = m_session->GF("0", "WORKOUT", true);
        for (w.goTop(); !w.eof(); w.skip())
            if (w.text("SET") == "KICK 4X100")
                w.deleteRecord();
        m_dialogs.answers.enqueue(Answer::Yes);
        button("btnDELETESET")->click();
        QVERIFY(stored("KICK", "KICK 4X100").isEmpty());
        // It was the last set of its category: the first category is chosen.
        QVERIFY(!items("cmbCATEGORY").contains("KICK"));
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("COOL DOWN"));

        // Exit packs SET when the workout editor is not open.
        const qint64 before = m_session->GF("0", "SET", true).recordCount();
        button("btnEXIT")->click();
        QTRY_VERIFY(!m_screen);
        store::Table& set = m_session->GF("0", "SET", true);
        QCOMPARE(set.recordCount(), before - 1);
    }

    // Answering Yes moves all the sets of the category, not just the one being edited. MAIN is
    // left empty and drops out of the list, and its three sets join the one already in KICK.
    void aCategoryMergeThroughTheYesAnswer()
    {
        open();
        choose("cmbCATEGORY", "MAIN");
        choose("cmbSETNAME", "PYRAMID");
        button("btnEDITSET")->click();
        m_dialogs.answers.enqueue(Answer::Yes);
        choose("cmbCATEGORY", "KICK");
        QCOMPARE(lastMessage(),
                 QString("DO YOU WANT TO CHANGE THE CATEGORY NAME FOR ALL SETS IN THE CATEGORY?"));
        QCOMPARE(m_dialogs.asked.last().title, QString("CHANGING CATEGORY"));
        // Written at once, before DONE.
        QCOMPARE(stored("KICK", "PYRAMID").size(), 5);
        QCOMPARE(stored("KICK", "10X100 ON 1:30").size(), 1);
        QVERIFY(!items("cmbCATEGORY").contains("MAIN"));
        // The change has already been stored, so DONE must not ask about it a second time.
        const auto asked = m_dialogs.asked.size();
        button("btnDONEEDIT")->click();
        QCOMPARE(m_dialogs.asked.size(), asked);
        QVERIFY(!m_values.EDIT_SET);
        QVERIFY(!items("cmbCATEGORY").contains("MAIN"));
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("KICK"));
        QCOMPARE(items("cmbSETNAME"),
                 QStringList({"10X100 ON 1:30", "3 ROUNDS 4X50", "KICK 4X100", "PYRAMID"}));
    }

    // Answering No moves the edited set alone: PYRAMID goes to LADDERS while the other sets keep
    // MAIN in existence. The typed category becomes the chosen one, and the edit goes on until
    // DONE.
    void aTypedCategoryWhileEditingMovesOnlyTheSetOnNo()
    {
        open();
        choose("cmbCATEGORY", "MAIN");
        choose("cmbSETNAME", "PYRAMID");
        button("btnEDITSET")->click();
        choose("cmbCATEGORY", "NEW CATEGORY");
        m_dialogs.answers.enqueue(Answer::No);
        type("txtCATEGORY", "LADDERS");
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("LADDERS"));
        QCOMPARE(stored("LADDERS", "PYRAMID").size(), 5);
        QCOMPARE(stored("MAIN", "10X100 ON 1:30").size(), 1);
        QCOMPARE(m_values.ISET, QString("PYRAMID"));
        QCOMPARE(items("cmbCATEGORY").first(), QString("NEW CATEGORY"));
        QVERIFY(items("cmbCATEGORY").contains("LADDERS"));
        const auto asked = m_dialogs.asked.size();
        button("btnDONEEDIT")->click();
        QCOMPARE(m_dialogs.asked.size(), asked);
        QVERIFY(!m_values.EDIT_SET);
        QCOMPARE(stored("LADDERS", "PYRAMID").size(), 5);
        QCOMPARE(combo("cmbCATEGORY")->currentText(), QString("LADDERS"));
        QCOMPARE(combo("cmbSETNAME")->currentText(), QString("PYRAMID"));
    }

    // The refusal has to come before the window enters edit mode. EXIT still being visible shows
    // this, since editing hides it.
    void editWithoutASetIsRefused()
    {
        open();
        combo("cmbSETNAME")->setCurrentIndex(-1); // no set chosen
        button("btnEDITSET")->click();
        QCOMPARE(lastMessage(), QString("THERE ARE NO SETS TO EDIT IN THIS CATEGORY"));
        QCOMPARE(m_dialogs.asked.last().title, QString("NO SETS"));
        QVERIFY(!m_values.EDIT_SET);
        QVERIFY(button("btnEXIT")->isVisible());
    }

    // A time is filled in before CANCEL so that the check means something: the dialog has a usable
    // value and still adds no row.
    void theRestDialogsCancelAddsNothing()
    {
        open();
        button("btnADDSET")->click();
        choose("cmbCATEGORY", "MAIN");
        type("txtSETNAME", "REST CANCEL");
        button("btnREST")->click();
        ui::Rest* rest = m_screen->restDialog();
        QVERIFY(rest);
        rest->findChild<QLineEdit*>("txtREST")->setText("45");
        rest->findChild<QPushButton*>("btnCANCEL")->click();
        QCOMPARE(list()->topLevelItemCount(), 0);
        QTRY_VERIFY(!m_screen->restDialog());
    }

    void anEmptyLibraryStartsAnAdd()
    {
        {
            store::Table& set = m_session->GF("0", "SET", true);
            // The table has to be emptied before open(), because the editor looks for sets when it
            // starts. With none to show it tells the user once and goes straight into an add,
            // where NEW CATEGORY is the one choice.
            set.zap();
        }
        open();
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked.at(0).title, QString("No Sets in Library"));
        QCOMPARE(m_dialogs.asked.at(0).icon, core::Dialogs::Icon::Information);
        QVERIFY(m_values.ADD_SET);
        QCOMPARE(items("cmbCATEGORY"), QStringList({"NEW CATEGORY"}));
        QCOMPARE(button("btnSEARCH")->text(), QString("CANCEL"));
    }

    // The panel hands the chosen set, the number of copies and the preview flag to printSet, which
    // is replaced here so that nothing is printed. While the panel is open, EXIT and Search are
    // disabled.
    void printingPanel()
    {
        open();
        QString printed;
        m_screen->printSet = [&](const QString& category, const QString& name, int copies, bool preview) {
            printed = QString("%1/%2/%3/%4").arg(category, name).arg(copies).arg(preview);
            return library::PrintOutcome::done();
        };
        button("btnPRINTSET")->click();
        QVERIFY(control<QWidget>("fraPRINT")->isVisible());
        QVERIFY(!button("btnEXIT")->isEnabled() && !button("btnSEARCH")->isEnabled());
        spin("sprCOPIES")->setValue(2);
        button("btnPRINT")->click();
        QCOMPARE(printed, QString("COOL DOWN/EASY 200/2/1"));
        QCOMPARE(box("txtSTATUS")->text(), QString("DONE"));
        button("btnPRINTDONE")->click();
        QVERIFY(!control<QWidget>("fraPRINT")->isVisible());
        QVERIFY(button("btnEXIT")->isEnabled());
    }

    void theMenuOpensTheSetEditor()
    {
        // This is a second, complete program with its own windows, so m_screen stays null and the
        // editor is looked up among the application's top-level windows by its object name.
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* sets = f.menuItem(ui::MainMenu::Names::sets);
        QVERIFY(sets->isEnabled());
        sets->trigger();
        QWidget* screen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "set_main" && w->isVisible())
                screen = w;
        QVERIFY(screen);
        QCOMPARE(screen->findChild<QComboBox*>("cmbCATEGORY")->currentText(), QString("COOL DOWN"));
        screen->close();
    }
};

// The .moc file is included after this because a Q_OBJECT class defined in a source file needs its
// generated code compiled in the same unit, after the class.
VORNELLA_UI_TEST_MAIN(TestSetMain)
#include "tst_setmain.moc"
