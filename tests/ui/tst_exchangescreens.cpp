/*
 * Drives the export and import screens through their named controls and checks the messages asked,
 * the archives written and the rows left in the library. A test queues its answers and file names
 * in the scripted dialogs first, then clicks, then compares the list of what was asked. The import
 * tests write an archive from the same library they import into, so its names clash with those
 * already there. The conflict dialog is modal and runs inside the click on Import, so the code
 * that handles it has to be armed on a timer before that click. Installation, session and folder
 * are made anew for each test.
 */
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/LibraryExport.h"
#include "library/SetLibrary.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/exchange/Export.h"
#include "ui/exchange/Import.h"

#include <functional>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <zip.h>

using namespace vornella;
using Answer = core::Dialogs::Answer;
namespace Messages = exchange::ExchangeMessages;

namespace {

// Searches the whole tree below the window by object name and type, so a control of the right name
// but another class counts as missing. A miss ends the whole run through qFatal, which is why
// callers use the result without a check.
template <typename T> T* in(QWidget* window, const char* name)
{
    T* c = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Keeps the wording alone, in the order asked; the default answer is left out and has to be
// compared on its own.
QStringList texts(const QList<core::Dialogs::Message>& asked)
{
    QStringList out;
    for (const auto& m : asked)
        out << m.text;
    return out;
}

// The result follows the order of the rows, not the order of the clicks. Only top-level rows are
// looked at.
QStringList selected(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            out << list->topLevelItem(i)->text(column);
    return out;
}

// The match is exact and the first one wins. The set list carries its names in column 1 and the
// workout list in column 0, so the column has to suit the list. No return follows qFatal because
// it does not come back.
QTreeWidgetItem* row(QTreeWidget* list, const QString& text, int column)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(column) == text)
            return list->topLevelItem(i);
    qFatal("no row %s", qPrintable(text));
}

// Runs what is to be done with the conflict dialog once it is up, from the event loop that its
// exec() runs.
void whenConflictShows(std::function<void(QDialog*)> act)
{
    // The timer has no parent and frees itself once the dialog has been found. It has to be
    // started before the click that opens the dialog, since that click does not return while the
    // dialog is up.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The object name tells the conflict dialog from any other modal window, and the
        // visibility check holds act back until the dialog is really shown.
        if (dialog && dialog->objectName() == QLatin1String("imp_err") && dialog->isVisible()) {
            // Stopped before act runs, so that act runs once per call even though it may turn the
            // event loop itself while waiting for the window.
            poll->stop();
            // Deleted later and not at once, because the timer is still in the middle of sending
            // this very signal.
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(20);
}

} // namespace

// The export and import screens driven by their controls, offscreen, over a sample installation.
class TestExchangeScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared between the folder and the session, so that destruction runs session, installation,
    // folder, the same order cleanup() follows by hand.
    std::unique_ptr<core::Installation> m_installation;
    std::unique_ptr<store::Session> m_session;
    // Lives through all the tests, unlike the three above, so init() has to empty its queues and
    // its record.
    core::ScriptedDialogs m_dialogs;

    // An export of the sample set MAIN / PYRAMID; empty when it could not be written.
    QString pyramidArchive()
    {
        const QString archive = m_dir->filePath("pyramid.zwk");
        exchange::LibraryExport exporter(*m_session);
        // The first list takes sets as category and name, the second takes workouts by name; here
        // one set and no workout.
        exporter.buildScratch({{{"MAIN", "PYRAMID"}}, {}});
        return exporter.writeArchive(archive).ok ? archive : QString();
    }

    // The import screen shown, set to add the archive to the library, its question to be answered Yes.
    ui::Import* importAdding(const QString& archive)
    {
        // Gives null when the window never shows, and the caller checks for it: QVERIFY returns
        // without a value and so cannot be used in a function that returns a pointer.
        auto* screen = new ui::Import(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen))
            return nullptr;
        // The click is needed because the screen starts on Overwrite Existing.
        in<QRadioButton>(screen, "optADD")->click();
        in<QLineEdit>(screen, "txtIMFILE")->setText(archive);
        // Queued before Import is clicked, as the question is asked and answered within that
        // click.
        m_dialogs.answers.enqueue(Answer::Yes);
        return screen;
    }

private slots:
    void init()
    {
        // Runs before each test and each data row, so no import can leave sets behind for the next
        // one. The installation is ensured before the session is opened on its folders.
        m_dir = std::make_unique<QTemporaryDir>();
        m_installation = std::make_unique<core::Installation>(m_dir->path());
        m_installation->ensure();
        m_session = std::make_unique<store::Session>(m_installation->mainDir(), m_installation->dataDir());
        // What an earlier test asked, or left unanswered in the queues, would otherwise show up in
        // this one.
        m_dialogs.asked.clear();
        m_dialogs.answers.clear();
        m_dialogs.files.clear();
    }
    void cleanup()
    {
        // The session goes first, as it works on files in the folder that is removed last.
        m_session.reset();
        m_installation.reset();
        m_dir.reset();
    }

    // A workout chosen selects its sets; the export asks for a file, then writes the archive.
    void exportAWorkoutWithItsSets()
    {
        auto* screen = new ui::Export(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // The test later compares QApplication::focusWidget(), which gives a widget only while one
        // of the application's windows is active, so activation is asked for and waited for.
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->windowTitle(), QString("EXPORT"));
        auto* sets = in<QTreeWidget>(screen, "lstSETS");
        auto* workouts = in<QTreeWidget>(screen, "lstWORKOUTS");
        QCOMPARE(workouts->headerItem()->text(1), QString("Distance"));
        // Distances are padded on the left to ten characters: six spaces and 1600. The figure is
        // the sum of the workout's four sets, 400 + 600 + 400 + 200.
        QCOMPARE(row(workouts, "FRIDAY SPEED", 0)->text(1), QString("      1600"));

        // Two clicks must end with no set selected, so the sets found selected after the next step
        // can only have come from the workout.
        in<QPushButton>(screen, "cmdSSELECT")->click();
        in<QPushButton>(screen, "cmdSSELECT")->click();
        QCOMPARE(selected(sets, 1), QStringList());
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(workouts->viewport(), Qt::LeftButton, {},
                          workouts->visualItemRect(row(workouts, "FRIDAY SPEED", 0)).center());
        QStringList chosen = selected(sets, 1);
        // Sorted because selected() gives row order, while the names expected below are in
        // alphabetical order.
        chosen.sort();
        QCOMPARE(chosen, (QStringList{"3 ROUNDS 4X50", "EASY 200", "EASY 400", "SPRINT 8X25"}));
        QCOMPARE(in<QPushButton>(screen, "cmdWSELECT")->text(), QString("Unselect All"));

        // The right-click shows the set under the mouse, hidden again when the mouse leaves.
        const QRect easy = sets->visualItemRect(row(sets, "EASY 200", 1));
        // The event is built by hand and sent alone, with no mouse press before it; the next test
        // covers the press as well.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, easy.center(),
                               sets->viewport()->mapToGlobal(easy.center()));
        QApplication::sendEvent(sets->viewport(), &menu);
        auto* display = in<QListWidget>(screen, "lstDISPLAY");
        QVERIFY(display->isVisible());
        // The repeat count comes first, then the indented swims, then the total: once 1 x 200
        // makes 200. Only the start of the total line is compared, which leaves the rest of it
        // open.
        QCOMPARE(display->item(0)->text(), QString("1 X"));
        QCOMPARE(display->item(1)->text(), QString("   1 x 200 BACK @ 4:00"));
        QVERIFY(display->item(2)->text().startsWith("Total: 200"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(display, &leave);
        QVERIFY(!display->isVisible());

        // Sets are chosen but no file is named, so the export stops at the message and moves the
        // focus to Browse.
        in<QPushButton>(screen, "cmdEXPORT")->click();
        QCOMPARE(texts(m_dialogs.asked), QStringList{Messages::selectExportFile().text});
        QCOMPARE(QApplication::focusWidget(), in<QPushButton>(screen, "cmdBROWSE"));

        // Given without an extension on purpose: Browse has to turn friday into friday.zwk in the
        // box.
        const QString archive = m_dir->filePath("friday");
        m_dialogs.files.enqueue(archive);
        in<QPushButton>(screen, "cmdBROWSE")->click();
        QCOMPARE(in<QLineEdit>(screen, "txtEXFILE")->text(), archive + ".zwk");
        // Emptied so that the comparison below holds just the three messages of this second click,
        // without the earlier one about the file.
        m_dialogs.asked.clear();
        m_dialogs.answers.enqueue(Answer::Yes);
        in<QPushButton>(screen, "cmdEXPORT")->click();
        QCOMPARE(texts(m_dialogs.asked),
                 (QStringList{Messages::exportTo(archive + ".zwk").text,
                              Messages::zipped(archive + ".zwk").text, Messages::exportSuccessful().text}));
        int error = 0;
        // Opened read-only and later discarded, so looking at the entry count cannot change the
        // archive.
        zip_t* z = zip_open(QFile::encodeName(archive + ".zwk").constData(), ZIP_RDONLY, &error);
        QVERIFY(z);
        QCOMPARE(zip_get_num_entries(z, 0), zip_int64_t(2));
        zip_discard(z);

        // Unselect All clears the workouts and the sets they brought.
        in<QPushButton>(screen, "cmdWSELECT")->click();
        QCOMPARE(selected(sets, 1), QStringList());
        QCOMPARE(selected(workouts, 0), QStringList());
        screen->close();
    }

    // A right-click shows a row's contents and leaves the coach's choice as it was, in both lists.
    void aRightClickLeavesTheSelectionAlone()
    {
        auto* screen = new ui::Export(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        auto* sets = in<QTreeWidget>(screen, "lstSETS");
        auto* workouts = in<QTreeWidget>(screen, "lstWORKOUTS");
        auto* display = in<QListWidget>(screen, "lstDISPLAY");
        QTest::mouseClick(sets->viewport(), Qt::LeftButton, {},
                          sets->visualItemRect(row(sets, "PYRAMID", 1)).center());
        // Control adds to the selection; a plain second click would replace PYRAMID with this row
        // and leave one set chosen.
        QTest::mouseClick(sets->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          sets->visualItemRect(row(sets, "KICK 4X100", 1)).center());
        // The reference for both right-clicks below. The size check proves that both clicks landed
        // before anything is compared with it.
        const QStringList chosen = selected(sets, 1);
        QCOMPARE(chosen.size(), 2);

        // Through the window, as the desktop delivers it: the press, then the context menu.
        auto rightClick = [&](QTreeWidget* list, QTreeWidgetItem* item) {
            const QPoint at = list->viewport()->mapTo(screen, list->visualItemRect(item).center());
            // Qt makes the context menu event from a press that arrives at the window; a click
            // sent straight to the viewport would bring no menu event. The point is therefore
            // mapped from the viewport to the screen.
            QTest::mouseClick(screen->windowHandle(), Qt::RightButton, {}, at);
        };
        rightClick(sets, row(sets, "EASY 200", 1));
        QVERIFY(display->isVisible());
        QCOMPARE(display->item(1)->text(), QString("   1 x 200 BACK @ 4:00"));
        QCOMPARE(selected(sets, 1), chosen);
        // Hidden by hand, so that finding it visible again proves the workout's own right-click
        // showed it.
        display->hide();

        rightClick(workouts, row(workouts, "FRIDAY SPEED", 0));
        QVERIFY(display->isVisible());
        // The right-click must neither select the workout nor bring its sets into the choice, as a
        // left click does.
        QCOMPARE(selected(workouts, 0), QStringList());
        QCOMPARE(selected(sets, 1), chosen);
        screen->close();
    }

    // Nothing chosen and No to "export all": nothing is built or written.
    void exportAllDeclined()
    {
        auto* screen = new ui::Export(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        const QString archive = m_dir->filePath("all.zwk");
        // A file is named beforehand, so the question about exporting everything is the one
        // message expected.
        in<QLineEdit>(screen, "txtEXFILE")->setText(archive);
        m_dialogs.answers.enqueue(Answer::No);
        in<QPushButton>(screen, "cmdEXPORT")->click();
        QCOMPARE(texts(m_dialogs.asked), QStringList{Messages::exportAll().text});
        QVERIFY(!QFile::exists(archive));
        screen->close();
    }

    // Add To Existing with a set whose name the library holds: the conflict dialog shows both sides,
    // and each of its ways out does what it says.
    void importWithAConflict_data()
    {
        // The names after are written as name:rows. PYRAMID has 5 rows, so renaming gives two
        // names of 5, replacing gives one of 5, and closing the dialog lets the import in under
        // the same name, 10 rows in all. Cancelling also leaves 5, so there the last message tells
        // it from replacing.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("namesAfter");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("rename") << "rename" << QStringList{"PYRAMID:5", "PYRAMID 2:5"}
                                << Messages::importComplete().text;
        QTest::newRow("replace") << "replace" << QStringList{"PYRAMID:5"} << Messages::importComplete().text;
        QTest::newRow("closed") << "close" << QStringList{"PYRAMID:10"} << Messages::importComplete().text;
        QTest::newRow("cancelled") << "cancel" << QStringList{"PYRAMID:5"}
                                   << Messages::importCancelled().text;
    }
    void importWithAConflict()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, namesAfter);
        QFETCH(QString, lastMessage);
        const QString archive = pyramidArchive();
        QVERIFY(!archive.isEmpty());
        auto* screen = new ui::Import(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(screen->windowTitle(), QString("Import"));
        QVERIFY(in<QRadioButton>(screen, "optOVERWRITE")->isChecked());
        in<QRadioButton>(screen, "optADD")->click();
        in<QLineEdit>(screen, "txtIMFILE")->setText(archive);
        m_dialogs.answers.enqueue(Answer::Yes);

        // Set inside the dialog's code and checked after the click; without it an import that met
        // no conflict would skip every check made there.
        bool seen = false;
        bool enterWentToOk = false;
        // Captures the locals by reference, which holds because it runs while the click on Import
        // further down is still in progress. A failing check leaves only this lambda.
        const auto act = [&](QDialog* dialog) {
            seen = true;
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QCOMPARE(dialog->windowTitle(), QString("IMPORT ERROR - DUPLICATE SET NAMES"));
            auto* library = in<QTreeWidget>(dialog, "lstLIBRARY");
            auto* import = in<QTreeWidget>(dialog, "lstIMPORT");
            QCOMPARE(library->headerItem()->text(0), QString("CNT/REP"));
            // Both sides show the same 5 rows and the same time, because the archive was written
            // from this very library.
            QCOMPARE(library->topLevelItemCount(), 5);
            QCOMPARE(import->topLevelItemCount(), 5);
            QVERIFY(!library->topLevelItem(0)->icon(0).isNull());
            QCOMPARE(in<QLineEdit>(dialog, "txtLTIME")->text(), in<QLineEdit>(dialog, "txtITIME")->text());
            QCOMPARE(in<QLabel>(dialog, "lblNAME")->text(), QString("Set Name:"));
            auto* name = in<QLineEdit>(dialog, "txtNAME");
            auto* ok = in<QPushButton>(dialog, "cmdOK");
            QCOMPARE(name->text(), QString("PYRAMID"));
            QVERIFY(name->isReadOnly());
            QVERIFY(ok->isHidden());
            if (way == "replace") {
                in<QPushButton>(dialog, "cmdREPLACE")->click();
            } else if (way == "cancel") {
                in<QPushButton>(dialog, "cmdCANCEL")->click();
            } else if (way == "close") {
                // Stands for closing the window without choosing a button; the import goes on and
                // the set comes in beside the library's.
                dialog->reject();
            } else {
                in<QPushButton>(dialog, "cmdRENAME")->click();
                QVERIFY(!ok->isHidden());
                QVERIFY(!name->isReadOnly());
                // A name the library holds is refused and the dialog stays; Enter goes to OK.
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, "EASY 200");
                QTest::keyClick(name, Qt::Key_Return);
                // Enter moves the focus to OK but does not press it, so the click follows on its
                // own. The flag is compared after the import, where it must be true for rename and
                // false for the other ways.
                enterWentToOk = ok->hasFocus();
                ok->click();
                QVERIFY(dialog->isVisible());
                QCOMPARE(m_dialogs.asked.last().text, Messages::duplicateName().text);
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, "PYRAMID 2");
                ok->click();
            }
        };
        // A check that fails returns early: the dialog is ended all the same, never left open.
        whenConflictShows([&](QDialog* dialog) {
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        // Returns only when the import is over. The dialog's event loop runs inside this call, and
        // that is where the timer fires.
        in<QPushButton>(screen, "cmdIMPORT")->click();
        QVERIFY(seen);
        QCOMPARE(enterWentToOk, way == "rename");
        QCOMPARE(m_dialogs.asked.first().text, Messages::importFrom(archive).text);
        QCOMPARE(m_dialogs.asked.last().text, lastMessage);
        // "The data has been imported!" comes after the last conflict dialog, when it has been.
        const QStringList said = texts(m_dialogs.asked);
        if (lastMessage == Messages::importComplete().text)
            QCOMPARE(said.mid(said.size() - 2), (QStringList{Messages::unzipped().text, lastMessage}));
        else
            QVERIFY(!said.contains(Messages::unzipped().text));
        // The rows each PYRAMID set name holds.
        QMap<QString, int> rows;
        store::Table& set = m_session->GF("0", "SET", true);
        // Counts rows by trimmed name, so padding in the field cannot split one set into two
        // entries.
        for (qint64 r : set.visibleRecords())
            if (set.value(r, 1).toString().startsWith("PYRAMID"))
                ++rows[set.value(r, 1).toString().trimmed()];
        QStringList perSet;
        // QMap walks its keys in order, so PYRAMID comes before PYRAMID 2, as the expected lists
        // have it.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            perSet << QString("%1:%2").arg(it.key()).arg(it.value());
        QCOMPARE(perSet, namesAfter);
        screen->close();
    }

    // The library holds the name in another category: that set is shown, with both categories, and
    // is the one Replace takes; a name typed into the box before Rename is the one the import gets.
    void aClashWithASetOfAnotherCategory_data()
    {
        // The sets after are written as category|name. With Replace the library's set in DRILL
        // gives way and the imported one stands in MAIN.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("setsAfter");
        QTest::newRow("typed, then Rename") << "type" << QStringList{"DRILL|PYRAMID", "MAIN|PYRAMID 3"};
        QTest::newRow("replace") << "replace" << QStringList{"MAIN|PYRAMID"};
    }
    void aClashWithASetOfAnotherCategory()
    {
        QFETCH(QString, way);
        QFETCH(QStringList, setsAfter);
        const QString archive = pyramidArchive();
        QVERIFY(!archive.isEmpty());
        // Done after the archive is written: the archive still says MAIN while the library now
        // says DRILL, and that difference is what the test needs.
        library::SetLibrary(*m_session).changeCategory("MAIN", "DRILL", "PYRAMID", false);
        ui::Import* screen = importAdding(archive);
        QVERIFY(screen);
        // Gathers what the dialog showed, in order. As the expected list is never empty, comparing
        // it also proves that the dialog came up.
        QStringList seen;
        whenConflictShows([&](QDialog* dialog) {
            QApplication::setActiveWindow(dialog);
            seen << QString::number(in<QTreeWidget>(dialog, "lstLIBRARY")->topLevelItemCount())
                 << in<QLabel>(dialog, "lblLCATEGORY")->text() << in<QLabel>(dialog, "lblICATEGORY")->text();
            if (way == "replace") {
                in<QPushButton>(dialog, "cmdREPLACE")->click();
                return;
            }
            auto* name = in<QLineEdit>(dialog, "txtNAME");
            name->setFocus();
            // Puts the cursor behind PYRAMID, so the typing adds to the name and gives PYRAMID 3.
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClicks(name, " 3");
            seen << name->text();
            in<QPushButton>(dialog, "cmdRENAME")->click();
            // Noted a second time, because Rename must keep the typed name and not put the old one
            // back.
            seen << name->text();
            in<QPushButton>(dialog, "cmdOK")->click();
            // If OK was refused the dialog is still up, and the click on Import would not return
            // until it is ended.
            if (dialog->isVisible())
                dialog->reject();
        });
        in<QPushButton>(screen, "cmdIMPORT")->click();
        QStringList expected{"5", "CATEGORY: DRILL", "CATEGORY: MAIN"};
        if (way == "type")
            expected << "PYRAMID 3"
                     << "PYRAMID 3";
        QCOMPARE(seen, expected);
        QCOMPARE(m_dialogs.asked.last().text, Messages::importComplete().text);
        QStringList pyramids;
        for (const QString& category : library::SetLibrary(*m_session).categories())
            for (const QString& set : library::SetLibrary(*m_session).setNames(category))
                if (set.startsWith("PYRAMID"))
                    pyramids << category + "|" + set;
        QCOMPARE(pyramids, setsAfter);
        screen->close();
    }

    // A workout's clash shows the sets of both sides; its dialog is told from a set's by its caption
    // and its name label, without the repeats.
    void importWithAWorkoutConflict()
    {
        const QString archive = m_dir->filePath("friday.zwk");
        {
            exchange::LibraryExport exporter(*m_session);
            exporter.buildScratch({{}, {"FRIDAY SPEED"}});
            QVERIFY(exporter.writeArchive(archive).ok);
        }
        ui::Import* screen = importAdding(archive);
        QVERIFY(screen);
        QStringList captions;
        QStringList workoutSide;
        bool repsHidden = false;
        QString nameLabel;
        // Each set's dialog is closed (the set comes in beside the library's); the workout's is cancelled.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("imp_err") || !dialog->isVisible())
                return;
            captions << dialog->windowTitle();
            // The caption decides the way out: a set's dialog is closed so that the import goes
            // on, and the workout's is cancelled once its contents are noted.
            if (dialog->windowTitle().contains("WORKOUT")) {
                auto* library = in<QTreeWidget>(dialog, "lstLIBRARY");
                for (int i = 0; i < library->topLevelItemCount(); ++i)
                    workoutSide << library->topLevelItem(i)->text(0) + "|" +
                                       library->topLevelItem(i)->text(1);
                repsHidden = in<QLineEdit>(dialog, "txtLREPS")->isHidden();
                nameLabel = in<QLabel>(dialog, "lblNAME")->text();
                in<QPushButton>(dialog, "cmdCANCEL")->click();
            } else {
                dialog->reject();
            }
        });
        poll.start(20);
        in<QPushButton>(screen, "cmdIMPORT")->click();
        poll.stop();
        // Four dialogs for the workout's sets and one for the workout itself, which comes last.
        QCOMPARE(captions.size(), 5);
        QCOMPARE(captions.last(), QString(" IMPORT ERROR - DUPLICATE WORKOUT NAMES"));
        // The sets stand in an order of their own, not sorted by name, each with its distance
        // padded to ten characters. They add up to the 1600 shown for FRIDAY SPEED on the export
        // screen.
        QCOMPARE(workoutSide, (QStringList{"EASY 400|       400", "3 ROUNDS 4X50|       600",
                                           "SPRINT 8X25|       400", "EASY 200|       200"}));
        QVERIFY(repsHidden);
        QCOMPARE(nameLabel, QString("WORKOUT"));
        // The cancel at the workout undid the sets taken before it as well.
        QCOMPARE(m_dialogs.asked.last().text, Messages::importCancelled().text);
        // The same 18 rows as in an untouched library. The four sets let in before the cancel
        // would have raised the count.
        QCOMPARE(m_session->GF("0", "SET", true).visibleRecords().size(), size_t(18));
        screen->close();
    }

    // No to the archive question changes nothing, in the library or in TEMP.
    void importDeclined()
    {
        const QString archive = m_dir->filePath("all.zwk");
        {
            exchange::LibraryExport exporter(*m_session);
            exporter.buildScratch(exporter.everything());
            QVERIFY(exporter.writeArchive(archive).ok);
        }
        // Listed after the export and before the import, so anything the export may have left in
        // TEMP is in both lists and only the import could make them differ.
        const QStringList temp =
            QDir(m_installation->folder("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        auto* screen = new ui::Import(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        in<QLineEdit>(screen, "txtIMFILE")->setText(archive);
        m_dialogs.answers.enqueue(Answer::No);
        in<QPushButton>(screen, "cmdIMPORT")->click();
        // Overwrite Existing, the default, says what it replaces, and No is its default answer.
        QCOMPARE(texts(m_dialogs.asked),
                 QStringList{Messages::importFrom(archive).text +
                             "\n\nTHIS REPLACES THE 9 SETS AND 3 WORKOUTS OF THE LIBRARY"});
        // The list of texts does not carry the default answer, so it is checked on the message
        // itself.
        QCOMPARE(m_dialogs.asked.first().defaultAnswer, Answer::No);
        QCOMPARE(QDir(m_installation->folder("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 temp);
        QCOMPARE(m_session->GF("0", "SET", true).visibleRecords().size(), size_t(18));
        screen->close();
    }

    // A first-version SET table, Overwrite Existing: asked, naming the sets it replaces; No keeps them.
    void aFirstVersionOverwriteAsksToo()
    {
        const QString file = m_dir->filePath("old/SET.DBF");
        // QFile::copy does not create folders, so the target folder has to exist first.
        QDir().mkpath(m_dir->filePath("old"));
        // The library's own SET table serves as the file to import, so no separate sample is
        // needed.
        QVERIFY(QFile::copy(m_installation->dataDir() + "SET.DBF", file));
        auto* screen = new ui::Import(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        in<QCheckBox>(screen, "chkV1")->setChecked(true);
        in<QLineEdit>(screen, "txtIMFILE")->setText(file);
        m_dialogs.answers.enqueue(Answer::No);
        in<QPushButton>(screen, "cmdIMPORT")->click();
        // The question names sets alone, unlike the one for an archive, which counts the workouts
        // too.
        QCOMPARE(texts(m_dialogs.asked), QStringList{Messages::importFrom(file).text +
                                                     "\n\nTHIS REPLACES THE 9 SETS OF THE LIBRARY"});
        QCOMPARE(m_session->GF("0", "SET", true).visibleRecords().size(), size_t(18));
        screen->close();
    }

    // No file chosen: the message, and the focus on Browse.
    void importWithoutAFile()
    {
        auto* screen = new ui::Import(*m_session, m_dialogs, m_installation->mainDir());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        // As in the export test, the focus can be compared only while the window is active.
        QApplication::setActiveWindow(screen);
        QVERIFY(QTest::qWaitForWindowActive(screen));
        in<QPushButton>(screen, "cmdIMPORT")->click();
        QCOMPARE(texts(m_dialogs.asked), QStringList{Messages::selectImportFile().text});
        QCOMPARE(QApplication::focusWidget(), in<QPushButton>(screen, "cmdBROWSE"));
        screen->close();
    }
};

// Makes the QApplication that widgets need and runs the private slots as tests, with init() and
// cleanup() around each one and each data row. The slots ending in _data only supply rows. The moc
// file is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestExchangeScreens)
#include "tst_exchangescreens.moc"
