// The backup screen `backup` in both modes on a started program, driven by its control names: the
// captions, the choosers and the name test, every message of a backup and a restore, and failures
// that never claim a finished backup or restore.
#include "exchange/Backup.h"
#include "ProgramFixture.h"
#include "ui/library/SetMain.h"
#include "ui/shell/MainWindow.h"
#include "ui/utilities/BackupScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <zip.h>

using namespace vornella;
using Names = ui::MainMenu::Names;
using core::Dialogs;

// Each test starts its own program on a fresh sample installation, opens the screen through its
// menu action and drives it with mouse clicks. The clicks run the dialogs to their end before they
// return, so answers and file names must be queued first, in the order in which the screen will
// ask for them. What the screen said is then read from dialogs.asked, which grows until a test
// clears it. Library checks go through the program's own session, so they see what the running
// program sees.
class TestBackupScreen : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // Not owned, and null when open() found no visible screen; the lookups below need it set.
        ui::BackupScreen* w = nullptr;
        // Searches the whole widget tree below the screen by object name and gives null when no
        // child of type T bears the name.
        template <typename T> T* get(const char* name) const
        {
            return w->findChild<T*>(QString::fromLatin1(name));
        }
        QPushButton* browse() const { return get<QPushButton>("cmdBROW"); }
        QPushButton* action() const { return get<QPushButton>("cmdDO"); }
        QLineEdit* box() const { return get<QLineEdit>("txtDIRECTORY"); }
    };

    // Triggering an action returns nothing, so the screen is looked up among the top-level widgets
    // afterwards. Both modes are the same class and the menu item picks the mode; the visibility
    // test passes over an instance that is closed but still exists.
    static Screen open(ProgramFixture& f, const char* item)
    {
        f.menuItem(item)->trigger();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* screen = qobject_cast<ui::BackupScreen*>(w); screen && screen->isVisible())
                return {screen};
        }
        return {};
    }

    // The titles in the order shown since the last clear. Comparing the whole list also proves
    // that no further message appeared.
    static QStringList titles(const core::ScriptedDialogs& dialogs)
    {
        QStringList t;
        for (const Dialogs::Message& m : dialogs.asked)
            t.append(m.title);
        return t;
    }

    // Chooses the archive on the restore screen and answers Yes to its question.
    static void restoreFrom(ProgramFixture& f, const QString& archive)
    {
        Screen s = open(f, Names::restore);
        f.dialogs.files.enqueue(archive);
        QTest::mouseClick(s.browse(), Qt::LeftButton);
        // Queued only after the browse click and before the action click, which is the one that
        // asks. The question's default is No, so the Yes has to be given.
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        QTest::mouseClick(s.action(), Qt::LeftButton);
    }

    // Gives -1 when the session has no such table, so that this is not mistaken for an empty one.
    // The count includes records marked as deleted.
    static qint64 setRecords(ProgramFixture& f)
    {
        store::Table* set = f.program->context().session.table("SET");
        return set ? set->recordCount() : -1;
    }

private slots:
    void captionsOfBothModes_data()
    {
        QTest::addColumn<QString>("item");
        // Expected both as the window title and as the text of the action button.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("select");
        QTest::newRow("backup") << Names::backup << "BACKUP"
                                << "SELECT A DIRECTORY FOR THE BACKUP";
        QTest::newRow("restore") << Names::restore << "RESTORE"
                                 << "SELECT THE BACKUP FILE TO RESTORE";
    }
    void captionsOfBothModes()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, select);
        ProgramFixture f;
        QVERIFY(f.start());
        QVERIFY(f.menuItem(item.toLatin1().constData())->isEnabled());
        const Screen s = open(f, item.toLatin1().constData());
        QVERIFY(s.w);
        QCOMPARE(s.w->objectName(), QString("backup"));
        QCOMPARE(s.w->windowTitle(), caption);
        QCOMPARE(s.get<QLabel>("lblSELECT")->text(), select);
        QCOMPARE(s.browse()->text(), QString("BROWSE"));
        QCOMPARE(s.action()->text(), caption);
        QCOMPARE(s.get<QPushButton>("cmdEXIT")->text(), QString("EXIT"));
        // The action waits for a choice made through BROWSE, so a newly opened screen offers none.
        QVERIFY(!s.action()->isEnabled());
        QVERIFY(s.box()->text().isEmpty());
        QTest::mouseClick(s.get<QPushButton>("cmdEXIT"), Qt::LeftButton);
        // A window hidden by the click itself passes at once; otherwise events are processed until
        // no modal window is left or the wait times out.
        QVERIFY(!s.w->isVisible() || QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
    }

    void backupAsksZipsAndTellsWhere()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        const QString folder = f.dir.filePath("SAVE");
        QDir().mkpath(folder);
        Screen s = open(f, Names::backup);
        // A fixed day makes the archive name predictable: 20 October 2009 gives month 10, day 20
        // and year 09, hence VNBU_102009.ZIP.
        s.w->today = [] {
            return QDate(2009, 10, 20);
        };

        // A cancelled chooser chooses nothing.
        QTest::mouseClick(s.browse(), Qt::LeftButton);
        QVERIFY(!s.action()->isEnabled());
        f.dialogs.files.enqueue(folder);
        QTest::mouseClick(s.browse(), Qt::LeftButton);
        // In backup mode the chosen folder is kept with a closing slash and forward separators,
        // while the box shows the same path with the platform's own.
        QCOMPARE(s.w->driveId(), folder + '/');
        QCOMPARE(s.box()->text(), QDir::toNativeSeparators(folder + '/'));
        QVERIFY(s.action()->isEnabled());

        // No: nothing is written.
        f.dialogs.answers.enqueue(Dialogs::Answer::No);
        QTest::mouseClick(s.action(), Qt::LeftButton);
        QCOMPARE(titles(f.dialogs), QStringList{"Zip?"});
        QCOMPARE(f.dialogs.asked.first().text,
                 "DO YOU WANT TO ZIP THIS BACKUP TO " + QDir::toNativeSeparators(folder + '/') + " ? ");
        QCOMPARE(f.dialogs.asked.first().icon, Dialogs::Icon::Question);
        QVERIFY(QDir(folder).isEmpty());

        // Messages pile up from step to step; without clearing, the first Zip? would head the next
        // list too.
        f.dialogs.asked.clear();
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        QTest::mouseClick(s.action(), Qt::LeftButton);
        QCOMPARE(titles(f.dialogs), (QStringList{"Zip?", "Process Complete", "Backup Complete"}));
        QCOMPARE(f.dialogs.asked.at(1).text, QString("The data has been backed up!"));
        const QString archive = folder + "/VNBU_102009.ZIP";
        QCOMPARE(f.dialogs.asked.at(2).text,
                 "The files have been zipped to " + QDir::toNativeSeparators(archive));
        QVERIFY(QFileInfo(archive).size() > 0);
        // The exact list also shows that no temporary file stays beside the archive.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"VNBU_102009.ZIP"});

        // A second backup of the day asks before it replaces the first: Yes keeps the name.
        const QDateTime first = QFileInfo(archive).lastModified();
        // Lets the clock move on, because the replacement must carry a strictly later modification
        // time than the first archive and file times can be coarse.
        QTest::qWait(20);
        f.dialogs.asked.clear();
        // The first Yes answers Zip?, the second Replace backup?.
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        QTest::mouseClick(s.action(), Qt::LeftButton);
        QCOMPARE(titles(f.dialogs),
                 (QStringList{"Zip?", "Replace backup?", "Process Complete", "Backup Complete"}));
        QVERIFY(f.dialogs.asked.at(1).text.startsWith("THE BACKUP VNBU_102009.ZIP IS ALREADY IN "));
        QCOMPARE(f.dialogs.asked.at(1).defaultAnswer, Dialogs::Answer::No);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"VNBU_102009.ZIP"});
        QVERIFY(QFileInfo(archive).lastModified() > first);
        // No: another name, which must be one the restore takes (.ZIP added when none is typed).
        f.dialogs.asked.clear();
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        f.dialogs.answers.enqueue(Dialogs::Answer::No);
        // SECOND fails the name test and brings the Invalid file message, after which the chooser
        // comes again and takes the next name in the queue.
        f.dialogs.files.enqueue(folder + "/SECOND");
        f.dialogs.files.enqueue(folder + "/VNBU_102009 pool b");
        QTest::mouseClick(s.action(), Qt::LeftButton);
        QCOMPARE(titles(f.dialogs), (QStringList{"Zip?", "Replace backup?", "Invalid file",
                                                 "Process Complete", "Backup Complete"}));
        const QString second = folder + "/VNBU_102009 pool b.ZIP";
        QCOMPARE(f.dialogs.asked.last().text,
                 "The files have been zipped to " + QDir::toNativeSeparators(second));
        // The space in the longer name sorts before the dot in the shorter one, so the newer
        // archive comes first. The first archive is still there, and the refused name left no
        // file.
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 (QStringList{"VNBU_102009 pool b.ZIP", "VNBU_102009.ZIP"}));
        // No and then no name: nothing is written.
        f.dialogs.asked.clear();
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        f.dialogs.answers.enqueue(Dialogs::Answer::No);
        QTest::mouseClick(s.action(), Qt::LeftButton);
        // No file name is queued, so the chooser counts as cancelled. The list ends with the
        // question: giving up is reported neither as a finished backup nor as an error.
        QCOMPARE(titles(f.dialogs), (QStringList{"Zip?", "Replace backup?"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);

        // The folder gone since it was chosen: the failure, and no word of a finished backup.
        QDir(folder).removeRecursively();
        f.dialogs.asked.clear();
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        QTest::mouseClick(s.action(), Qt::LeftButton);
        // The missing folder comes to light only after the Zip? question, and no replacement is
        // asked about since no archive is there.
        QCOMPARE(titles(f.dialogs), (QStringList{"Zip?", "Error - files were not backed up"}));
        QVERIFY(f.dialogs.asked.at(1).text.startsWith("There were files that were not backed up!"));
        QCOMPARE(f.dialogs.asked.at(1).icon, Dialogs::Icon::Stop);
        // A failed backup must not create the folder anew.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void restoreTakesOnlyBackupNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // The name test ignores case, in the prefix as well as in the extension.
        QTest::newRow("lower case") << "vnbu_102009.zip" << true;
        QTest::newRow("no underscore") << "VNBU102009.zip" << false;
        QTest::newRow("another name") << "BACKUP.zip" << false;
    }
    void restoreTakesOnlyBackupNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        ProgramFixture f;
        QVERIFY(f.start());
        Screen s = open(f, Names::restore);
        // Only the path is made up and no such file exists, so the choice is judged by name alone,
        // before anything is opened.
        const QString file = f.dir.filePath(name);
        f.dialogs.files.enqueue(file);
        QTest::mouseClick(s.browse(), Qt::LeftButton);
        QCOMPARE(s.action()->isEnabled(), accepted);
        // In restore mode driveId() holds the archive's full path with no slash added, and stays
        // empty after a refusal.
        QCOMPARE(s.w->driveId(), accepted ? file : QString());
        QCOMPARE(s.box()->text(), accepted ? QDir::toNativeSeparators(file) : QString());
        if (accepted) {
            QVERIFY(f.dialogs.asked.isEmpty());
        } else {
            QCOMPARE(titles(f.dialogs), QStringList{"Invalid file"});
            QCOMPARE(f.dialogs.asked.first().text,
                     QString("The file you selected is not a VORNELLA2 backup"));
            QCOMPARE(f.dialogs.asked.first().icon, Dialogs::Icon::Stop);
            // A widget has focus only while its window is active, so the check passes where the
            // platform did not activate the window.
            QVERIFY(s.box()->hasFocus() || !s.w->isActiveWindow());
        }
    }

    void restoreReplacesTheLibraryInUse()
    {
        ProgramFixture f;
        QString archive;
        // Taken before the program starts and before the extra set is added, so the archive holds
        // the smaller library.
        QVERIFY(exchange::Backup::backUp(f.installation.mainDir(), f.dir.path(), QDate(2009, 10, 20), {},
                                         &archive)
                    .complete());
        QVERIFY(f.start());
        const qint64 backedUp = setRecords(f);
        // Makes the library differ from the backup; with equal counts the check after the restore
        // would prove nothing.
        f.program->context().session.inOneUnit(
            [&] { f.program->context().session.GF("0", "SET", true).appendRecord({}); });
        QCOMPARE(setRecords(f), backedUp + 1);
        // An open set editor shows the library about to be replaced: it goes.
        f.menuItem(Names::sets)->trigger();
        auto* editor = f.program->mainWindow()->findChild<ui::SetMain*>();
        QVERIFY(editor && editor->isVisible());

        restoreFrom(f, archive);
        QCOMPARE(titles(f.dialogs),
                 (QStringList{"Restore from this file?", "Process Complete", "Files Restored"}));
        // The question says that the data in use is replaced, and keeps it unless told.
        QCOMPARE(
            f.dialogs.asked.at(0).text,
            "Do you want to restore from " + QDir::toNativeSeparators(archive) +
                " ? \n\nTHE CURRENT DATA WILL BE REPLACED: THE 10 SETS AND 3 WORKOUTS OF THE LIBRARY AND THE "
                "SETTINGS GIVE WAY TO THE BACKUP'S.");
        QCOMPARE(f.dialogs.asked.at(0).defaultAnswer, Dialogs::Answer::No);
        QCOMPARE(f.dialogs.asked.at(1).text, QString("The data has been restored"));
        QCOMPARE(f.dialogs.asked.at(2).text, QString("The backup files have been restored!"));
        // Read through the session that was open all along: the program works on the restored
        // table without a restart.
        QCOMPARE(setRecords(f), backedUp);
        QVERIFY(!editor || !editor->isVisible());
    }

    void aRefusedRestoreNamesTheEntryAndKeepsTheLibrary()
    {
        ProgramFixture f;
        // The name passes the screen's name test, so the refusal can come only from what the
        // archive holds.
        const QString archive = f.dir.filePath("VNBU_102009.ZIP");
        {
            int error = 0;
            zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
            const char evil[] = "x";
            // The raw flag keeps the entry name's bytes as given. The final 0 leaves the buffer
            // with the caller, and libzip reads it only in zip_close(), so it has to live until
            // then.
            zip_file_add(z, "DATA\\..\\..\\evil.txt", zip_source_buffer(z, evil, 1, 0), ZIP_FL_ENC_RAW);
            QCOMPARE(zip_close(z), 0);
        }
        QVERIFY(f.start());
        const qint64 before = setRecords(f);
        restoreFrom(f, archive);
        QCOMPARE(titles(f.dialogs),
                 (QStringList{"Restore from this file?", "Error - files were not restored"}));
        const QString said = f.dialogs.asked.at(1).text;
        QVERIFY(said.startsWith("There were files that were not restored"));
        // The message must name the refused entry as it stands in the archive, backslashes
        // included.
        QVERIFY2(said.contains("DATA\\..\\..\\evil.txt"), qPrintable(said));
        QCOMPARE(setRecords(f), before);
        // From DATA in the temporary folder the first .. leads to that folder and the second to
        // its parent. absolutePath() of the folder gives this parent, where the file would have
        // landed.
        QVERIFY(!QFileInfo::exists(QFileInfo(f.dir.path()).absolutePath() + "/evil.txt"));
    }
};

VORNELLA_UI_TEST_MAIN(TestBackupScreen)
#include "tst_backupscreen.moc"
