// The message board driven offscreen by its control names over a real installation and the virtual
// board: the rows of the configured lines, the scroll and fixed boxes, the alternate boxes by their
// flags, TRANSMIT as the board decodes it, NEW and COPY through the naming dialog (a taken name
// refused), DELETE declined and done, the shortcut menu's centring and clipboard items with their
// status texts, and from the menu after the time-of-day clock, holding the board until CLOSE.
#include "boardsim/BoardPanel.h"
#include "messages/MessageStore.h"
#include "ProgramFixture.h"
#include "PtyPair.h"
#include "ui/scoreboard/MessageBoard.h"
#include "ui/scoreboard/Messbd.h"
#include "ui/scoreboard/Msgshtct.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/MainWindow.h"
#include "VirtualBoardFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <thread>

using namespace vornella;
using messages::Message;
using Names = ui::MainMenu::Names;

namespace {

// A message board on the virtual board of a new installation holding two messages.
struct Board
{
    // The settings are moved into the fixture, so the parameter is not used after that; the store
    // and the screen take theirs from the fixture.
    explicit Board(core::SysSettings settings) : f(std::move(settings)), store(*f.session, f.s)
    {
        // The store is opened, filled and closed again before the screen exists, so the screen has
        // to open the table itself in start().
        store.open();
        const qint64 first = store.create();
        store.rename(first, "MEET");
        // write() takes no record number and fills the message create() has just made. The flag S2
        // makes A2 the one alternate in use, and L9 lies beyond the lines of the boards tested
        // here.
        store.write({{"SCROLL", "WELCOME TO THE MEET"},
                     {"L1", "LANE ONE"},
                     {"L2", "LANE TWO"},
                     {"S2", true},
                     {"A2", "SECOND"},
                     {"L9", "NINE"}});
        const qint64 second = store.create();
        store.rename(second, "PRACTICE");
        // SCRL_STAT 2 selects the fixed text. The blanks around GO and before FAST are there for
        // the centring test, which has to drop them first.
        store.write({{"SCRL_STAT", 2}, {"SC_FIXD", "PRACTICE TODAY"}, {"L1", "  GO  "}, {"A1", " FAST"}});
        store.close();
        // A wait for a record held elsewhere is recorded as a question, so a test can count the
        // waits and read their text in dialogs.asked.
        f.session->lockWait = [this](const QString& text) {
            f.dialogs.ask({text, {}, {}, {}, {}});
        };
        screen = std::make_unique<ui::MessageBoard>(*f.session, f.s, f.board, f.dialogs);
    }

    // Finds a control by type and object name. A wrong name ends the whole test program with that
    // name in the message, which is easier to trace than a null pointer used later.
    template <typename W> W* get(const QString& name) const
    {
        W* w = screen->findChild<W*>(name);
        if (w == nullptr)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* box(const QString& name) const { return get<QLineEdit>(name); }
    QListWidget* names() const { return get<QListWidget>("lstMessage"); }
    void click(const QString& button) const { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < names()->count(); ++i)
            out << names()->item(i)->text();
        return out;
    }
    // The stored message, as another program reads it.
    Message stored(qint64 recno) const
    {
        // A second session over the same folders sees what has been written to the table, not what
        // is still waiting in a box of the screen. The message is returned by value because the
        // session closes with this function.
        store::Session other(f.installation.mainDir(), f.installation.dataDir());
        store::Table& t = other.GF("0", "MESSAGE", false, "VORNELLA2");
        t.go(recno);
        return Message::read(t);
    }
    bool open()
    {
        // A screen that fails to start is not shown. The wait for activation matters because many
        // tests depend on focus changes, which an inactive window does not deliver.
        if (!screen->start())
            return false;
        screen->show();
        QApplication::setActiveWindow(screen.get());
        return QTest::qWaitForWindowActive(screen.get());
    }

    // The order of these members counts: the store and the screen are built on the fixture, so it
    // comes first, and the screen, being last, is destroyed before the rest.
    VirtualBoardFixture f;
    messages::MessageStore store;
    std::unique_ptr<ui::MessageBoard> screen;
};

} // namespace

class TestMessageBoard : public QObject
{
    Q_OBJECT

private slots:
    void showsTheConfiguredLinesAndTransmits()
    {
        Board b(boardSettings("ZOR", 8, 1, false, 8, 32, 16));
        QVERIFY(b.open());
        QCOMPARE(b.screen->windowTitle(), QString("Message board"));
        QVERIFY(!(b.screen->windowFlags() &
                  (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The page delay of the settings record (3) went out when the screen opened.
        QCOMPARE(b.f.frames.first(), QByteArray("\x02"
                                                "86\x03"));
        // The board counts the delay in half seconds: 3 seconds become 6, the digit seen in the
        // frame above.
        QCOMPARE(b.f.decoder->face().pageDelayHalfSeconds, 6);
        QCOMPARE(b.listed(), (QStringList{"MEET", "PRACTICE"}));
        QCOMPARE(b.names()->currentRow(), 0);
        QCOMPARE(b.get<QLabel>("lblMessage")->text(), QString("MESSAGE"));
        QCOMPARE(b.get<QGroupBox>("opgScroll")->title(), QString("Scrolling Line"));
        QVERIFY(b.get<QRadioButton>("optScroll")->isChecked());
        QVERIFY(b.get<QPlainTextEdit>("edtScroll")->isVisible());
        QVERIFY(!b.box("txtScFixd")->isVisible());
        QCOMPARE(b.get<QPlainTextEdit>("edtScroll")->toPlainText(), QString("WELCOME TO THE MEET"));
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(b.get<QLabel>(QString("lblLane%1").arg(n))->isVisible(), n <= 8);
            QCOMPARE(b.box(QString("txtL%1").arg(n))->isVisible(), n <= 8);
            QCOMPARE(b.box(QString("txtA%1").arg(n))->isEnabled(), n == 2);
        }
        QCOMPARE(b.box("txtL2")->text(), QString("LANE TWO"));
        QCOMPARE(b.box("txtA2")->text(), QString("SECOND"));

        // Ticking a flag enables its alternate box and is written at once.
        QTest::mouseClick(b.get<QCheckBox>("chkS3"), Qt::LeftButton);
        QVERIFY(b.box("txtA3")->isEnabled());
        // The arrays of a stored message count from 0 and the control names from 1, so index 2
        // belongs to chkS3.
        QVERIFY(b.stored(1).s[2]);
        // What is typed goes into the message when the box is left.
        b.box("txtL3")->setFocus();
        QTest::keyClicks(b.box("txtL3"), "LANE THREE");
        // Typing alone stores nothing yet: the text is still in the box while the box has the
        // focus.
        QCOMPARE(b.stored(1).l[2], QString());
        b.box("txtA3")->setFocus();
        QCOMPARE(b.stored(1).l[2], QString("LANE THREE"));
        QTest::keyClicks(b.box("txtA3"), "ALT THREE");

        // Drops the frames sent so far, so that the count further down covers this transmission
        // alone.
        b.f.takeFrames();
        b.click("cmdTransmit"); // the box's text is written first and sent as shown
        QCOMPARE(b.stored(1).a[2], QString("ALT THREE"));
        const boardsim::BoardFace& face = b.f.decoder->face();
        QVERIFY(face.scrolling);
        // The scroll text goes out followed by 16 blanks, and the comparison includes them.
        QCOMPARE(face.scrollText, QByteArray("WELCOME TO THE MEET") + QByteArray(16, ' '));
        QCOMPARE(b.f.line(3), QString("LANE THREE").leftJustified(16));
        QCOMPARE(face.lines[3].alternate, QByteArray("ALT THREE").leftJustified(16));
        QVERIFY(face.lines[2].alternating);
        QVERIFY(!face.lines[1].alternating);
        QCOMPARE(b.f.takeFrames().size(), 3 + 8 + 2);
        QCOMPARE(b.get<QLabel>("lblStatus")->text(), QString("Message sent to the board"));

        // The second message shows its fixed text; "Scroll" brings the scroll box back.
        b.names()->setCurrentRow(1);
        QVERIFY(b.get<QRadioButton>("optFixed")->isChecked());
        QVERIFY(b.box("txtScFixd")->isVisible());
        QVERIFY(!b.get<QPlainTextEdit>("edtScroll")->isVisible());
        QCOMPARE(b.box("txtScFixd")->text(), QString("PRACTICE TODAY"));
        // Choosing the option stores it at once, unlike typed text, which waits until its box is
        // left.
        QTest::mouseClick(b.get<QRadioButton>("optScroll"), Qt::LeftButton);
        QVERIFY(b.get<QPlainTextEdit>("edtScroll")->isVisible());
        QCOMPARE(b.stored(2).scrl_stat, Message::scrolling);

        b.click("cmdClose");
        QVERIFY(!b.screen->isVisible());
        // The board must be released and the table closed along with the screen; while the screen
        // is open timer_ok() is true, as the last test checks.
        QVERIFY(!b.f.board.timer_ok());
        QVERIFY(b.f.session->table("MESSAGE") == nullptr);
    }

    void aNumericBoardShowsOnlyTheLabelsYetSendsEveryLine()
    {
        // Four lines, no scroll line and a numeric board, in contrast to the first test.
        Board b(boardSettings("ZOR", 4, 0, true, 8, 32, 16));
        QVERIFY(b.open());
        // The lane labels remain, but the boxes and flags are hidden. The texts stored for the
        // lines are sent all the same, as the frames below show.
        for (int n = 1; n <= 4; ++n) {
            QVERIFY(b.get<QLabel>(QString("lblLane%1").arg(n))->isVisible());
            QVERIFY(!b.box(QString("txtL%1").arg(n))->isVisible());
            QVERIFY(!b.get<QCheckBox>(QString("chkS%1").arg(n))->isVisible());
        }
        QVERIFY(!b.get<QLabel>("lblPage1")->isVisible());
        // Without a scroll line its option and boxes are disabled.
        QVERIFY(!b.get<QGroupBox>("opgScroll")->isEnabled());
        QVERIFY(!b.get<QPlainTextEdit>("edtScroll")->isEnabled());
        b.f.takeFrames();
        b.click("cmdTransmit");
        const QList<QByteArray> frames = b.f.takeFrames();
        QCOMPARE(frames.size(), 3 + 4 + 1); // line 2 with its alternate page
        // In both frames the second character is the line number, 1 here and 2 for the alternate
        // below, and the text is padded with blanks to 16 characters.
        QVERIFY(frames.contains(stxEtx("210" + QByteArray("LANE ONE").leftJustified(16))));
        QVERIFY(frames.contains(stxEtx("A20" + QByteArray("SECOND").leftJustified(16))));
        b.screen->closeScreen();
    }

    void newAndCopyThroughTheNamingDialog()
    {
        Board b(boardSettings("ZOR", 2, 1));
        QVERIFY(b.open());
        // NEW left without Ok keeps the new message with an empty name.
        b.click("cmdNew");
        ui::Messbd* dialog = b.screen->namingDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->objectName(), QString("messbd"));
        QCOMPARE(dialog->windowTitle(), QString("Create a new message"));
        QCOMPARE(dialog->MODE(), QString("NEW"));
        QCOMPARE(dialog->findChild<QLabel*>("lblName")->text(), QString("NAME"));
        QVERIFY(dialog->findChild<QListWidget*>("lstFrom") == nullptr);
        QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit*>("txtName"));
        dialog->reject();
        QTRY_VERIFY(b.screen->namingDialog() == nullptr);
        QCOMPARE(b.listed(), (QStringList{"MEET", "PRACTICE", ""}));
        QCOMPARE(b.stored(3).name, QString());
        QCOMPARE(b.stored(3).scrl_stat, Message::scrolling);

        // A name another message has is refused; the dialog stays for another name.
        b.click("cmdNew");
        dialog = b.screen->namingDialog();
        auto* name = dialog->findChild<QLineEdit*>("txtName");
        QTest::keyClicks(name, "MEET");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        QCOMPARE(b.f.dialogs.asked.size(), 1);
        QCOMPARE(b.f.dialogs.asked.first().text, QString("THERE IS ALREADY A MESSAGE NAMED \"MEET\""));
        QVERIFY(dialog->isVisible());
        QVERIFY(name->property("refused").toBool());
        name->clear();
        QTest::keyClicks(name, "RELAY");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        QTRY_VERIFY(b.screen->namingDialog() == nullptr);
        QCOMPARE(b.listed(), (QStringList{"MEET", "PRACTICE", "", "RELAY"}));
        QCOMPARE(b.names()->currentItem()->text(), QString("RELAY"));
        QCOMPARE(b.screen->focusWidget(), b.names());

        // COPY: the message chosen under "From" is copied, scrolling, under the name given; the name
        // box starts with the current message's name.
        b.click("cmdCopy");
        dialog = b.screen->namingDialog();
        QCOMPARE(dialog->windowTitle(), QString("Copy a message"));
        QCOMPARE(dialog->findChild<QLabel*>("lblName")->text(), QString("TO"));
        auto* from = dialog->findChild<QListWidget*>("lstFrom");
        QCOMPARE(dialog->focusWidget(), from);
        name = dialog->findChild<QLineEdit*>("txtName");
        QCOMPARE(name->text(), QString("RELAY"));
        from->setCurrentRow(1);
        QCOMPARE(name->text(), QString("PRACTICE"));
        name->setText("PRACTICE 2");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        QTRY_VERIFY(b.screen->namingDialog() == nullptr);
        QCOMPARE(b.listed().last(), QString("PRACTICE 2"));
        Message copy = b.stored(5);
        QCOMPARE(copy.scrl_stat, Message::scrolling);
        QCOMPARE(copy.sc_fixd, QString("PRACTICE TODAY"));
        QCOMPARE(copy.a[0], QString(" FAST"));
        QVERIFY(b.get<QRadioButton>("optScroll")->isChecked());
        b.screen->closeScreen();
    }

    void theNamingDialogCanAlwaysBeLeft_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("way");
        for (const bool copy : {false, true})
            for (const char* way : {"Cancel", "Escape", "close box"})
                QTest::addRow("%s, %s", copy ? "COPY" : "NEW", way) << copy << QString(way);
    }

    // With a name refused, Cancel, Escape and the close box leave the naming dialog: the refused
    // name is stored nowhere, COPY makes no copy, and NEW keeps its message with an empty name.
    void theNamingDialogCanAlwaysBeLeft()
    {
        QFETCH(bool, copy);
        QFETCH(QString, way);
        Board b(boardSettings("ZOR", 2, 1));
        QVERIFY(b.open());
        b.click(copy ? "cmdCopy" : "cmdNew");
        ui::Messbd* dialog = b.screen->namingDialog();
        QVERIFY(dialog && dialog->isVisible());
        auto* name = dialog->findChild<QLineEdit*>("txtName");
        // The copy's name starts as the copied message's, which is taken.
        QCOMPARE(name->text(), copy ? QString("MEET") : QString());
        name->setText("PRACTICE");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QVERIFY(name->property("refused").toBool());
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        if (way == "Cancel")
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        else if (way == "Escape")
            QTest::keyClick(name, Qt::Key_Escape);
        else
            dialog->close();
        QTRY_VERIFY(b.screen->namingDialog() == nullptr);
        QCOMPARE(b.listed(),
                 copy ? (QStringList{"MEET", "PRACTICE"}) : (QStringList{"MEET", "PRACTICE", ""}));
        QCOMPARE(b.stored(1).name, QString("MEET"));
        QCOMPARE(b.stored(2).name, QString("PRACTICE"));
        if (!copy)
            QCOMPARE(b.stored(3).name, QString());
        b.screen->closeScreen();
    }

    void deleteDeclinedOrDoneMakesTheFirstCurrent()
    {
        Board b(boardSettings("ZOR", 2, 1));
        QVERIFY(b.open());
        b.names()->setCurrentRow(1);
        // Even a declined delete moves the selection: PRACTICE is kept, but the first message
        // becomes the current one.
        b.f.dialogs.answers.enqueue(core::Dialogs::Answer::No);
        b.click("cmdDelete");
        // A reference into the list of questions, so it is read before the next question is added,
        // which may move the elements.
        const core::Dialogs::Message& asked = b.f.dialogs.asked.last();
        QCOMPARE(asked.text, QString("ARE YOU SURE WANT TO DELETE THIS MESSAGE?"));
        QCOMPARE(asked.title, QString("DELETING PRACTICE"));
        QCOMPARE(asked.buttons, core::Dialogs::Buttons::YesNo);
        QCOMPARE(asked.icon, core::Dialogs::Icon::None);
        QCOMPARE(b.listed(), (QStringList{"MEET", "PRACTICE"}));
        QCOMPARE(b.names()->currentRow(), 0);
        // The store counts records from 1 and the list rows from 0, so row 0 goes with record 1
        // here.
        QCOMPARE(b.screen->store().current(), 1);

        // Has to be chosen again, since the declined delete went back to the first row.
        b.names()->setCurrentRow(1);
        b.f.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        b.click("cmdDelete");
        QCOMPARE(b.listed(), QStringList{"MEET"});
        QCOMPARE(b.names()->currentRow(), 0);
        // Row 0 is current after the delete, so this one removes MEET, the last message left.
        b.f.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        b.click("cmdDelete");
        QVERIFY(b.listed().isEmpty());
        // Nothing left to send, copy or delete, nor to type into.
        QVERIFY(!b.get<QPushButton>("cmdTransmit")->isEnabled());
        QVERIFY(!b.get<QPushButton>("cmdDelete")->isEnabled());
        QVERIFY(!b.box("txtL1")->isEnabled());
        QVERIFY(b.get<QPushButton>("cmdNew")->isEnabled());
        b.screen->closeScreen();
    }

    void theShortcutMenuCentresAndUsesTheClipboard()
    {
        Board b(boardSettings("ZOR", 2, 1));
        QVERIFY(b.open());
        b.names()->setCurrentRow(1); // "PRACTICE", with "  GO  " on line 1
        ui::Msgshtct* menu = b.screen->shortcutMenu();
        QCOMPARE(menu->objectName(), QString("MSGSHTCT"));
        QStringList prompts;
        for (QAction* a : menu->actions())
            prompts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(prompts, (QStringList{"Align Center", "Center All Lines", "-", "Cu&t", "&Copy", "&Paste"}));
        QCOMPARE(menu->cut()->shortcut(), QKeySequence(QKeySequence::Cut));

        // "Align Center" of "  GO  " in the 16 characters of a fixed line.
        b.screen->openShortcutMenu(b.box("txtL1"), {2, 2});
        // Opening the menu gives the focus to the box it was opened on; the items then work on
        // that box.
        QCOMPARE(QApplication::focusWidget(), b.box("txtL1"));
        QVERIFY(menu->alignCenter()->isEnabled());
        menu->alignCenter()->trigger();
        // trigger() called from code does not close the popup, so each use is followed by an
        // explicit close().
        menu->close();
        // The blanks around GO are dropped first; the 14 places left of 16 are then shared as 7
        // before and 7 after.
        QCOMPARE(b.box("txtL1")->text(), QString("       GO       "));
        // The record keeps the 7 leading blanks, which do the centring, while the trailing ones
        // are gone.
        QCOMPARE(b.stored(2).l[0], QString("       GO"));

        // Not on the scroll box.
        QTest::mouseClick(b.get<QRadioButton>("optScroll"), Qt::LeftButton);
        b.screen->openShortcutMenu(b.get<QPlainTextEdit>("edtScroll"), {2, 2});
        QVERIFY(!menu->alignCenter()->isEnabled());
        // "Center All Lines" with "Scroll" chosen centres every line and leaves the fixed text.
        menu->centerAllLines()->trigger();
        menu->close();
        const Message centred = b.stored(2);
        QCOMPARE(centred.sc_fixd, QString("PRACTICE TODAY"));
        // FAST leaves 12 of the 16 places, so 6 blanks go in front of it.
        QCOMPARE(centred.a[0], QString("      FAST"));
        // An empty line stays empty; centring does not turn it into 16 blanks.
        QCOMPARE(centred.l[1], QString());
        QCOMPARE(b.box("txtA1")->text(), QString("      FAST      "));
        // With "Fixed" chosen the fixed text is centred too.
        QTest::mouseClick(b.get<QRadioButton>("optFixed"), Qt::LeftButton);
        b.screen->openShortcutMenu(b.box("txtScFixd"), {2, 2});
        menu->centerAllLines()->trigger();
        menu->close();
        // PRACTICE TODAY has 14 characters, so 2 places are left and one blank goes in front.
        QCOMPARE(b.stored(2).sc_fixd, QString(" PRACTICE TODAY"));

        // The clipboard items act on the box, and tell what they do while hovered.
        QLineEdit* line = b.box("txtL2");
        b.screen->openShortcutMenu(line, {2, 2});
        menu->close();
        line->setText("TWO WORDS");
        // Four characters from the start take the blank after TWO as well, which is why the box
        // keeps WORDS and the clipboard gets the word with its blank.
        line->setSelection(0, 4);
        b.screen->openShortcutMenu(line, {2, 2});
        // hover() announces the item without choosing it, so the status text changes while the box
        // and the clipboard stay as they are.
        menu->cut()->hover();
        QCOMPARE(b.get<QLabel>("lblStatus")->text(),
                 QString("Removes the selection and places it onto the Clipboard"));
        menu->copy()->hover();
        QCOMPARE(b.get<QLabel>("lblStatus")->text(), QString("Copies the selection onto the Clipboard"));
        menu->paste()->hover();
        QCOMPARE(b.get<QLabel>("lblStatus")->text(), QString("Pastes the contents of the Clipboard"));
        menu->cut()->trigger();
        menu->close();
        QCOMPARE(line->text(), QString("WORDS"));
        QCOMPARE(QApplication::clipboard()->text(), QString("TWO "));
        // Position 5 is the end of WORDS, so the pasted text is added there.
        line->setCursorPosition(5);
        b.screen->openShortcutMenu(line, {2, 2});
        menu->paste()->trigger();
        menu->close();
        QCOMPARE(line->text(), QString("WORDSTWO "));
        b.screen->closeScreen();
        // closeScreen() has to write the box that still has the focus, as nothing else was entered
        // after the paste; the trailing blank is not kept.
        QCOMPARE(b.stored(2).l[1], QString("WORDSTWO"));
    }

    void transmitSaysWhenTheBoardDidNotGetTheMessage()
    {
        PtyPair pty;
        QVERIFY(pty.isRunning());
        core::SysSettings settings = boardSettings("ZOR", 2, 1);
        settings.time_com = 2;
        Board b(settings);
        b.f.s.time_com = 2;
        b.f.ports.setReconnectInterval(50);
        // Port 2 leads to the near end of the pseudo terminal, so what the board sends can be read
        // at the far end and the line can be cut at will.
        QVERIFY(b.f.ports.portMap().setEntry(2, pty.near()));
        QVERIFY(b.open());
        // Four bytes: start mark, 8, 6, end mark. The literal is split because a hex escape takes
        // in every hex digit that follows and would swallow the 8 and the 6.
        QVERIFY(pty.readFar(4) == QByteArray("\x02"
                                             "86\x03")); // the page delay
        // Sent once with the line intact, so that the other text further down can be put down to
        // the lost connection.
        b.click("cmdTransmit");
        QCOMPARE(b.get<QLabel>("lblStatus")->text(), QString("Message sent to the board"));
        pty.stop(); // the cable pulled out
        // Each attempt sends something and then looks at the connection, until the loss has been
        // noticed. The extra parentheses keep the comma from splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((b.f.board.SENDSTR("x"), !b.f.ports.transport(1)->isConnected()), 5000);
        b.click("cmdTransmit");
        QCOMPARE(b.get<QLabel>("lblStatus")->text(),
                 QString("The board did not get the message: its port is not connected"));
        b.screen->closeScreen();
    }

    void aBoxLeftWaitsForAnotherProgramAndKeepsItsChange()
    {
        Board b(boardSettings("ZOR", 2, 1));
        QVERIFY(b.open());
        // Another program changes line 2 of the message shown, then holds the record a moment.
        store::Session other(b.f.installation.mainDir(), b.f.installation.dataDir());
        store::Table& theirs = other.GF("0", "MESSAGE", false, "VORNELLA2");
        theirs.goTop();
        other.RL();
        // This change is stored while the record is still held; the thread below lets go of it
        // later.
        other.inOneUnit([&] { theirs.replace("L2", "THEIRS"); });
        // Lets go after 300 ms while the main thread is held up in its write. The thread uses the
        // other session by reference, so nothing here may touch that session before join().
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.unlockRecord();
        });
        QLineEdit* line1 = b.box("txtL1");
        line1->setFocus();
        line1->selectAll();
        QTest::keyClicks(line1, "OURS");
        // Leaving the first box starts the write, which has to wait for the record the other
        // session still holds.
        b.box("txtA2")->setFocus();
        // Joined before any check: a failing check returns at once, and destroying a thread not
        // yet joined would end the test program.
        release.join();
        // One wait is reported, not one for every attempt to get the record.
        QCOMPARE(b.f.dialogs.asked.size(), 1);
        QVERIFY(b.f.dialogs.asked.first().text.startsWith("WAITING FOR RECORD NO.    1 IN FILE "));
        // Only what the coach changed is written: the other program's line stays.
        QCOMPARE(b.stored(1).l[0], QString("OURS"));
        QCOMPARE(b.stored(1).l[1], QString("THEIRS"));
        b.screen->closeScreen();
        QCOMPARE(b.stored(1).l[1], QString("THEIRS"));
    }

    void fromTheMenuAfterTheClockHoldingTheBoard()
    {
        ProgramFixture f;
        QVERIFY(f.start());
        QAction* pad = f.menuItem(Names::messageBoard);
        QVERIFY(pad->isEnabled()); // a new installation's board is ZOR
        f.menuItem(Names::timeOfDayClock)->trigger();
        QVERIFY(ui::Tod::current() != nullptr);
        pad->trigger();
        // The clock is gone as soon as the pad's action returns, while the message board may take
        // a moment longer and is waited for.
        QVERIFY(ui::Tod::current() == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(ui::MessageBoard::current() != nullptr, 3000);
        ui::MessageBoard* screen = ui::MessageBoard::current();
        QTRY_VERIFY(screen->isVisible());
        QCOMPARE(screen->parentWidget(), f.program->mainWindow());
        // The port is the virtual board: it is shown inside the screen.
        QVERIFY(screen->boardPanel() != nullptr && screen->boardPanel()->isVisible());
        // A second choice finds the open screen, so the main window still has one MessageBoard
        // child.
        pad->trigger(); // brought forward, not opened twice
        QCOMPARE(f.program->mainWindow()->findChildren<ui::MessageBoard*>().size(), 1);
        QVERIFY(f.program->context().scoreboard.timer_ok());
        // Emptied so that the count below covers the clock's refusal alone.
        f.dialogs.asked.clear();
        // The order is not symmetrical: the message board closes a running clock, but the clock
        // does not close the message board and asks the user to exit it first.
        f.menuItem(Names::timeOfDayClock)->trigger();
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.first().text,
                 QString("The board is in use by the Message board. Exit it first, then open the clock."));
        QTest::mouseClick(screen->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        QTRY_VERIFY(ui::MessageBoard::current() == nullptr);
        // With the screen gone the board is free again, so the clock would no longer find it in
        // use by the message board.
        QVERIFY(!f.program->context().scoreboard.timer_ok());
        QVERIFY(f.ends.isEmpty());
    }
};

VORNELLA_UI_TEST_MAIN(TestMessageBoard)
#include "tst_messageboard.moc"
