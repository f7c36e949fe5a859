/*
 * Checks how SYSINIT turns the one record of SYSCOM into the settings the program runs on. A case
 * writes fields through the fixture's set, calls SYSINIT on the same session and reads the
 * settings back; some call it twice, because part of the result depends on what an earlier load
 * left behind. Covered are the line counts, the message folder, the line addresses of a COL board
 * and the error for an empty table.
 */
#include "core/Installation.h"
#include "core/ProgramError.h"
#include "core/Sysinit.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vornella;

// The settings loader on a real installation: the settings record is set as a case needs it and
// SYSINIT runs over it as start-up and the settings screen's Exit run it.
class TestSysinit : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared first so that it is removed last, after the session has let go of its files.
        QTemporaryDir dir;
        core::Installation installation{dir.path()};
        std::unique_ptr<store::Session> session;
        core::SysSettings settings;

        Fixture()
        {
            // The installation must be in place before the session is opened on its folders, as
            // set and SYSINIT expect to find SYSCOM there.
            installation.ensure();
            session = std::make_unique<store::Session>(installation.mainDir(), installation.dataDir());
            core::setStartValues(settings, installation.mainDir(), installation.dataDir());
        }
        // Changes only the fields named, in the first record; the others keep what they had, so a
        // second call in one test builds on the first.
        void set(const QList<QPair<QString, QVariant>>& values)
        {
            store::Table& syscom = session->GF("0", "SYSCOM", false);
            syscom.goTop();
            for (const auto& [name, value] : values)
                syscom.replace(name, value);
        }
    };

private slots:
    void lineCounts_data()
    {
        QTest::addColumn<int>("fixed");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("sb");
        QTest::addColumn<int>("sb_nl");
        // sb is fixed plus scroll lines, while sb_nl is the fixed lines plus one whether or not
        // there is a scroll line: 8 and 1 give 9 and 9, 8 and 0 give 8 and 9.
        QTest::newRow("8 lines and a scroll line: lines 0-8") << 8 << 1 << 9 << 9;
        QTest::newRow("8 lines, no scroll line: lines 1-8") << 8 << 0 << 8 << 9;
        QTest::newRow("no lines at all") << 0 << 0 << 0 << 1;
        QTest::newRow("a scroll line only") << 0 << 1 << 1 << 1;
    }
    void lineCounts()
    {
        QFETCH(int, fixed);
        QFETCH(int, scroll);
        Fixture f;
        f.set({{"NO_LINES", fixed}, {"NO_S_LINES", scroll}});
        core::SYSINIT(*f.session, f.settings);
        QCOMPARE(f.settings.sys_fixed, fixed);
        QCOMPARE(f.settings.sys_scroll, scroll);
        // QTEST compares with the data column of that name, so no fetch is needed for it.
        QTEST(f.settings.sb, "sb");
        QTEST(f.settings.sb_nl, "sb_nl");
    }

    void everyValueOfTheRecord()
    {
        Fixture f;
        f.set({{"SCOREBDMFG", "KYR"},
               {"NO_LANES", 8},
               {"NO_LINES", 7},
               {"NO_S_LINES", 0},
               {"NO_SCRL_CH", 24},
               {"NO_FIXD_CH", 20},
               {"CHK_NUM", true},
               {"TIME_PORT", 4},
               {"DIRECTORY", "LOGS  "},
               {"VERSION", "0.9"}});
        // SYSINIT must work sb out afresh from the record, here 7 fixed and 0 scroll lines, and
        // not keep the 3.
        f.settings.sb = 3; // as a run screen leaves it
        core::SYSINIT(*f.session, f.settings);
        QCOMPARE(f.settings.sys_sbmfg, QString("KYR"));
        QCOMPARE(f.settings.imaxlane, 8);
        QCOMPARE(f.settings.sb, 7);
        QCOMPARE(f.settings.no_ch_scroll, 24);
        QCOMPARE(f.settings.no_ch_lane, 20);
        QCOMPARE(f.settings.mess_num, true);
        QCOMPARE(f.settings.time_com, 4);
        // The blanks that pad the stored folder name are cut off.
        QCOMPARE(f.settings.sys_directory, QString("LOGS"));
        QCOMPARE(f.settings.sys_com_rec, 1);
        // The loader marks the record, and leaves SYSCOM current and unlocked.
        store::Table& syscom = *f.session->table("SYSCOM");
        QCOMPARE(syscom.text("VERSION"), QString("1.0"));
        QCOMPARE(f.session->current(), &syscom);
        // A second session reads the table from disk while the first is still open: it sees the
        // new VERSION only if the loader's change was written out, and gets the record lock only
        // if the loader released it.
        store::Session other(f.installation.mainDir(), f.installation.dataDir());
        store::Table& again = other.GF("0", "SYSCOM", false);
        QCOMPARE(again.text("VERSION"), QString("1.0"));
        QVERIFY(again.tryLockRecord(1));
        again.unlockRecord(1);
    }

    // The folder of the error log and MESSAGE: the forms older installations wrote stay as they
    // are; one that leads out of the installation is ignored with a warning.
    void theMessageFolderStaysInTheInstallation_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("used");
        QTest::newRow("a folder of its own") << "LOGS\\NEW"
                                             << "LOGS\\NEW";
        // Kept exactly as stored, drive letter included, and without a warning.
        QTest::newRow("an older installation's form") << "C:\\VORNELLA2\\VORNELLA2"
                                                      << "C:\\VORNELLA2\\VORNELLA2";
        // What counts is whether the path leaves the installation on its way: this one goes down,
        // back up to the start and down again, so it is allowed.
        QTest::newRow("up and down again") << "LOGS/../OTHER"
                                           << "LOGS/../OTHER";
        QTest::newRow("out of the installation") << "../../escape"
                                                 << "VORNELLA2";
        // One step down and two up ends above the installation. Backslashes have to count as
        // separators, or this would pass as a single odd name.
        QTest::newRow("out by a backslash") << "LOGS\\..\\.."
                                            << "VORNELLA2";
    }
    void theMessageFolderStaysInTheInstallation()
    {
        QFETCH(QString, directory);
        QFETCH(QString, used);
        Fixture f;
        f.set({{"DIRECTORY", directory}});
        QStringList warned;
        // Has to be set before SYSINIT runs, as the warning is given during the load.
        f.session->warning = [&](const QString& message) {
            warned << message;
        };
        core::SYSINIT(*f.session, f.settings);
        QCOMPARE(f.settings.sys_directory, used);
        // A folder that is kept gives no warning; one that is replaced gives exactly one, which
        // quotes the refused value.
        QCOMPARE(warned.size(), used == directory ? 0 : 1);
        if (!warned.isEmpty())
            QVERIFY2(warned.first().contains(directory), qPrintable(warned.first()));
    }

    void colLineAddresses_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("lanes");
        QTest::addColumn<bool>("line1Set");
        QTest::addColumn<int>("first");
        QTest::newRow("sb = imaxlane") << 8 << 0 << 8 << true << 156;
        QTest::newRow("sb > imaxlane") << 10 << 0 << 8 << true << 188;
        QTest::newRow("sb = 1") << 1 << 0 << 6 << true << 160;
        QTest::newRow("sb = 1 = imaxlane: the first test wins") << 1 << 0 << 1 << true << 160;
        QTest::newRow("between 2 and imaxlane - 1: no pair") << 5 << 0 << 8 << false << 0;
    }
    void colLineAddresses()
    {
        QFETCH(int, lines);
        QFETCH(int, scroll);
        QFETCH(int, lanes);
        QFETCH(bool, line1Set);
        QFETCH(int, first);
        Fixture f;
        f.set({{"SCOREBDMFG", "COL"}, {"NO_LINES", lines}, {"NO_S_LINES", scroll}, {"NO_LANES", lanes}});
        // Text left from an earlier board; loading a COL board must empty it, as the last loop
        // checks.
        f.settings.line_data[3] = "stale";
        core::SYSINIT(*f.session, f.settings);
        QCOMPARE(f.settings.lad[1].set, line1Set);
        if (line1Set) {
            QCOMPARE(int(f.settings.lad[1].first), first);
            QCOMPARE(int(f.settings.lad[1].second), first + 1);
        }
        for (int k = 2; k <= 12; ++k) {
            QVERIFY(f.settings.lad[k].set);
            QCOMPARE(int(f.settings.lad[k].first), 190 - 2 * k);
            QCOMPARE(int(f.settings.lad[k].second), 191 - 2 * k);
        }
        // A literal value beside the formula, so that a slip in the loop's own arithmetic would
        // show.
        QCOMPARE(int(f.settings.lad[10].first), 170);
        const std::array<unsigned char, 8> punctuation{11, 27, 43, 59, 75, 91, 107, 123};
        QCOMPARE(f.settings.punc_i, punctuation);
        for (int k = 1; k <= 12; ++k)
            QVERIFY(f.settings.line_data[k].isEmpty());
    }

    void aChangeAwayFromColoradoKeepsItsAddresses()
    {
        Fixture f;
        f.set({{"SCOREBDMFG", "COL"}, {"NO_LINES", 8}, {"NO_S_LINES", 0}, {"NO_LANES", 8}});
        core::SYSINIT(*f.session, f.settings);
        // Stored after the first load, since that load empties the line store for a COL board.
        f.settings.line_data[2] = "sent before";
        f.set({{"SCOREBDMFG", "ZOR"}, {"NO_S_LINES", 1}});
        core::SYSINIT(*f.session, f.settings);
        QCOMPARE(f.settings.sys_sbmfg, QString("ZOR"));
        // sb is now 9 against 8 lanes, so a pair worked out again would start at 188; 156 shows
        // that the old one was kept.
        QCOMPARE(int(f.settings.lad[1].first), 156);
        // A ZOR board does not recreate the line store either.
        QCOMPARE(f.settings.line_data[2], QString("sent before"));
        // A DAK board does empty the line store, but leaves the addresses alone just as ZOR does.
        f.set({{"SCOREBDMFG", "DAK"}});
        core::SYSINIT(*f.session, f.settings);
        QVERIFY(f.settings.line_data[2].isEmpty());
        QCOMPARE(int(f.settings.lad[1].first), 156);
    }

    void aTableWithoutASettingsRecordIsAnError()
    {
        QTemporaryDir dir;
        core::Installation installation(dir.path());
        installation.ensure();
        {
            // The inner block closes this session, so the emptied table is on disk and free before
            // the second session opens it.
            store::Session session(installation.mainDir(), installation.dataDir());
            store::Table& syscom = session.GF("0", "SYSCOM", true);
            syscom.zap();
        }
        store::Session session(installation.mainDir(), installation.dataDir());
        core::SysSettings settings;
        try {
            // With no record to read, SYSINIT must throw instead of running on with the start
            // values; the report has to name the table so that the log shows what is missing.
            core::SYSINIT(session, settings);
            QFAIL("SYSINIT accepted a table without a record");
        } catch (const core::ProgramError& e) {
            QCOMPARE(e.report().number, int(core::ErrorReport::NoSettingsRecord));
            QCOMPARE(e.report().procedure, QString("SYSINIT"));
            QVERIFY(e.report().message.contains("SYSCOM"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSysinit)
#include "tst_sysinit.moc"
