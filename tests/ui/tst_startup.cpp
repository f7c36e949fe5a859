/*
 * Starts the whole program on an installation supplied by ProgramFixture and checks the state it
 * reaches, or how it ends. Damage is done to the files before start(), because start() is what
 * opens the tables. A failure is read back from the recorded exit codes in f.ends, the error log,
 * the messages asked and the work areas, which have to be empty afterwards. Tables opened
 * exclusively refuse a second opener, so a session of the test's own is closed before start()
 * unless the clash is the point of the test.
 */
#include "ProgramFixture.h"
#include "store/StoreError.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WidgetDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace vornella;

// Start-up of the desktop program on real installations, good and broken, and the fatal error
// handler behind every event handler.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Checks the area numbers, aliases and kinds of access together: WORKOUT and SET are held
    // exclusively, SYSCOM is shared.
    void theThreeTablesInTheirWorkAreas()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        store::Session& session = f.program->session();
        QCOMPARE(session.openAreas(), (QList<int>{1, 2, 3}));
        QCOMPARE(session.inArea(1)->alias(), QString("WORKOUT"));
        QCOMPARE(session.inArea(1)->access(), store::Table::Access::Exclusive);
        QCOMPARE(session.inArea(2)->alias(), QString("SET"));
        QCOMPARE(session.inArea(2)->access(), store::Table::Access::Exclusive);
        QCOMPARE(session.inArea(3)->alias(), QString("SYSCOM"));
        QCOMPARE(session.inArea(3)->access(), store::Table::Access::Shared);
        // SYSINIT ran over the record of the new installation.
        const core::SysSettings& settings = f.program->settings();
        QCOMPARE(settings.sys_sbmfg, QString("ZOR"));
        // A derived value: start-up has to add the fixed and the scrolling part itself, so it is
        // compared with their sum and not with a number.
        QCOMPARE(settings.sb, settings.sys_fixed + settings.sys_scroll);
        QCOMPARE(settings.main_dir, f.installation.mainDir());
        QCOMPARE(settings.data_dir, f.installation.dataDir());
        QCOMPARE(settings.time_ch, 1);
        QCOMPARE(settings.d168, QByteArray("\x01\x06\x08", 3));
        QVERIFY(settings.incomplete);
        QVERIFY(f.program->capsLock().isOn());
        // A good start records no exit code and writes nothing to the error log.
        QVERIFY(f.ends.isEmpty());
        QVERIFY(f.errorLog().isEmpty());
        // A second program on the same installation finds WORKOUT held.
        store::Session other(f.installation.mainDir(), f.installation.dataDir());
        QVERIFY_THROWS_EXCEPTION(store::StoreError, other.GF("0", "WORKOUT", true));
    }

    // Upper-case typing from start-up on, except where a path is typed: the boxes of the screens
    // that take a file, folder or device, and every file dialog.
    void pathsAreTypedAsTyped_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        // The control row: it shows that capitals are on, so the path rows cannot pass merely
        // because nothing is being converted.
        QTest::newRow("a set's name, in capitals") << ui::MainMenu::Names::sets << "txtCOPYTO"
                                                   << "swim 8x50"
                                                   << "SWIM 8X50";
        QTest::newRow("the import's file") << ui::MainMenu::Names::importItem << "txtIMFILE"
                                           << "~/Documents/workout.zwk"
                                           << "~/Documents/workout.zwk";
        QTest::newRow("the export's file") << ui::MainMenu::Names::exportItem << "txtEXFILE"
                                           << "~/Documents/friday.zwk"
                                           << "~/Documents/friday.zwk";
        QTest::newRow("the board's device") << ui::MainMenu::Names::systemSettings << "cmbDevice"
                                            << "/dev/ttyUSB0"
                                            << "/dev/ttyUSB0";
    }
    // Opens the screen through its menu item, finds the box by object name and types into it, then
    // does the same with a file dialog. The dialog part runs again for every row.
    void pathsAreTypedAsTyped()
    {
        QFETCH(QString, item);
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        ProgramFixture f;
        QVERIFY(f.start());
        f.menuItem(qPrintable(item))->trigger();
        QLineEdit* edit = nullptr;
        // Repeats the search until a visible window holds the box or the time runs out, since the
        // screen may appear later than the trigger.
        QTRY_VERIFY([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    if (QWidget* found = top->findChild<QWidget*>(box)) {
                        // A combo box is typed into through its line edit. One that is not
                        // editable has none, which leaves edit null and lets the search go on.
                        auto* combo = qobject_cast<QComboBox*>(found);
                        edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(found);
                    }
            return edit != nullptr;
        }());
        // The name for a copied set is typed after its button has been pressed; the other boxes
        // take text straight away.
        if (box == "txtCOPYTO")
            qobject_cast<QPushButton*>(edit->window()->findChild<QWidget*>("btnCOPYSET"))->click();
        edit->setFocus();
        // Removes any value the screen filled in, so the comparison sees the typed keys alone.
        edit->clear();
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), typed);

        // A file dialog, as Save as PDF and Browse open it, its completer's list open while typing.
        QFile old(f.dir.filePath("workout old.pdf"));
        // This file shares its beginning with the workout.pdf typed below, so the completer has
        // something to offer and its list can get in the way of the keys.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QString chosen;
        // Set before chooseSaveFile(), which blocks until the dialog closes; the delay lets the
        // dialog come up first.
        QTimer::singleShot(200, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The object name belongs to Qt's own file dialog. A native dialog of the desktop
            // would have no such child.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, "workout.pdf");
            QCOMPARE(name->text(), QString("workout.pdf"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        chosen = ui::WidgetDialogs().chooseSaveFile("Save as PDF", f.dir.path(), "PDF files (*.pdf)");
        QCOMPARE(QFileInfo(chosen).fileName(), QString("workout.pdf"));
    }

    // The target folder does not exist yet and has a space in its name; start() has to create it
    // and fill it.
    void aFirstRunMakesTheInstallation()
    {
        QTemporaryDir dir;
        // The program keeps a pointer to the dialogs, so they are declared outside the block and
        // outlive it.
        core::ScriptedDialogs dialogs;
        {
            ui::Program program(dir.filePath("new home"), &dialogs);
            QVERIFY(program.start());
            QVERIFY(core::Installation(dir.filePath("new home")).isComplete());
            QVERIFY(QFile::exists(dir.filePath("new home/VORNELLA.INI")));
            QVERIFY(program.settings().home_page.startsWith("https://"));
        }
        // Steps out of the temporary folder before dir deletes it, as some systems refuse to
        // remove the current directory of a process.
        QDir::setCurrent(QDir::tempPath());
    }

    // SYSCOM is present and readable but has no rows, so the failure comes from SYSINIT and not
    // from opening the table.
    void aSettingsTableWithoutItsRecord()
    {
        ProgramFixture f;
        {
            store::Session session(f.installation.mainDir(), f.installation.dataDir());
            // zap() needs exclusive access, hence the true. The block then ends the session, so
            // that the program finds the table free.
            session.GF("0", "SYSCOM", true).zap();
        }
        QVERIFY(!f.start());
        QCOMPARE(f.ends, QList<int>{core::ErrorHandler::exitCode});
        const QByteArray log = f.errorLog();
        QVERIFY2(log.contains("program with error: SYSINIT\n"), log.constData());
        QVERIFY(log.contains("SYSCOM"));
        // The log puts the number directly behind its label, so error number 5 reads error
        // number5. The line break in the search keeps 50 or 51 from matching.
        QVERIFY(log.contains("error number5\n"));
        // The user is shown one notice of six lines that waits for a key.
        QCOMPARE(f.keyWaits.size(), 1);
        QCOMPARE(f.keyWaits.at(0).size(), 6);
        QCOMPARE(f.dialogs.asked.last().title, QString("Fatal system error...... "));
        QVERIFY(f.program->session().openAreas().isEmpty());
    }

    // Pairs a table and a way of spoiling it with the store's error number that has to reach the
    // log.
    void aTableThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("number");
        QTest::newRow("SET held by another program") << "SET"
                                                     << "held" << int(store::StoreError::FileInUse);
        QTest::newRow("SET is no table") << "SET"
                                         << "garbage" << int(store::StoreError::NotATable);
        QTest::newRow("WORKOUT held by another program") << "WORKOUT"
                                                         << "held" << int(store::StoreError::FileInUse);
    }
    void aTableThatCannotBeOpened()
    {
        QFETCH(QString, table);
        QFETCH(QString, how);
        QFETCH(int, number);
        ProgramFixture f;
        // The hold has to last through f.start(), as it is what makes the open fail. Declared
        // after f, it is released before the installation goes away.
        std::unique_ptr<store::Session> holder;
        if (how == "held") {
            holder = std::make_unique<store::Session>(f.installation.mainDir(), f.installation.dataDir());
            holder->GF("0", table, true);
        } else {
            // dataDir() already ends in a separator, so the table name is appended directly.
            QFile file(f.installation.dataDir() + table + ".DBF");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a table at all, but long enough to be read as a header of one......");
        }
        QVERIFY(!f.start());
        QCOMPARE(f.ends.size(), 1);
        const QByteArray log = f.errorLog();
        // The log names the routine and the table in one word, for SET GFfile=SET, and then quotes
        // the call that failed.
        QVERIFY2(log.contains("program with error: GFfile=" + table.toUtf8() + "\n"), log.constData());
        QVERIFY(log.contains("error number" + QByteArray::number(number) + "\n"));
        QVERIFY(log.contains("line of code with error: GF(\"0\", \"" + table.toUtf8() + "\""));
        // Two lines of semicolons close the entry, so an entry cut short fails here.
        QVERIFY(log.endsWith(";;;\n;;;\n"));
        QVERIFY(f.program->session().openAreas().isEmpty());
    }

    // What the store repaired while opening and the lines of PORTS.INI it could not read are told
    // once, and the program starts on what it could read.
    void repairsAndUnreadablePortLinesAreTold()
    {
        ProgramFixture f;
        {
            QFile set(f.installation.dataDir() + "SET.DBF");
            // ReadWrite keeps the rest of the table; WriteOnly by itself would empty the file.
            QVERIFY(set.open(QIODevice::ReadWrite));
            // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first, so 3, 0, 0, 0
            // claims three records while the file has more.
            set.seek(4);
            const char three[4] = {3, 0, 0, 0};
            set.write(three, 4);
        }
        {
            QFile ports(f.installation.mainDir() + "PORTS.INI");
            QVERIFY(ports.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ports.write("\x01\x02 garbage\nCom12=/dev/null\n");
        }
        QVERIFY(f.start());
        QStringList told;
        // Other messages may be asked during the start, so just those titled WARNING are gathered,
        // in the order they came.
        for (const core::Dialogs::Message& m : f.dialogs.asked)
            if (m.title == "WARNING")
                told.append(m.text);
        QCOMPARE(told.size(), 2);
        // The ports warning comes first and names both the line and its file; the repaired table
        // follows.
        QVERIFY2(told.at(0).contains("Com12") && told.at(0).contains("PORTS.INI"), qPrintable(told.at(0)));
        QVERIFY2(told.at(1).contains("SET.DBF"), qPrintable(told.at(1)));
        // The false count of 3 is not believed: the 18 rows of the file are back.
        QCOMPARE(f.program->session().GF("0", "SET", true).recordCount(), qint64(18));
        // The same repair met again by a screen that opens SET anew is not told twice.
        f.program->session().closeAll();
        f.program->session().GF("0", "SET", true);
        qsizetype warnings = 0;
        // A comparison adds 1 for each match, so this counts the warnings of the whole run. It has
        // to stay at 2 after SET was opened again.
        for (const core::Dialogs::Message& m : f.dialogs.asked)
            warnings += m.title == "WARNING";
        QCOMPARE(warnings, qsizetype(2));
    }

    // Follows an exception from a button's handler to the exit code, the log entry and the closed
    // tables, then checks that the data is as before.
    void anErrorEscapingAnEventHandlerIsFatal()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        // A row the unit of work below has not committed, and one committed before it.
        store::Table& set = *f.program->session().inArea(2);
        // Taken before the click, to be compared with what a fresh session finds in the file at
        // the end.
        const qint64 rows = set.recordCount();
        QWidget window;
        window.setObjectName("testWindow");
        auto* button = new QPushButton("Throw", &window);
        button->setObjectName("btnThrow");
        // Throws between beginWork() and any commit, with a row already appended, so the fatal
        // path has to give up an open unit of work.
        QObject::connect(button, &QPushButton::clicked, [&] {
            f.program->session().beginWork();
            set.appendRecord({{"CATEGORY", "HALF"}, {"NAME", "DONE"}});
            throw std::runtime_error("a handler failed");
        });
        new QVBoxLayout(&window);
        window.layout()->addWidget(button);
        window.show();
        // clicked is emitted on the release of the button, which is why the log below names
        // MouseButtonRelease. The object names of window and button give testWindow.btnThrow.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.ends, QList<int>{core::ErrorHandler::exitCode});
        const QByteArray log = f.errorLog();
        QVERIFY2(log.contains("program with error: testWindow.btnThrow\n"), log.constData());
        QVERIFY(log.contains("Error message: a handler failed\n"));
        QVERIFY(log.contains("error number1098\n"));
        QVERIFY(log.contains("line of code with error: event MouseButtonRelease on QPushButton\n"));
        QVERIFY(f.program->session().openAreas().isEmpty());
        // The unfinished unit of work was dropped whole.
        store::Session check(f.installation.mainDir(), f.installation.dataDir());
        QCOMPARE(check.GF("0", "SET", false).recordCount(), rows);
    }

    // No widget takes part here, so the error has to be caught without a control to name.
    void anErrorInATimerIsFatalToo()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        // With the program as context object the callback is dropped if the program goes first.
        QTimer::singleShot(0, f.program.get(), [] {
            throw store::StoreError(store::StoreError::IoFailure, "the disk is full", "/data/SET.DBF");
        });
        // The timer fires once events are processed, so the exit code is waited for and not
        // expected at once.
        QTRY_COMPARE(f.ends.size(), 1);
        QVERIFY(f.errorLog().contains("error number1104\n"));
        // The message joins the error's text and its path with a colon.
        QVERIFY(f.errorLog().contains("Error message: the disk is full: /data/SET.DBF\n"));
    }
};

VORNELLA_UI_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
