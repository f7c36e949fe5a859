/*
 * Runs key translation, the notice window, the help pages, the message boxes and the web address
 * check on their own, without starting the program around them. Data-driven slots take their rows
 * from the slot of the same name ending in _data. Calls that block until the user answers are
 * answered by a single-shot timer set before the call, since nothing after the call runs until it
 * returns. The help tests read the pages from the resources under :/help, so these have to be
 * linked into the test binary.
 */
#include "core/SysSettings.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/NoticeWindow.h"
#include "ui/shell/Shell.h"
#include "ui/shell/WidgetDialogs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace vornella;

// The smaller parts of the program's shell: upper-case typing, the notice window, the help pages
// and the web address check.
class TestShellParts : public QObject
{
    Q_OBJECT

private slots:
    // Modifiers are kept as int in the table and turned back into Qt::KeyboardModifiers by the
    // test.
    void upperCaseTyping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a letter") << "a" << int(Qt::NoModifier) << "A";
        // Shift reverses the case instead of forcing capitals, so the A that arrives with Shift
        // comes out as a. That keeps small letters within reach while capitals are on.
        QTest::newRow("with Shift, as under Caps Lock") << "A" << int(Qt::ShiftModifier) << "a";
        // An upper-casing limited to ASCII would leave é as it is; this row needs the Unicode
        // rule.
        QTest::newRow("an accented letter")
            << QString::fromUtf8("é") << int(Qt::NoModifier) << QString::fromUtf8("É");
        QTest::newRow("a digit") << "7" << int(Qt::NoModifier) << "7";
        // Text that comes with Control or Alt is expected back unchanged, so shortcuts and menu
        // keys still match their small letters.
        QTest::newRow("a shortcut") << "x" << int(Qt::ControlModifier) << "x";
        QTest::newRow("a menu key") << "l" << int(Qt::AltModifier) << "l";
    }
    void upperCaseTyping()
    {
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QTEST(ui::CapsLock::typed(text, Qt::KeyboardModifiers(modifiers)), "typed");
    }

    // Sends real key events to a QLineEdit, so the route from event to box is checked too, not
    // just the translation.
    void aTextBoxReceivesUpperCase()
    {
        ui::CapsLock caps;
        QLineEdit edit;
        edit.show();
        // A CapsLock that merely exists changes nothing: before switchOn() the text arrives as
        // typed.
        QTest::keyClicks(&edit, "free 4x100");
        QCOMPARE(edit.text(), QString("free 4x100"));
        edit.clear();
        caps.switchOn();
        QVERIFY(caps.isOn());
        QTest::keyClicks(&edit, "free 4x100");
        // K typed with Shift comes out as k and lands behind the capitals, which gives FREE
        // 4X100k.
        QTest::keyClicks(&edit, "K", Qt::ShiftModifier);
        QCOMPARE(edit.text(), QString("FREE 4X100k"));
    }

    // With true as its second argument DISBMESS returns only after a key, so the visible state has
    // to be checked from inside the wait.
    void theNoticeWaitsForAKey()
    {
        core::SysSettings settings;
        QWidget anchor;
        anchor.resize(1000, 700);
        anchor.show();
        ui::NoticeWindow notice(settings, &anchor);
        const QStringList lines{"error number1", "Error message: x"};
        bool answered = false;
        // Fires inside the wait of DISBMESS, 50 ms after it is set. QVERIFY in a lambda leaves the
        // lambda alone, so answered is set after the checks and tested again outside.
        QTimer::singleShot(50, &notice, [&] {
            QVERIFY(notice.isVisible());
            QVERIFY(notice.waiting());
            QVERIFY(notice.findChild<QLabel*>("prompt")->isVisible());
            answered = true;
            QTest::keyClick(&notice, Qt::Key_Return);
        });
        notice.DISBMESS(lines, true);
        QVERIFY(answered);
        QVERIFY(!notice.isVisible());
        QCOMPARE(notice.windowTitle(), QString("  "));
    }

    // With false DISBMESS returns at once and leaves the notice standing without its prompt;
    // removeNotice() takes it down.
    void theNoticeWithoutWaitStaysUntilRemoved()
    {
        core::SysSettings settings;
        QWidget anchor;
        anchor.resize(1000, 700);
        anchor.show();
        ui::NoticeWindow notice(settings, &anchor);
        const QString line = "FILE SET IN USE IN ANOTHER AREA -- WAITING";
        notice.DISBMESS({line}, false);
        QVERIFY(notice.isVisible());
        QVERIFY(!notice.waiting());
        QVERIFY(!notice.findChild<QLabel*>("prompt")->isVisible());
        QCOMPARE(notice.findChild<QLabel*>("lines")->text(), line);
        // Columns 16 to 63 and rows 9 to 13 of the cells of the main window.
        const QSize cell = notice.cell();
        // Both ends count: columns 16 to 63 are 63 - 16 + 1 = 48 cells and rows 9 to 13 are 5. A
        // cell of 8 by 16 pixels would make a notice of 384 by 80.
        QCOMPARE(notice.geometry().size(), QSize(48 * cell.width(), 5 * cell.height()));
        // The geometry of a window is in screen coordinates, so the anchor's corner is mapped to
        // the screen before the cells are added. With cells of 8 by 16 the offset is 128 across
        // and 144 down.
        QCOMPARE(notice.geometry().topLeft(),
                 anchor.mapToGlobal(QPoint(0, 0)) + QPoint(16 * cell.width(), 9 * cell.height()));
        notice.removeNotice();
        QVERIFY(!notice.isVisible());
    }

    // Follows each listed topic number to its page, and to the place within the page if the
    // address names one.
    void everyHelpTopicHasItsPage()
    {
        // The numbers are listed by hand and skip 6 to 9; a new topic is covered once its number
        // is added here.
        for (int topic : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
            const QUrl page = ui::HelpWindow::pageOf(topic);
            // A colon before the path turns it into a resource name, as in :/help/ followed by the
            // file.
            const QString file = ":" + page.path();
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray html = f.readAll();
            QVERIFY2(html.contains("<h1>"), qPrintable(file));
            // A fragment without a matching id would open the page at its top instead of at the
            // topic. The search expects the id in double quotes.
            if (page.hasFragment())
                QVERIFY2(html.contains("id=\"" + page.fragment().toUtf8() + "\""),
                         qPrintable(page.toString()));
        }
        // An unknown number falls back to the contents page.
        QCOMPARE(ui::HelpWindow::pageOf(999), ui::HelpWindow::pageOf(ui::HelpWindow::Contents));
    }

    // The first page says how the program types.
    void theContentsSayThatTheProgramTypesInCapitals()
    {
        QFile f(":" + ui::HelpWindow::pageOf(ui::HelpWindow::Contents).path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // simplified() folds line breaks and runs of spaces into single spaces, so a phrase
        // wrapped in the HTML source is still found.
        const QString page = QString::fromUtf8(f.readAll()).simplified();
        QVERIFY(page.contains("<b>The program types in capitals</b>"));
        QVERIFY(page.contains("<b>Shift</b> gives small letters"));
    }

    void everyLinkOfTheHelpLeadsToAPage()
    {
        const QStringList pages = QDir(":/help").entryList(QDir::Files);
        // Without a lower bound an empty resource folder would pass, as the loop below would have
        // nothing to check.
        QVERIFY(pages.size() >= 15);
        // The first group stops at # and refuses a colon: sets.html#copy yields sets.html, while
        // addresses with a scheme and links that are a bare fragment do not match.
        const QRegularExpression link("href=\"([^\"#:]+)(#[^\"]*)?\"");
        for (const QString& name : pages) {
            QFile f(":/help/" + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(pages.contains(target), qPrintable(name + " -> " + target));
            }
        }
    }

    // The topic is set on the screen and not on the box with the focus, so F1 has to find it by
    // going up from the focused control to its parents.
    void f1OpensTheTopicOfTheFocusedControl()
    {
        ui::HelpWindow help;
        help.installF1();
        QWidget screen;
        screen.setProperty(ui::HelpWindow::topicProperty, 13);
        auto* edit = new QLineEdit(&screen);
        screen.show();
        // Keyboard focus belongs to the active window, so the window is activated before the box
        // asks for it.
        QApplication::setActiveWindow(&screen);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        QVERIFY(help.isVisible());
        QCOMPARE(help.currentPage(), ui::HelpWindow::pageOf(13));
        // A page that failed to load would leave the browser nearly empty although its address is
        // right.
        QVERIFY(help.findChild<QTextBrowser*>("helpBrowser")->toPlainText().size() > 100);
    }

    // The click column holds a QMessageBox button, the two answer columns hold core::Dialogs
    // answers. The two sets of numbers must not be mixed.
    void theMessageBoxesOfTheDesktop_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("answer");
        using D = core::Dialogs;
        QTest::newRow("Yes/No, No preselected, Yes clicked")
            << int(D::Buttons::YesNo) << int(D::Answer::No) << int(QMessageBox::Yes) << int(D::Answer::Yes);
        QTest::newRow("Yes/No, No clicked")
            << int(D::Buttons::YesNo) << int(D::Answer::No) << int(QMessageBox::No) << int(D::Answer::No);
        QTest::newRow("OK") << int(D::Buttons::Ok) << int(D::Answer::Ok) << int(QMessageBox::Ok)
                            << int(D::Answer::Ok);
        QTest::newRow("Retry/Cancel") << int(D::Buttons::RetryCancel) << int(D::Answer::Retry)
                                      << int(QMessageBox::Cancel) << int(D::Answer::Cancel);
    }
    void theMessageBoxesOfTheDesktop()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, click);
        QFETCH(int, answer);
        ui::WidgetDialogs dialogs;
        QString seenText;
        QString seenTitle;
        int seenDefault = -1;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // Runs as soon as ask() starts its event loop. The box exists only during that call, so
        // its text, icon and default button are copied out for the checks below.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            // Minus one stands for a box without a default button.
            seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : -1;
            box->button(QMessageBox::StandardButton(click))->click();
        });
        const core::Dialogs::Answer got = dialogs.ask(
            {"Do you really want to exit VORNELLA?", "Exiting VORNELLA", core::Dialogs::Icon::Question,
             core::Dialogs::Buttons(buttons), core::Dialogs::Answer(defaultAnswer)});
        QCOMPARE(int(got), answer);
        QCOMPARE(seenText, QString("Do you really want to exit VORNELLA?"));
        QCOMPARE(seenTitle, QString("Exiting VORNELLA"));
        QCOMPARE(seenIcon, QMessageBox::Question);
        // No has to be the default here, so that a hasty Enter does not exit the program.
        if (buttons == int(core::Dialogs::Buttons::YesNo))
            QCOMPARE(seenDefault, int(QMessageBox::No));
    }

    void onlyWebAddressesGoToTheShell_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://www.zor-scoreboards.example/" << true;
        QTest::newRow("http") << "http://example.com/x?y=1" << true;
        QTest::newRow("a file") << "file:///bin/sh" << false;
        QTest::newRow("a path") << "/usr/bin/xterm" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
    }
    // GOURL is called for refused addresses only, so no browser opens during the test.
    void onlyWebAddressesGoToTheShell()
    {
        QFETCH(QString, address);
        QTEST(ui::Shell::isWebAddress(address), "web");
        if (!ui::Shell::isWebAddress(address))
            QVERIFY(!ui::Shell::GOURL(address));
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after it.
QTEST_MAIN(TestShellParts)
#include "tst_shellparts.moc"
