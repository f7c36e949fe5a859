// The update screen `update` on a started program, driven by its control names: the package-name
// test, a package signed by a test key installed and followed by do_update's end of the program,
// and a refused package that installs nothing and leaves the program running.
#include "exchange/UpdatePackage.h"
#include "ProgramFixture.h"
#include "ui/utilities/UpdateScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace vornella;
using Names = ui::MainMenu::Names;
using core::Dialogs;
using exchange::UpdatePackage;

class TestUpdateScreen : public QObject
{
    Q_OBJECT

    static ui::UpdateScreen* open(ProgramFixture& f)
    {
        // Triggering the menu item hands back no pointer, so the screen is looked up among the
        // visible top-level windows. If none is showing, the result is null.
        f.menuItem(Names::update)->trigger();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* screen = qobject_cast<ui::UpdateScreen*>(w); screen && screen->isVisible())
                return screen;
        }
        return nullptr;
    }

    static QStringList titles(const core::ScriptedDialogs& dialogs)
    {
        // The titles keep the order in which the messages were asked, so one comparison with a
        // list checks both how many there were and their sequence.
        QStringList t;
        for (const Dialogs::Message& m : dialogs.asked)
            t.append(m.title);
        return t;
    }

    // A package of one new file, signed by a key that the installation is told to trust.
    static QString signedPackage(ProgramFixture& f, bool trusted)
    {
        // The package is signed with this pair's secret key, so a check succeeds only against the
        // public key of the same pair.
        const UpdatePackage::KeyPair key = UpdatePackage::makeKeyPair();
        const QString folder = f.dir.filePath("package");
        // The path inside the folder is the path the file gets under the main directory:
        // PROGS/NEW.TXT here becomes mainDir() + PROGS/NEW.TXT in the install test.
        QDir().mkpath(folder + "/PROGS");
        QFile file(folder + "/PROGS/NEW.TXT");
        file.open(QIODevice::WriteOnly);
        file.write("new\n");
        // Closing flushes the buffered bytes, so pack() reads the complete file.
        file.close();
        const QString package = f.dir.filePath("VN2UPDATE.zip");
        // An empty string tells the caller that packing did not complete; the test checks for it
        // before starting the program.
        if (!UpdatePackage::pack(key.secretKey, folder, package).complete())
            return QString();
        // A local QSettings writes its pending changes when it is destroyed, so the key is in the
        // INI by the time this function returns.
        QSettings ini(f.installation.mainDir() + "VORNELLA.INI", QSettings::IniFormat);
        // In the untrusted case the key comes from a second, fresh pair: well formed, but not the
        // one that matches the signature. The refusal is then about the signature and not about an
        // unreadable setting.
        ini.setValue("Update/PublicKey",
                     QString::fromLatin1(
                         (trusted ? key.publicKey : UpdatePackage::makeKeyPair().publicKey).toBase64()));
        return package;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first test. On freedesktop systems the trash lies under
        // XDG_DATA_HOME, so anything moved there during the run stays out of the user's own trash.
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::tempPath() + "/vornella-trash-test"));
    }

    void opensClosingTheTables()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QVERIFY(f.menuItem(Names::update)->isEnabled());
        ui::UpdateScreen* s = open(f);
        QVERIFY(s);
        QCOMPARE(s->objectName(), QString("update"));
        QCOMPARE(s->windowTitle(), QString("Updating VORNELLA"));
        QCOMPARE(s->findChild<QLabel*>("lbldirectory")->text(), QString("SELECT FILE TO UPDATE FROM"));
        QCOMPARE(s->findChild<QPushButton*>("cmdbrowse")->text(), QString("Browse"));
        QCOMPARE(s->findChild<QPushButton*>("cmdexit")->text(), QString("Exit"));
        QVERIFY(!s->findChild<QPushButton*>("cmdUPDATE")->isEnabled());
        // The box starts with thirty spaces, not empty, so a check for an empty string would fail
        // here.
        QCOMPARE(s->findChild<QLineEdit*>("txtdirectory")->text(), QString(30, ' '));
        QVERIFY(f.program->context().session.openAreas().isEmpty());
    }

    void thePackageName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Differs from VN2UPDATE.zip in letter case alone, which is allowed; the rows below differ
        // in extension and in base name.
        QTest::newRow("other case") << "vn2update.ZIP" << true;
        QTest::newRow("a program") << "VN2UPDATE.EXE" << false;
        QTest::newRow("a copy") << "VN2UPDATE (1).zip" << false;
    }
    void thePackageName()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        ProgramFixture f;
        QVERIFY(f.start());
        ui::UpdateScreen* s = open(f);
        // The scripted file choice must be queued before the click that asks for it. The test
        // creates no file at this path, so the name decides.
        f.dialogs.files.enqueue(f.dir.filePath(name));
        QTest::mouseClick(s->findChild<QPushButton*>("cmdbrowse"), Qt::LeftButton);
        QCOMPARE(s->findChild<QPushButton*>("cmdUPDATE")->isEnabled(), accepted);
        if (accepted) {
            QVERIFY(f.dialogs.asked.isEmpty());
            QCOMPARE(s->findChild<QLineEdit*>("txtdirectory")->text(),
                     QDir::toNativeSeparators(f.dir.filePath(name)));
        } else {
            QCOMPARE(titles(f.dialogs), QStringList{"Invalid update file"});
            QCOMPARE(f.dialogs.asked.first().text,
                     "The file " + name + " you selected is not for this sytem");
        }
    }

    void aSignedPackageInstallsAndEndsTheProgram_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted key") << true;
        QTest::newRow("another key") << false;
    }
    void aSignedPackageInstallsAndEndsTheProgram()
    {
        QFETCH(bool, trusted);
        ProgramFixture f;
        // The package and the INI key are written before start(), so both are in place whenever
        // the program reads them.
        const QString package = signedPackage(f, trusted);
        QVERIFY(!package.isEmpty());
        QVERIFY(f.start());
        ui::UpdateScreen* s = open(f);
        f.dialogs.files.enqueue(package);
        QTest::mouseClick(s->findChild<QPushButton*>("cmdbrowse"), Qt::LeftButton);
        // Answers the confirmation that the UPDATE click raises; without it queued there would be
        // no scripted Yes to go on with.
        f.dialogs.answers.enqueue(Dialogs::Answer::Yes);
        QTest::mouseClick(s->findChild<QPushButton*>("cmdUPDATE"), Qt::LeftButton);
        QCOMPARE(f.dialogs.asked.first().text,
                 "Do you want to update from " + QDir::toNativeSeparators(package) + " ? ");
        QCOMPARE(f.dialogs.asked.first().title, QString("update from this file?"));
        const QString installed = f.installation.mainDir() + "PROGS/NEW.TXT";
        if (trusted) {
            QCOMPARE(titles(f.dialogs), (QStringList{"update from this file?", "Shutting down VORNELLA"}));
            QCOMPARE(f.dialogs.asked.at(1).text,
                     QString("5 seconds after you click OK\nyou will be asked to restart the system"));
            QVERIFY(QFileInfo::exists(installed));
            // The program's event wait is over, with its tables closed.
            QVERIFY(f.program->ended());
            QVERIFY(f.program->context().session.openAreas().isEmpty());
        } else {
            // The confirmation comes first in both cases, and the refusal follows the Yes. A
            // refused package must leave no new file, an open screen and a running program.
            QCOMPARE(titles(f.dialogs), (QStringList{"update from this file?", "Update refused"}));
            QVERIFY(f.dialogs.asked.at(1).text.contains("not signed by the maker's key"));
            QVERIFY(!QFileInfo::exists(installed));
            QVERIFY(s->isVisible());
            QVERIFY(!f.program->ended());
        }
    }
};

// Because Q_OBJECT stands in a .cpp file, the moc output has to be included after the class.
VORNELLA_UI_TEST_MAIN(TestUpdateScreen)
#include "tst_updatescreen.moc"
