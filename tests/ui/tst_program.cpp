#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The desktop program as a process: --home names the installation, a first start makes it, and the
// program comes up and ends cleanly.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void startsOnItsHomeFolderAndEnds()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("coach");
        QProcess program;
        program.start(qEnvironmentVariable("VORNELLA_PROGRAM"), {"--home", home, "--exit-when-idle"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(program.readAllStandardOutput().contains("main window shown and idle"));
        for (const char* file :
             {"DATA/SET.DBF", "DATA/WORKOUT.DBF", "DATA/SYSCOM.DBF", "PORTS.INI", "VORNELLA.INI"})
            QVERIFY2(QFile::exists(home + "/" + file), file);
        // Nothing went wrong, so there is no error log.
        QVERIFY(!QFile::exists(home + "/VORNELLA2/ERRORLOG.TXT"));
    }

    // Every picture is taken and the program ends with nothing left behind (a sanitised build fails
    // the run on memory still held at the end).
    void takesTheScreenshotsAndEndsCleanly()
    {
        QTemporaryDir dir;
        const QString pictures = dir.filePath("pictures");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=1");
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("VORNELLA_PROGRAM"),
                      {"--home", dir.filePath("coach"), "--screenshots", pictures});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.readAllStandardOutput().contains("screenshots saved"));
        QCOMPARE(program.exitCode(), 0);
        for (const char* file :
             {"main-window.png", "system-settings.png", "help.png", "set-editor.png", "workout-editor.png",
              "scoreboard-setup.png", "run-scoreboard.png", "set-editor-adding.png"})
            QVERIFY2(QFile::exists(pictures + "/" + file), file);
    }

    void theHomeFolderMayComeFromTheEnvironment()
    {
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VORNELLA_HOME", dir.path());
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("VORNELLA_PROGRAM"), {"--exit-when-idle"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(dir.filePath("DATA/SYSCOM.DBF")));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
