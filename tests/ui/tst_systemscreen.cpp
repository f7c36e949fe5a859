/*
 * Starts a whole program on a fixture's installation, opens the system settings screen and works
 * its controls by object name, as an operator would. The results are read in three places: the
 * controls, the stored record and the program's loaded settings. Changes reach the record while
 * the screen is open, but the loaded settings follow when it is closed. Record values are
 * therefore set before start(), port map entries before the screen opens, and the checks come in
 * the order the writes happen.
 */
#include "core/DeckOptions.h"
#include "ProgramFixture.h"
#include "PtyPair.h"
#include "ui/utilities/SystemScreen.h"

#include <chrono>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSpinBox>
#include <thread>

using namespace vornella;

// The system settings screen `system`, driven by its control names on a started program.
class TestSystemScreen : public QObject
{
    Q_OBJECT

    struct Screen
    {
        // Borrowed, so the fixture has to be declared before the Screen and outlive it.
        ProgramFixture& f;
        // Owned by the program side. Closing the window schedules its deletion, so this pointer
        // may be read after Exit only until the deferred delete has been delivered.
        ui::SystemScreen* w = nullptr;

        // The fixture must have been started, because the screen is opened through its program.
        explicit Screen(ProgramFixture& fixture) : f(fixture)
        {
            f.program->openSystemScreen();
            w = f.program->systemScreen();
            // Qt gives keyboard focus only inside the active window. Without this the focus
            // changes that choose() and leave() rely on would not reach the controls.
            QApplication::setActiveWindow(w);
        }
        // Finds a control by type and object name together. A wrong name or type gives null, which
        // most callers dereference at once, so renaming a control in the screen means renaming it
        // here.
        template <typename T> T* get(const char* name) const
        {
            return w->findChild<T*>(QString::fromLatin1(name));
        }
        QComboBox* list() const { return get<QComboBox>("LSTSBMFG"); }
        QSpinBox* spin(const char* name) const { return get<QSpinBox>(name); }
        QCheckBox* numeric() const { return get<QCheckBox>("chknumeric"); }
        // Takes the Com number, counted from 1: port(3) looks for "optCom3".
        QRadioButton* port(int p) const { return w->findChild<QRadioButton*>(QString("optCom%1").arg(p)); }
        QPushButton* exit() const { return get<QPushButton>("CMDEXIT"); }
        // Acts as a user picking an entry. setCurrentIndex() does not emit activated(), so the
        // signal is emitted by hand. The list takes the focus first so that a later leave() is a
        // real focus change, the moment at which the code of the make is written.
        void choose(int index) const
        {
            list()->setFocus();
            list()->setCurrentIndex(index);
            emit list()->activated(index);
        }
        // Leaves whatever control has the focus, as a click elsewhere would.
        void leave() const { exit()->setFocus(); }
        // True only if all four controls are enabled. It is not the opposite of
        // zorControlsDisabled(): with three enabled and one disabled both return false, so a
        // half-switched group fails either check.
        bool zorControlsEnabled() const
        {
            return spin("spno_scrch")->isEnabled() && spin("spno_fixch")->isEnabled() &&
                   spin("spnnoscroll")->isEnabled() && numeric()->isEnabled();
        }
        bool zorControlsDisabled() const
        {
            return !spin("spno_scrch")->isEnabled() && !spin("spno_fixch")->isEnabled() &&
                   !spin("spnnoscroll")->isEnabled() && !numeric()->isEnabled();
        }
    };

private slots:
    // The deck display's group writes VORNELLA.INI as each control changes, and the settings record
    // not at all.
    void theDeckDisplayGroup()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        const QString mainDir = f.installation.mainDir();
        // The raw bytes of the settings table before the screen opens, compared at the end to show
        // that this group leaves the whole file alone, not just one field.
        const QByteArray syscom = [&] {
            QFile file(f.installation.dataDir() + "SYSCOM.DBF");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        Screen s(f);
        QCOMPARE(s.spin("spnDECKAMBER")->value(), core::DeckOptions::defaultAmberSeconds);
        auto* sound = s.get<QCheckBox>("chkDECKSOUND");
        QVERIFY(!sound->isChecked());
        auto* monitor = s.get<QComboBox>("cmbDECKMONITOR");
        QVERIFY(monitor->count() >= 2); // another than the run screen's, and every screen there is
        s.spin("spnDECKAMBER")->setValue(3);
        // Clicks near the left edge, on the box itself, since the middle of a wide check box may
        // lie beyond its text and not toggle it.
        QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(4, sound->height() / 2));
        monitor->setCurrentIndex(1);
        emit monitor->activated(1);
        // Read back while the screen is still open, which shows that the values were written
        // without Exit.
        const core::DeckOptions o = core::DeckOptions::load(mainDir);
        QCOMPARE(o.amberSeconds, 3);
        QVERIFY(o.sound);
        // Entry 0 stands before the real screens, so entry 1 is the screen at position 0.
        QCOMPARE(o.monitor, QGuiApplication::screens().at(0)->name());
        QFile file(f.installation.dataDir() + "SYSCOM.DBF");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), syscom);
    }

    // Ties each stored code to its place in the list, and to whether the four ZOR controls start
    // enabled. A record with NON opens with them disabled, although choosing NONE later changes no
    // enabling.
    void opensWithTheRecord_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("zor");
        QTest::newRow("ZOR") << "ZOR" << 0 << true;
        QTest::newRow("DAK") << "DAK" << 1 << false;
        QTest::newRow("COL") << "COL" << 2 << false;
        QTest::newRow("KYR") << "KYR" << 3 << false;
        QTest::newRow("NON") << "NON" << 4 << false;
    }
    void opensWithTheRecord()
    {
        QFETCH(QString, code);
        QFETCH(int, entry);
        QFETCH(bool, zor);
        ProgramFixture f;
        // Filled before start(), so that both the program's settings and the screen begin from
        // these values.
        f.setRecord({{"SCOREBDMFG", code}, {"NO_LANES", 8}, {"NO_LINES", 7}, {"TIME_PORT", 1}});
        QVERIFY(f.start());
        Screen s(f);
        QCOMPARE(s.w->windowTitle(), QString("System preferences"));
        QVERIFY(s.w->windowState() & Qt::WindowMaximized);
        QCOMPARE(s.list()->count(), 5);
        QCOMPARE(s.list()->itemText(1), QString("DAKTRONICS"));
        QCOMPARE(s.list()->currentIndex(), entry);
        QCOMPARE(s.spin("spno_lanes")->value(), 8);
        QCOMPARE(s.spin("spno_sblines")->value(), 7);
        QVERIFY(s.spin("spno_lanes")->isEnabled() && s.spin("spno_sblines")->isEnabled());
        QCOMPARE(zor ? s.zorControlsEnabled() : s.zorControlsDisabled(), true);
        QVERIFY(s.port(1)->isChecked());
        QVERIFY(s.exit()->isEnabled());
    }

    // Gives the limits and step of each spinner, then a typed text and the value that must remain
    // once the box is left.
    void rangesAndSteps_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("held");
        // The first 9 is within 4 to 10 and stays; the second would make 99, above 10, and is
        // refused, so 9 is held.
        QTest::newRow("lanes: a key beyond the range is refused") << "spno_lanes"
                                                                  << "NO_LANES" << 4 << 10 << 1 << "99" << 9;
        // A 2 can be typed, since it is merely too low so far, and is raised to the minimum of 4
        // on leaving.
        QTest::newRow("lanes below the range") << "spno_lanes"
                                               << "NO_LANES" << 4 << 10 << 1 << "2" << 4;
        QTest::newRow("board lines") << "spno_sblines"
                                     << "NO_LINES" << 0 << 10 << 1 << "0" << 0;
        // The steps from 16 are 16, 20, 24 and so on, so 21 settles on 20.
        QTest::newRow("scroll characters off the steps") << "spno_scrch"
                                                         << "NO_SCRL_CH" << 16 << 36 << 4 << "21" << 20;
        QTest::newRow("fixed characters below") << "spno_fixch"
                                                << "NO_FIXD_CH" << 16 << 32 << 4 << "12" << 16;
        QTest::newRow("scroll lines") << "spnnoscroll"
                                      << "NO_S_LINES" << 0 << 1 << 1 << "1" << 1;
    }
    void rangesAndSteps()
    {
        QFETCH(QString, spinner);
        QFETCH(QString, field);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, step);
        QFETCH(QString, typed);
        QFETCH(int, held);
        ProgramFixture f;
        // Starts at 0 so that the typed 1 in the scroll lines row is a real change.
        f.setRecord({{"NO_S_LINES", 0}});
        QVERIFY(f.start());
        Screen s(f);
        QSpinBox* box = s.spin(qPrintable(spinner));
        QCOMPARE(box->minimum(), minimum);
        QCOMPARE(box->maximum(), maximum);
        QCOMPARE(box->singleStep(), step);
        box->setFocus();
        // The typed digits must replace the old value; otherwise they would be added to it and the
        // limits would act on another number.
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Losing the focus ends the edit: the text is corrected to a permitted value, and that
        // value is in the record by the next check.
        s.leave();
        QCOMPARE(box->value(), held);
        QCOMPARE(qRound(f.recordValue(field).toDouble()), held);
        // The settings follow only on Exit.
        QTest::mouseClick(s.exit(), Qt::LeftButton);
    }

    void daktronicsThenZor()
    {
        ProgramFixture f;
        f.setRecord({{"SCOREBDMFG", "ZOR"}, {"NO_S_LINES", 1}, {"CHK_NUM", true}});
        QVERIFY(f.start());
        Screen s(f);
        QVERIFY(s.numeric()->isChecked());
        s.choose(1); // DAKTRONICS
        QVERIFY(s.spin("spno_sblines")->isEnabled());
        QVERIFY(s.zorControlsDisabled());
        QCOMPARE(s.spin("spnnoscroll")->value(), 0);
        QVERIFY(!s.numeric()->isChecked());
        // These two fields are already written while the list still has the focus, before the code
        // of the make.
        QCOMPARE(f.recordValue("NO_S_LINES").toInt(), 0);
        QCOMPARE(f.recordValue("CHK_NUM").toBool(), false);
        // The code itself is written when the list is left.
        QCOMPARE(f.recordValue("SCOREBDMFG").toString(), QString("ZOR"));
        s.leave();
        QCOMPARE(f.recordValue("SCOREBDMFG").toString(), QString("DAK"));
        // The choice of the list alone moved no focus.
        s.choose(0); // ZOR
        QVERIFY(s.zorControlsEnabled());
        // Going back to ZOR enables the controls again but does not bring back the values that
        // DAKTRONICS cleared.
        QCOMPARE(s.spin("spnnoscroll")->value(), 0);
        QVERIFY(!s.numeric()->isChecked());
        s.leave();
        QCOMPARE(f.recordValue("SCOREBDMFG").toString(), QString("ZOR"));
        QCOMPARE(f.recordValue("NO_S_LINES").toInt(), 0);
    }

    void colAndKyrAlsoClearTheScrollLine_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("code");
        QTest::newRow("COLORADO") << 2 << "COL";
        QTest::newRow("KYROTEC") << 3 << "KYR";
    }
    void colAndKyrAlsoClearTheScrollLine()
    {
        QFETCH(int, entry);
        QFETCH(QString, code);
        ProgramFixture f;
        // Begins with a scroll line of 1, so the 0 found afterwards comes from the choice.
        f.setRecord({{"NO_S_LINES", 1}});
        QVERIFY(f.start());
        Screen s(f);
        s.choose(entry);
        s.leave();
        QVERIFY(s.zorControlsDisabled());
        QCOMPARE(f.recordValue("NO_S_LINES").toInt(), 0);
        QCOMPARE(f.recordValue("SCOREBDMFG").toString(), code);
    }

    // NONE clears the numeric flag in the control and the record, but leaves the scroll line and
    // the enabling as they were. The result therefore depends on the make chosen before it.
    void noneSwitchesNumericOffAndChangesNoEnabling()
    {
        ProgramFixture f;
        f.setRecord({{"SCOREBDMFG", "ZOR"}, {"NO_S_LINES", 1}, {"CHK_NUM", true}});
        QVERIFY(f.start());
        Screen s(f);
        s.choose(4); // NONE
        QVERIFY(s.zorControlsEnabled());
        QCOMPARE(s.spin("spnnoscroll")->value(), 1);
        QVERIFY(!s.numeric()->isChecked());
        QCOMPARE(f.recordValue("CHK_NUM").toBool(), false);
        QCOMPARE(f.recordValue("NO_S_LINES").toInt(), 1);
        // From a DAK board NONE leaves the ZOR controls disabled.
        s.choose(1);
        s.choose(4);
        QVERIFY(s.zorControlsDisabled());
    }

    // One click reverses the numeric flag, and the fixed characters spinner is then enabled only
    // if the flag ended off and there are board lines. With the flag on and 6 lines, the click
    // turns it off and enables the spinner; with 0 lines the same click leaves it disabled.
    void theNumericRule_data()
    {
        QTest::addColumn<bool>("numericBefore");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("fixedEnabled");
        QTest::newRow("off, lines: turned on, disabled") << false << 6 << false;
        QTest::newRow("on, lines: turned off, enabled") << true << 6 << true;
        QTest::newRow("on, no lines: turned off, still disabled") << true << 0 << false;
        QTest::newRow("off, no lines: disabled") << false << 0 << false;
    }
    void theNumericRule()
    {
        QFETCH(bool, numericBefore);
        QFETCH(int, lines);
        QFETCH(bool, fixedEnabled);
        ProgramFixture f;
        f.setRecord({{"SCOREBDMFG", "ZOR"}, {"CHK_NUM", numericBefore}, {"NO_LINES", lines}});
        QVERIFY(f.start());
        Screen s(f);
        QTest::mouseClick(s.numeric(), Qt::LeftButton);
        QCOMPARE(s.numeric()->isChecked(), !numericBefore);
        QCOMPARE(f.recordValue("CHK_NUM").toBool(), !numericBefore);
        QCOMPARE(s.spin("spno_fixch")->isEnabled(), fixedEnabled);
    }

    void theScrollLinesSpinnerMovesOnToExit()
    {
        ProgramFixture f;
        f.setRecord({{"SCOREBDMFG", "ZOR"}, {"NO_S_LINES", 0}});
        QVERIFY(f.start());
        Screen s(f);
        QSpinBox* box = s.spin("spnnoscroll");
        box->setFocus();
        // One step from 0 reaches 1, and the screen itself moves the focus to Exit. The record is
        // written without any call to leave().
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->value(), 1);
        QVERIFY(s.exit()->hasFocus());
        QCOMPARE(f.recordValue("NO_S_LINES").toInt(), 1);
    }

    void portsAndTheirWrite()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        Screen s(f);
        QTest::mouseClick(s.port(2), Qt::LeftButton);
        QVERIFY(s.port(2)->isChecked());
        QCOMPARE(f.recordValue("TIME_PORT").toInt(), 2);
        // The record already holds port 2 while the running program still works with port 1; Exit
        // brings them together.
        QCOMPARE(f.program->settings().time_com, 1);
        QTest::mouseClick(s.exit(), Qt::LeftButton);
        QCOMPARE(f.program->settings().time_com, 2);
    }

    void theProbe()
    {
        PtyPair free;
        PtyPair held;
        QVERIFY(free.isRunning() && held.isRunning());
        // QSerialPort opens a device for exclusive access, so the screen's own attempt on this one
        // must fail and mark it as in use.
        QSerialPort other(held.near());
        QVERIFY(other.open(QIODevice::ReadWrite));
        ProgramFixture f;
        QVERIFY(f.start());
        board::PortMap& map = f.program->ports().portMap();
        // The map is set before the screen is built, because the ports are tried as it opens. Com2
        // is free, Com3 is held, Com4 leads to a missing device and Com5 to Com9 lead nowhere.
        QVERIFY(map.setEntry(2, free.near()));
        QVERIFY(map.setEntry(3, held.near()));
        QVERIFY(map.setEntry(4, f.dir.filePath("no-such-device")));
        for (int p = 5; p <= 9; ++p)
            QVERIFY(map.setEntry(p, "none"));
        Screen s(f);
        // Com1: the virtual scoreboard of a new installation.
        QCOMPARE(s.port(1)->text(), QString("Com1"));
        QVERIFY(s.port(1)->isEnabled());
        QCOMPARE(s.port(2)->text(), QString("Com2"));
        QVERIFY(s.port(2)->isEnabled());
        QCOMPARE(s.port(3)->text(), QString("Com3(in use)"));
        QVERIFY(s.port(3)->isEnabled());
        QVERIFY(!s.port(4)->isEnabled());
        for (int p = 5; p <= 9; ++p)
            QVERIFY(!s.port(p)->isEnabled());
        // Ports that cannot be opened are shown by their text and enabling alone, without a
        // message to the operator.
        QVERIFY(f.dialogs.asked.isEmpty());
        // The probe released every port it opened, and a port in use can still be chosen.
        QCOMPARE(f.program->ports().w8250_init(1, 2, 9600, 8, 0, 1, 1024, 128), 0);
        // Gives channel 1 back, so that the click on Com3 below starts with no port held by the
        // test.
        QCOMPARE(f.program->ports().deinit_port(1), 0);
        QTest::mouseClick(s.port(3), Qt::LeftButton);
        QCOMPARE(f.recordValue("TIME_PORT").toInt(), 3);
        // Where each port leads is shown beside it.
        QCOMPARE(s.w->findChild<QLabel*>("lblDevice1")->text(), QString("virtual scoreboard"));
        QCOMPARE(s.w->findChild<QLabel*>("lblDevice2")->text(), free.near());
        QCOMPARE(s.w->findChild<QLabel*>("lblDevice5")->text(), QString("no device"));
    }

    void aBoardScreenHoldingThePortMakesItInUse()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        board::SerialPorts& ports = f.program->ports();
        // A board screen holds channel 1 on the virtual scoreboard of Com1.
        QCOMPARE(ports.w8250_init(1, 1, 9600, 8, 0, 1, 1024, 128), 0);
        Screen s(f);
        // The holder here is the program itself, not another one, and the port is still marked.
        QCOMPARE(s.port(1)->text(), QString("Com1(in use)"));
        // The probe did not release the screen's channel.
        QVERIFY(ports.transport(1) != nullptr);
        QVERIFY(ports.virtualBoard()->isOpen());
        ports.deinit_port(1);
    }

    void theDeviceOfTheScoreboardPort()
    {
        PtyPair pty;
        QVERIFY(pty.isRunning());
        ProgramFixture f;
        f.setRecord({{"TIME_PORT", 2}});
        QVERIFY(f.start());
        // Set after start() and before the screen opens, so the button of Com2 begins disabled and
        // can be seen to become enabled.
        f.program->ports().portMap().setEntry(2, "none");
        Screen s(f);
        QVERIFY(!s.port(2)->isEnabled());
        auto* device = s.get<QComboBox>("cmbDevice");
        device->setFocus();
        // Setting the text from code does not emit editingFinished(), so the signal that marks the
        // end of typing is sent by hand.
        device->lineEdit()->setText(pty.near());
        emit device->lineEdit()->editingFinished();
        QCOMPARE(f.program->ports().portMap().entry(2), pty.near());
        QVERIFY(s.port(2)->isEnabled());
        QCOMPARE(s.w->findChild<QLabel*>("lblDevice2")->text(), pty.near());
        // Looks the entry up by its stored data, the same word that the port map keeps, and not by
        // the text shown.
        const int virtualIndex = device->findData(QString("virtual"));
        QVERIFY(virtualIndex >= 0);
        device->setCurrentIndex(virtualIndex);
        emit device->activated(virtualIndex);
        QCOMPARE(f.program->ports().portMap().entry(2), QString("virtual"));
        QCOMPARE(s.w->findChild<QLabel*>("lblDevice2")->text(), QString("virtual scoreboard"));
    }

    void aRecordHeldElsewhereIsWaitedFor()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        Screen s(f);
        // Another program holds the settings record for a moment.
        store::Session other(f.installation.mainDir(), f.installation.dataDir());
        store::Table& held = other.GF("0", "SYSCOM", false);
        QVERIFY(held.tryLockRecord(1));
        // The click below waits inside the main thread until the record is free, so the lock has
        // to be released from a second thread, 300 ms later.
        std::thread release([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.unlockRecord(1);
        });
        QTest::mouseClick(s.port(2), Qt::LeftButton);
        // Joined before any check: a failing check returns from the test, and destroying a thread
        // that is still joinable ends the whole process. It also keeps the table alive until the
        // thread has finished with it.
        release.join();
        // One message for the whole wait, however many times the lock is tried meanwhile.
        QCOMPARE(f.dialogs.asked.size(), 1);
        QVERIFY2(f.dialogs.asked.at(0).text.startsWith("WAITING FOR RECORD NO.    1 IN FILE "),
                 qPrintable(f.dialogs.asked.at(0).text));
        QCOMPARE(f.dialogs.asked.at(0).buttons, core::Dialogs::Buttons::Ok);
        QCOMPARE(f.dialogs.asked.at(0).icon, core::Dialogs::Icon::None);
        // The write was delayed, not dropped: the chosen port is in the record once the lock is
        // gone.
        QCOMPARE(f.recordValue("TIME_PORT").toInt(), 2);
    }

    void exitReloadsTheSettingsAndCloses()
    {
        ProgramFixture f;
        f.setRecord({{"SCOREBDMFG", "ZOR"}, {"NO_LANES", 6}, {"NO_LINES", 6}, {"NO_S_LINES", 1}});
        QVERIFY(f.start());
        f.program->settings().sb = 2; // as a run screen leaves it
        Screen s(f);
        QSpinBox* lines = s.spin("spno_sblines");
        lines->setFocus();
        lines->selectAll();
        QTest::keyClicks(lines, "8");
        // Moving to the list takes the focus from the lines spinner, which completes the typed 8.
        s.choose(2); // COLORADO, which also clears the scroll line
        QCOMPARE(f.program->settings().sys_fixed, 6);
        QCOMPARE(f.program->settings().sb, 2);
        // Attached before Exit is clicked, as the deletion must be counted from the beginning.
        QSignalSpy closed(s.w, &QObject::destroyed);
        QTest::mouseClick(s.exit(), Qt::LeftButton);
        const core::SysSettings& settings = f.program->settings();
        QCOMPARE(settings.sys_sbmfg, QString("COL"));
        QCOMPARE(settings.sys_fixed, 8);
        QCOMPARE(settings.sys_scroll, 0);
        // It was 2 until the click, so the reload also replaces what a run screen left behind, not
        // just the fields of the record.
        QCOMPARE(settings.sb, 8);
        QCOMPARE(settings.sb_nl, 9);
        QCOMPARE(int(settings.lad[2].first), 186);
        QVERIFY(!s.w->isVisible());
        // The window is hidden at once but deleted later. The test does not return to the event
        // loop, so it delivers the pending deletion itself; s.w must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(closed.count(), 1);
        // The program's own pointer is cleared with the window, so it does not hand out a deleted
        // screen.
        QVERIFY(f.program->systemScreen() == nullptr);
    }

    void theCloseBoxWritesAndReloadsToo()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        Screen s(f);
        QSpinBox* lanes = s.spin("spno_lanes");
        lanes->setFocus();
        lanes->selectAll();
        QTest::keyClicks(lanes, "9");
        // Closed with the cursor still in the lanes box and no leave() before it, so closing has
        // to complete the typed 9, write it and reload the settings.
        QVERIFY(s.w->close());
        QCOMPARE(f.recordValue("NO_LANES").toInt(), 9);
        QCOMPARE(f.program->settings().imaxlane, 9);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class.
VORNELLA_UI_TEST_MAIN(TestSystemScreen)
#include "tst_systemscreen.moc"
