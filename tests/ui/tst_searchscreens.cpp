#include "library/SearchMessages.h"
#include "ProgramFixture.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;

namespace {

// Looks among visible top-level windows only, so null also means closed or hidden; the tests wait
// on that to see a search go.
QWidget* screen(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// A null window is treated like a missing control, so the result of screen() can be passed on
// unchecked: the run ends with the control's name in the message.
template <typename T> T* in(QWidget* window, const char* name)
{
    T* c = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Types key by key, as a user would, after emptying the box. The confirming key matters: Tab
// leaves the box, which sets off its formatting, while the name of a new workout is confirmed with
// Return.
void typeInto(QWidget* window, const char* box, const QString& text, Qt::Key confirm = Qt::Key_Tab)
{
    auto* b = in<QLineEdit>(window, box);
    b->setFocus();
    b->clear();
    QTest::keyClicks(b, text);
    QTest::keyClick(b, confirm);
}

void click(QWidget* window, const char* name)
{
    // click() does nothing on a disabled button, so a button that is wrongly disabled shows up in
    // the check that follows.
    in<QPushButton>(window, name)->click();
}

// The text must match an entry exactly. activated() is emitted by hand because setting the index
// from code does not send it, and it is the signal of a user's choice.
void choose(QWidget* window, const char* list, const QString& text)
{
    auto* c = in<QComboBox>(window, list);
    const int at = c->findText(text);
    // A failed check returns from this helper only; the test that called it goes on, already
    // marked as failed.
    QVERIFY2(at >= 0, qPrintable(text));
    c->setCurrentIndex(at);
    emit c->activated(at);
}

// The cells of a grid, row by row, joined by commas.
QStringList cells(QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << grid->item(r, c)->text();
        // One string per row, for example "SPRINT,SPRINT 8X25,8,25,FLY,:40", so a whole grid can
        // be compared with one list and a difference names its row.
        out << row.join(',');
    }
    return out;
}

void doubleClickRow(QTableWidget* grid, int row)
{
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // grid. The row has to be on screen for them to land.
    const QRect cell = grid->visualItemRect(grid->item(row, 1));
    // The view takes a double-click on the cell it was pressed on.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The set names of the workout on screen, from the first column and in list order, so tests can
// check where a set was put as well as whether it is there.
QStringList listed(QWidget* workMain)
{
    auto* list = in<QTreeWidget>(workMain, "lstWORKOUT");
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

} // namespace

// The set and workout searches inside the desktop program: opened by the editors' Search buttons,
// driven by their controls' names, and picking back into the screen that opened them.
class TestSearchScreens : public QObject
{
    Q_OBJECT

private slots:
    void theSetSearchFindsAndSaysSo()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(ui::MainMenu::Names::sets)->trigger();
        QWidget* sets = screen("set_main");
        QVERIFY(sets);
        click(sets, "btnSEARCH");
        QWidget* search = screen("s_search");
        QVERIFY(search);
        QCOMPARE(search->windowTitle(), QString("Set Search"));
        // The search belongs to the main window, not to the editor whose button opened it.
        QCOMPARE(search->parentWidget(), f.program->mainWindow());
        QVERIFY(search->isMaximized());
        QCOMPARE(in<QLabel>(search, "lblINSTRUCTION")->text(),
                 QString("DOUBLE CLICK THE SET TO SELECT IT AND RETURN TO THE SET LIBRARY"));
        auto* grid = in<QTableWidget>(search, "grdSSRCH");
        // isHidden() tells whether the grid itself is hidden, whatever the state of its window.
        QVERIFY(grid->isHidden());

        // No criterion: the message, and the grid stays hidden.
        click(search, "btnSEARCH");
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.last().title, library::SearchMessages::noMatch().title);
        QVERIFY(grid->isHidden());

        // The time typed without punctuation is formatted on Tab; the distance pass comes first.
        typeInto(search, "txtSEARCH_TIME", "130");
        QCOMPARE(in<QLineEdit>(search, "txtSEARCH_TIME")->text(), QString(" 1:30"));
        in<QSpinBox>(search, "sprSEARCH_DIST")->setValue(25);
        click(search, "btnSEARCH");
        // A row needs to meet only one of the two criteria: the 25 finds SPRINT 8X25 with its time
        // of :40, then 1:30 finds three rows of distance 100. PYRAMID comes twice, so hits are
        // rows of a set and not sets.
        QCOMPARE(cells(grid),
                 (QStringList{"SPRINT,SPRINT 8X25,8,25,FLY,:40", "MAIN,10X100 ON 1:30,10,100,FREE,1:30",
                              "MAIN,PYRAMID,1,100,FREE,1:30", "MAIN,PYRAMID,1,100,FREE,1:30"}));
        QVERIFY(grid->isVisible());
        // The criteria are emptied whatever the outcome.
        QVERIFY(in<QLineEdit>(search, "txtSEARCH_TIME")->text().isEmpty());
        // Zero is the empty state of the distance box.
        QCOMPARE(in<QSpinBox>(search, "sprSEARCH_DIST")->value(), 0);

        // A search that finds nothing leaves the grid on screen, empty.
        typeInto(search, "txtSEARCH_NAME", "fly");
        click(search, "btnSEARCH");
        // The second message of this test; the successful search in between asked nothing.
        QCOMPARE(f.dialogs.asked.size(), 2);
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->rowCount(), 0);

        // EXIT leaves the set editor as it was.
        const QString shown = in<QComboBox>(sets, "cmbSETNAME")->currentText();
        click(search, "btnEXIT");
        QTRY_VERIFY(!screen("s_search"));
        QCOMPARE(in<QComboBox>(sets, "cmbSETNAME")->currentText(), shown);
    }

    void picksGoBackIntoTheirCaller_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::newRow("set editor") << "set editor";
        QTest::newRow("workout being built") << "building";
        QTest::newRow("workout being edited, a row removed before") << "editing";
        QTest::newRow("workout being edited, the panel closed by its Select") << "editing, panel closed";
        QTest::newRow("workout search") << "workout search";
    }
    void picksGoBackIntoTheirCaller()
    {
        QFETCH(QString, caller);
        ProgramFixture f;
        QVERIFY(f.start());
        if (caller == "set editor") {
            f.menuItem(ui::MainMenu::Names::sets)->trigger();
            QWidget* sets = screen("set_main");
            click(sets, "btnSEARCH");
            QWidget* search = screen("s_search");
            typeInto(search, "txtSEARCH_STROKE", "FL");
            click(search, "btnSEARCH");
            doubleClickRow(in<QTableWidget>(search, "grdSSRCH"), 0);
            QTRY_VERIFY(!screen("s_search"));
            // The set is shown with its category's set list, holding only that category's sets.
            QCOMPARE(in<QComboBox>(sets, "cmbCATEGORY")->currentText(), QString("SPRINT"));
            QCOMPARE(in<QComboBox>(sets, "cmbSETNAME")->count(), 1);
            QCOMPARE(in<QComboBox>(sets, "cmbSETNAME")->currentText(), QString("SPRINT 8X25"));
            QCOMPARE(in<QTreeWidget>(sets, "lstSET")->topLevelItem(0)->text(2).trimmed(), QString("FLY"));
            QVERIFY(in<QPushButton>(sets, "btnEDITSET")->isEnabled());
            return;
        }
        f.menuItem(ui::MainMenu::Names::workouts)->trigger();
        QWidget* work = screen("work_main");
        QVERIFY(work);
        if (caller == "workout search") {
            click(work, "btnSEARCH");
            QWidget* search = screen("w_search");
            QVERIFY(search);
            QCOMPARE(search->windowTitle(), QString("Workout Search"));
            QVERIFY(in<QLabel>(search, "lblINSTRUCTION")->isHidden());
            typeInto(search, "txtS_SET", "KICK 4");
            click(search, "btnSEARCH");
            auto* grid = in<QTableWidget>(search, "grdWSRCH");
            QCOMPARE(cells(grid), QStringList{"WEDNESDAY PYRAMID,KICK 4X100,2100"});
            QVERIFY(in<QLabel>(search, "lblINSTRUCTION")->isVisible());
            doubleClickRow(grid, 0);
            QTRY_VERIFY(!screen("w_search"));
            QCOMPARE(in<QComboBox>(work, "cmbWORKOUT")->currentText(), QString("WEDNESDAY PYRAMID"));
            QCOMPARE(listed(work), (QStringList{"SWIM KICK PULL", "KICK 4X100", "PYRAMID", "EASY 200"}));
            return;
        }
        const bool editing = caller.startsWith("editing");
        const bool panelClosed = caller.endsWith("panel closed");
        if (editing) {
            choose(work, "cmbWORKOUT", "MONDAY AEROBIC");
            click(work, "btnEDITWORK");
            // The first row goes before the set is searched for.
            in<QTreeWidget>(work, "lstWORKOUT")->topLevelItem(0)->setSelected(true);
            f.dialogs.answers.enqueue(Answer::Yes);
            click(work, "btnDELETESET");
            click(work, "btnADDSET");
        } else {
            click(work, "btnNEWWORK");
            typeInto(work, "txtWORKOUT", "FROM A SEARCH", Qt::Key_Return);
            choose(work, "cmbCATEGORY", "WARM UP");
            click(work, "btnSELECT");
        }
        click(work, "btnSEARCHSET");
        QWidget* search = screen("s_search");
        QVERIFY(search);
        QCOMPARE(in<QLabel>(search, "lblINSTRUCTION")->text(),
                 QString("DOUBLE CLICK TO ENTER SET INTO WORKOUT AND RETURN TO WORKOUT SCREEN"));
        // The panel's own Select puts in its first set and closes it; the search stays open.
        if (panelClosed) {
            click(work, "btnSELECT");
            QVERIFY(!in<QWidget>(work, "fraSETS")->isVisible());
            QVERIFY(in<QPushButton>(work, "btnOK")->isVisible());
        }
        typeInto(search, "txtSEARCH_NAME", "8X25");
        click(search, "btnSEARCH");
        doubleClickRow(in<QTableWidget>(search, "grdSSRCH"), 0);
        QTRY_VERIFY(!screen("s_search"));
        QCOMPARE(listed(work).last(), QString("SPRINT 8X25"));
        QVERIFY(in<QLabel>(work, "LBLACCEPT")->isVisible());
        QCOMPARE(in<QComboBox>(work, "cmbCATEGORY")->currentText(), QString("SPRINT"));
        QCOMPARE(in<QComboBox>(work, "cmbSET")->currentText(), QString("SPRINT 8X25"));
        // Editing closes the panel after a set, as its own Select does; building keeps it open.
        QCOMPARE(in<QWidget>(work, "fraSETS")->isVisible(), !editing);
        click(work, "btnOK");
        const QStringList stored =
            panelClosed
                ? QStringList{"CATCH UP 8X50", "10X100 ON 1:30", "EASY 200", "EASY 200", "SPRINT 8X25"}
            : editing ? QStringList{"CATCH UP 8X50", "10X100 ON 1:30", "EASY 200", "SPRINT 8X25"}
                      : QStringList{"EASY 400", "SPRINT 8X25"};
        QCOMPARE(listed(work), stored);
        // What the files hold: the totals of the list, SPRINT 8X25 being 400 yards.
        vornella::store::Table& w = f.program->session().GF("0", "WORKOUT", true);
        w.clearFilter();
        w.setOrder(QString());
        QStringList rows;
        for (w.goTop(); !w.eof(); w.skip())
            if (w.text("NAME").trimmed() == (editing ? "MONDAY AEROBIC" : "FROM A SEARCH"))
                rows << w.text("SET").trimmed() + "," + QString::number(w.number("WORK_DIST"));
        QCOMPARE(rows.size(), stored.size());
        QCOMPARE(rows.last(), QString("SPRINT 8X25,") + (panelClosed ? "2200" : editing ? "2000" : "800"));
    }

    void aWorkoutOfNoSetIsFoundByItsName()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(ui::MainMenu::Names::workouts)->trigger();
        QWidget* work = screen("work_main");
        // ACCEPT with no set stores nothing; the workout stays listed until Exit.
        click(work, "btnNEWWORK");
        typeInto(work, "txtWORKOUT", "EMPTY ONE", Qt::Key_Return);
        click(work, "btnOK");
        QVERIFY(in<QComboBox>(work, "cmbWORKOUT")->findText("EMPTY ONE") >= 0);
        click(work, "btnSEARCH");
        QWidget* search = screen("w_search");
        // Enter in the box searches, as the button does.
        typeInto(search, "txtS_WORK", "EMPTY", Qt::Key_Return);
        auto* grid = in<QTableWidget>(search, "grdWSRCH");
        QVERIFY(grid->isVisible());
        QCOMPARE(cells(grid), QStringList{"EMPTY ONE,,0"});
        QCOMPARE(in<QLineEdit>(search, "txtS_WORK")->text(), QString());
        // The other criteria find no row of it; the workouts with sets are found as before.
        typeInto(search, "txtS_WORK", "DAY", Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 12);
        QVERIFY(cells(grid).filter("EMPTY").isEmpty());
        typeInto(search, "txtS_WORK", "EMPTY", Qt::Key_Enter);
        doubleClickRow(grid, 0);
        QTRY_VERIFY(!screen("w_search"));
        QCOMPARE(in<QComboBox>(work, "cmbWORKOUT")->currentText(), QString("EMPTY ONE"));
        QCOMPARE(listed(work), QStringList());
    }

    // A pick waits for the caller to finish what it is doing: nothing changes there meanwhile.
    void aBusyCallerRefusesThePick()
    {
        // The search is opened while the workout screen is idle, and editing begins only
        // afterwards, so the refusal has to come at the time of the pick.
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(ui::MainMenu::Names::workouts)->trigger();
        QWidget* work = screen("work_main");
        click(work, "btnSEARCH");
        QWidget* search = screen("w_search");
        typeInto(search, "txtS_WORK", "MONDAY");
        click(search, "btnSEARCH");
        click(work, "btnEDITWORK"); // FRIDAY SPEED is now being edited
        doubleClickRow(in<QTableWidget>(search, "grdWSRCH"), 0);
        QCOMPARE(f.dialogs.asked.last().title, library::SearchMessages::callerBusy().title);
        // The search stays open after the refusal, with the screen behind it still on the workout
        // being edited.
        QVERIFY(screen("w_search"));
        QCOMPARE(in<QLineEdit>(work, "txtWORKOUT")->text(), QString("FRIDAY SPEED"));
        // The search goes with the screen that opened it.
        click(work, "btnCANCEL");
        // Editing is cancelled first so that EXIT can close the workout screen.
        click(work, "btnEXIT");
        QTRY_VERIFY(!screen("w_search"));
    }
};

VORNELLA_UI_TEST_MAIN(TestSearchScreens)
#include "tst_searchscreens.moc"
