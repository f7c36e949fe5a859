/*
 * Checks the main menu in two ways: through a whole program started by ProgramFixture, and through
 * a ui::MainMenu built alone over a bare menu bar and a settings object. Items are looked up by
 * their Names constants and triggered, and the effect is then read back from the program's
 * settings, session, windows and recorded dialogs. Each test builds its own fixture or menu, so no
 * test depends on another. Start records and the INI file have to be written before start(), and
 * dialog answers queued before the action that asks.
 */
#include "core/ProgramOptions.h"
#include "ProgramFixture.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/utilities/SystemScreen.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

using namespace vornella;
using Names = ui::MainMenu::Names;

namespace {

// Receives URLs in place of the desktop's browser. QDesktopServices calls its handler as a slot by
// name, so this must be a QObject and open() must stay a slot taking one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Separators become "-", so a comparison also fixes where the groups divide. The "&" marks stay in
// the texts because the access keys are tested too.
QStringList texts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

} // namespace

// The main menu MAIN of a started program.
class TestMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void theBarHasFivePadsWithTheirKeys()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QStringList pads;
        for (const QAction* a : f.program->mainWindow()->menuBar()->actions())
            pads << a->text();
        QCOMPARE(pads,
                 (QStringList{"&Library", "&Download Options", "&Message Board", "&Utilities", "&Help"}));
        QVERIFY(f.menuItem(Names::messageBoard)->menu() == nullptr); // acts directly
    }

    // Qt Test runs the test of the same name once per row. The "pad" column is the object name of
    // the QMenu, not its visible text.
    void everyDropDownHoldsItsItemsInOrder_data()
    {
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Library")
            << Names::library
            << QStringList{
                   "&Sets",   "&Workouts", "-",    "&Library Functions", "&Training Log", "-", "&Export",
                   "&Import", "-",         "E&xit"};
        QTest::newRow("Download Options")
            << Names::downloadOptions
            << QStringList{"&Test Scoreboard", "&EZ Workout", "&Setup Scoreboard",
                           "&Run Scoreboard",  "-",           "&Download to Pendant",
                           "&Print Download"};
        QTest::newRow("Utilities") << Names::utilities
                                   << QStringList{"&Time of Day Clock", "&Backup", "Re-&Index Files",
                                                  "U&pdate", "&System Settings"};
        QTest::newRow("Backup") << Names::backupMenu << QStringList{"&Backup", "&Restore"};
        QTest::newRow("Help") << Names::help
                              << QStringList{"&Help", "-", "&ZOR on the web", "-", "&About..."};
    }
    void everyDropDownHoldsItsItemsInOrder()
    {
        QFETCH(QString, pad);
        QFETCH(QStringList, items);
        ProgramFixture f;
        QVERIFY(f.start());
        // findChild searches recursively, which is how the "Backup" row finds a menu that is
        // itself opened from an item of Utilities.
        QMenu* menu = f.program->mainWindow()->menuBar()->findChild<QMenu*>(pad);
        QVERIFY(menu);
        QCOMPARE(texts(menu), items);
        // Access keys within a drop-down are distinct.
        QSet<QChar> keys;
        for (const QString& t : items)
            if (t != "-")
                keys.insert(t.at(t.indexOf('&') + 1).toUpper());
        QCOMPARE(keys.size(), items.size() - items.count("-"));
    }

    void messageBoardFollowsTheBoardTypeAfterExit()
    {
        ProgramFixture f;
        // Must come before start(), so that the program comes up with a DAK board and the pad
        // begins disabled.
        f.setRecord({{"SCOREBDMFG", "DAK"}});
        QVERIFY(f.start());
        // A stand-in for the message board screen: the pad's rule is the board type.
        f.program->menu()->connect(Names::messageBoard, [] {});
        QAction* pad = f.menuItem(Names::messageBoard);
        QVERIFY(!pad->isEnabled());

        f.menuItem(Names::systemSettings)->trigger();
        ui::SystemScreen* screen = f.program->systemScreen();
        QVERIFY(screen && screen->isVisible());
        auto* list = screen->findChild<QComboBox*>("LSTSBMFG");
        QApplication::setActiveWindow(screen);
        list->setFocus();
        list->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it itself.
        emit list->activated(0); // "ZOR"
        screen->findChild<QPushButton*>("CMDEXIT")->setFocus();
        // Forces the rule to be evaluated now. The pad staying disabled then shows that the rule
        // looks at the settings and not at the record just changed.
        f.program->menu()->refresh();
        // The record changed, the settings not yet: the pad waits for Exit.
        QCOMPARE(f.recordValue("SCOREBDMFG").toString(), QString("ZOR"));
        QCOMPARE(f.program->settings().sys_sbmfg, QString("DAK"));
        QVERIFY(!pad->isEnabled());
        QTest::mouseClick(screen->findChild<QPushButton*>("CMDEXIT"), Qt::LeftButton);
        QVERIFY(pad->isEnabled());
        // Both outcomes are accepted: the screen object may be gone after Exit, or only hidden.
        QVERIFY(f.program->systemScreen() == nullptr || !f.program->systemScreen()->isVisible());

        // And back: a board without the message board disables it again.
        f.menuItem(Names::systemSettings)->trigger();
        // Fetched again, with its list, because the pointers from the first visit may no longer be
        // valid.
        screen = f.program->systemScreen();
        list = screen->findChild<QComboBox*>("LSTSBMFG");
        list->setCurrentIndex(4);
        emit list->activated(4); // "NONE"
        QTest::mouseClick(screen->findChild<QPushButton*>("CMDEXIT"), Qt::LeftButton);
        QVERIFY(!pad->isEnabled());
        // The list entry "NONE" arrives in the settings as the three letters "NON".
        QCOMPARE(f.program->settings().sys_sbmfg, QString("NON"));
    }

    void theRuleIsReadEachTimeTheMenuIsShown()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* pad = f.menuItem(Names::messageBoard);
        QVERIFY(pad->isEnabled()); // the message board on a new installation's ZOR board
        // Changed directly and without refresh(), so only showing a menu can bring the pad up to
        // date.
        f.program->settings().sys_sbmfg = "KYR";
        QMenu* library = f.program->mainWindow()->menuBar()->findChild<QMenu*>(Names::library);
        // Emitting the signal stands for opening the drop-down. Library is used because the
        // message board pad has no drop-down of its own, yet its state must follow.
        emit library->aboutToShow();
        QVERIFY(!pad->isEnabled());
    }

    void downloadToPendantAndPrintDownloadAreNeverSelectable()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        for (const char* name : {Names::downloadToPendant, Names::printDownload}) {
            QAction* item = f.menuItem(name);
            QVERIFY(item->isVisible());
            QVERIFY(!item->isEnabled());
            // For other items connect() is what enables them; these two must stay disabled even
            // with a handler. QFAIL returns only from the lambda, but it still marks the test as
            // failed.
            f.program->menu()->connect(name, [] { QFAIL("a disabled item ran"); });
            item->trigger();
            QVERIFY(!item->isEnabled());
        }
    }

    void itemsWithoutTheirScreenWaitForIt()
    {
        core::SysSettings settings;
        settings.sys_sbmfg = "ZOR";
        // The bar and the settings are declared before the menu, so they are destroyed after it.
        QMenuBar bar;
        ui::MainMenu menu(&bar, settings);
        // Pads count as actions and separators do not: 5 pads, 7 Library items, 6 Download
        // Options, 5 Utilities, 2 Backup and 3 Help make 28.
        QCOMPARE(menu.actions().size(), 28);
        for (QAction* action : menu.actions())
            if (action->menu() == nullptr)
                QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        QAction* sets = menu.action(Names::sets);
        int opened = 0;
        menu.connect(Names::sets, [&] { ++opened; });
        QVERIFY(sets->isEnabled());
        sets->trigger();
        QCOMPARE(opened, 1);
        // The message board pad waits for its screen even on a ZOR board: chosen, nothing happens.
        QSignalSpy unavailable(&menu, &ui::MainMenu::unavailable);
        // Qt ignores trigger() on a disabled action, so the menu has no choice to report as
        // unavailable.
        menu.action(Names::messageBoard)->trigger();
        QCOMPARE(unavailable.count(), 0);
        menu.connect(Names::messageBoard, [] {});
        // Now both conditions hold, a connected handler and a ZOR board.
        QVERIFY(menu.action(Names::messageBoard)->isEnabled());
        menu.remove();
        QVERIFY(bar.actions().isEmpty());
    }

    void thePadsAnswerTheirAltKeys()
    {
        core::SysSettings settings;
        settings.sys_sbmfg = "ZOR";
        QMainWindow window;
        ui::MainMenu menu(window.menuBar(), settings);
        int messageBoard = 0;
        menu.connect(Names::messageBoard, [&] { ++messageBoard; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Alt keys reach the menu bar only in the active window, so the test waits for activation
        // before sending any.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        QTRY_COMPARE(messageBoard, 1);
        QMenu* library = window.menuBar()->findChild<QMenu*>(Names::library);
        QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(library->isVisible());
        // Closes the popup before the window and the menu are destroyed.
        library->hide();
    }

    void theProgramConnectsItsOwnItems()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        // None of these is connected by the test. Since an item without a handler is disabled,
        // being enabled shows that the program connected it.
        for (const char* name : {Names::exit, Names::systemSettings, Names::reIndexFiles, Names::helpItem,
                                 Names::onTheWeb, Names::about})
            QVERIFY2(f.menuItem(name)->isEnabled(), name);
    }

    void reIndexFilesKeepsTheTablesItNeeds()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(Names::reIndexFiles)->trigger();
        store::Session& session = f.program->session();
        QCOMPARE(session.inArea(1)->alias(), QString("WORKOUT"));
        QCOMPARE(session.inArea(2)->alias(), QString("SET"));
        // Areas 1, 2 and 3 are open after a start; re-indexing leaves the first two with their
        // tables and area 3 empty.
        QCOMPARE(session.inArea(3), nullptr);
        QVERIFY(!f.program->notices()->isVisible());
        QVERIFY(f.ends.isEmpty());
    }

    void libraryExitEndsWithoutAQuestion()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(Names::exit)->trigger();
        QVERIFY(f.program->ended());
        QVERIFY(f.dialogs.asked.isEmpty());
        // The program has already ended here, so exec() must return at once with 0 instead of
        // waiting for events.
        QCOMPARE(f.program->exec(), 0);
        QVERIFY(f.program->session().openAreas().isEmpty());
        QVERIFY(f.program->mainWindow()->menuBar()->actions().isEmpty());
        // The window closes without asking once the program has ended.
        QVERIFY(f.program->mainWindow()->close());
        QVERIFY(f.dialogs.asked.isEmpty());
    }

    void theProgramEndsWithItsScreensStillOpen()
    {
        // Library › Exit while the library and scoreboard screens are open: the screens are
        // destroyed while the tables, the board and the settings they use still exist.
        ProgramFixture f;
        QVERIFY(f.start());
        for (const char* item : {Names::sets, Names::workouts, Names::setupScoreboard, Names::systemSettings})
            f.menuItem(item)->trigger();
        f.menuItem(Names::exit)->trigger();
        QCOMPARE(f.program->exec(), 0);
        // Destroys the program while the fixture lives on, so that f.ends can still be read
        // afterwards.
        f.program.reset();
        QVERIFY(f.ends.isEmpty());
    }

    void closingTheMainWindowAsksFirst()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        ui::MainWindow* window = f.program->mainWindow();
        // Kept to compare addresses later: after No, area 2 must hold the very same table object,
        // not one opened anew.
        store::Table* set = f.program->session().inArea(2);
        // Queued first because the question is asked, and answered, inside close().
        f.dialogs.answers.enqueue(core::Dialogs::Answer::No);
        QVERIFY(!window->close());
        QCOMPARE(f.dialogs.asked.size(), 1);
        // A copy, so it does not depend on the list, which grows when the second close asks again.
        const core::Dialogs::Message asked = f.dialogs.asked.at(0);
        QCOMPARE(asked.text, QString("Do you really want to exit VORNELLA?"));
        QCOMPARE(asked.title, QString("Exiting VORNELLA"));
        QCOMPARE(asked.icon, core::Dialogs::Icon::Question);
        QCOMPARE(asked.buttons, core::Dialogs::Buttons::YesNo);
        QCOMPARE(asked.defaultAnswer, core::Dialogs::Answer::No);
        // No: everything as it was.
        QVERIFY(window->isVisible());
        QVERIFY(!f.program->ended());
        QCOMPARE(f.program->session().inArea(2), set);
        QCOMPARE(f.program->session().openAreas(), (QList<int>{1, 2, 3}));
        QVERIFY(f.menuItem(Names::exit));

        f.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        QVERIFY(window->close());
        QVERIFY(f.program->ended());
        QCOMPARE(f.program->exec(), 0);
        QVERIFY(f.program->session().openAreas().isEmpty());
    }

    void helpAndAbout()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(Names::helpItem)->trigger();
        ui::HelpWindow* help = f.program->help();
        QVERIFY(help->isVisible());
        QCOMPARE(help->currentPage(), ui::HelpWindow::pageOf(ui::HelpWindow::Contents));

        // F1 on the settings screen opens its own page.
        f.menuItem(Names::systemSettings)->trigger();
        QWidget* spinner = f.program->systemScreen()->findChild<QWidget*>("spno_lanes");
        spinner->setFocus();
        QApplication::setActiveWindow(f.program->systemScreen());
        // The key goes to a single control, but the page expected is that of the whole screen. The
        // same help window, still open from before, turns to it.
        QTest::keyClick(spinner, Qt::Key_F1);
        QCOMPARE(help->currentPage(), ui::HelpWindow::pageOf(ui::HelpWindow::SystemSettings));

        f.menuItem(Names::about)->trigger();
        auto* about = f.program->mainWindow()->findChild<QDialog*>("about");
        QVERIFY(about && about->isVisible());
        const QString text = about->findChild<QLabel*>("aboutText")->text();
        QVERIFY(text.contains("ZOR VORNELLA2"));
        QVERIFY(text.contains("Version 2.0 - 10/20/09"));
        // qVersion() gives the version of the Qt library running, so the expected text follows the
        // installed library.
        QVERIFY(text.contains("Qt " + QString(qVersion())));
        QVERIFY(text.contains("GNU Lesser General Public License"));
    }

    void zorOnTheWebOpensTheHomePageOfTheSettings_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("opened");
        QTest::newRow("the address of VORNELLA.INI") << "https://coach.example.org/zor"
                                                     << "https://coach.example.org/zor";
        // An address that is not a web address must not be opened; the default home page takes its
        // place.
        QTest::newRow("no web address: the default")
            << "file:///usr/bin/xterm" << core::ProgramOptions::defaultHomePage();
    }
    void zorOnTheWebOpensTheHomePageOfTheSettings()
    {
        QFETCH(QString, written);
        QFETCH(QString, opened);
        ProgramFixture f;
        {
            // The inner block matters: QSettings writes the file at the latest when it is
            // destroyed, which must happen before start() reads it.
            QSettings ini(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat);
            ini.setValue("Help/HomePage", written);
        }
        QVERIFY(f.start());
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        // "file" is caught as well, so a wrongly accepted address would show up in the comparison
        // instead of starting something on the desktop.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        f.menuItem(Names::onTheWeb)->trigger();
        // The handlers belong to the whole process and point at a local object. They are removed
        // before QCOMPARE, which leaves the function when it fails.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(opened)});
    }

    void theMainWindow()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        ui::MainWindow* window = f.program->mainWindow();
        QCOMPARE(window->windowTitle(), QString("ZOR VORNELLA2 - 2.0 - 10/20/09"));
        // The window state is a set of flags, so only the maximized bit is tested.
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QVERIFY(!window->windowIcon().isNull());
        QVERIFY(window->findChild<QLabel*>("boardSummary")->text().contains("Scoreboard: ZOR"));
    }
};

// The Q_OBJECT classes are declared in this .cpp, so the moc output has to be included after them.
VORNELLA_UI_TEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
