// The REMOTE button of the run screen and the EZ workout, offscreen: the remote starts and stops
// with it and with the screen, the panel shows the address, its QR code, the pairing code and the
// lock, and a command from a plain HTTP client shows on the screen's own controls at once.
#include "../remote/RemoteClient.h"
#include "BoardSettings.h"
#include "run/ManualRunClock.h"
#include "run/ScoreboardSetup.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/scoreboard/RemotePanel.h"
#include "ui/scoreboard/Runscbd.h"
#include "VirtualBoardFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using namespace vornella;

// The tests share no state. Each builds a Deck, then a screen on it, then in the phone tests a
// Phone on that screen; the order matters because locals are destroyed in reverse, so the Phone
// goes before the screen whose server it refers to.
class tst_remotebutton : public QObject
{
    Q_OBJECT

private slots:
    void runScreenLanesFromAPhone();
    void ezWorkoutLanesFromAPhone();
    void aRemoteThatCannotStartIsToldAndTheScreenRunsOn_data();
    void aRemoteThatCannotStartIsToldAndTheScreenRunsOn();
};

namespace {

// Ends the whole run with the control's name when it is missing. QVERIFY cannot be used here,
// since it returns without a value, and a null pointer would crash at the caller with no hint of
// the cause.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

QString text(QWidget& w, const QString& name)
{
    return child<QLineEdit>(w, name)->text();
}

// A four-lane board; the remote on a free loopback port (VORNELLA.INI).
struct Deck
{
    // Declared first, so the installation folder exists by the time the constructor writes into
    // it.
    VirtualBoardFixture f{boardSettings(QStringLiteral("ZOR"), 4)};
    run::ManualRunClock clock;

    // Port 0 lets the system pick a free port, so the real one must be asked of the server once it
    // runs.
    explicit Deck(int port = 0, const QString& address = QStringLiteral("127.0.0.1"))
    {
        // The file name is appended directly, so mainDir() has to end with a separator. The
        // settings reach the disk when ini is destroyed at the end of the constructor, before a
        // screen can be built on this Deck.
        QSettings ini(f.installation.mainDir() + QStringLiteral("VORNELLA.INI"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Remote/Port"), port);
        ini.setValue(QStringLiteral("Remote/Address"), address);
    }
};

// The remote of a screen switched on by its button; its port, and a token paired with its code.
struct Phone
{
    // Belongs to the screen's panel, so it may be used after the screen is closed but not after it
    // is destroyed.
    remote::RemoteServer& server;
    QByteArray token;

    // Presses the button, which is a toggle: a second Phone on the same screen would switch the
    // remote off again. If the server does not start, the token stays empty and no request is
    // sent.
    explicit Phone(QWidget& screen)
        : server(child<ui::RemotePanel>(screen, QStringLiteral("fraREMOTE"))->server())
    {
        child<QPushButton>(screen, QStringLiteral("cmdREMOTE"))->click();
        if (!server.isRunning())
            return;
        token = httpRequest(server.port(), "POST", "/api/pair",
                            R"({"code":")" + server.pairing().code().toLatin1() + R"("})")
                    .json()
                    .value(QStringLiteral("token"))
                    .toString()
                    .toLatin1();
    }
    // Returns the HTTP status: 200 when the command is carried out, 409 when the lane has nothing
    // to run, 400 when there is no such lane.
    int command(const QByteArray& body)
    {
        return httpRequest(server.port(), "POST", "/api/command", body, token).status;
    }
};

// A failed check here returns to the caller, which carries on, though the test is still marked
// failed. The QR code is checked for being drawn, not for what it says.
void checkPanel(QWidget& screen, remote::RemoteServer& server)
{
    QVERIFY(child<QWidget>(screen, QStringLiteral("fraREMOTE"))->isVisible());
    QCOMPARE(child<QLabel>(screen, QStringLiteral("lblREMOTEURL"))->text(),
             QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    QCOMPARE(child<QLabel>(screen, QStringLiteral("lblREMOTECODE"))->text(),
             QStringLiteral("CODE ") + server.pairing().code());
    QVERIFY(!child<QLabel>(screen, QStringLiteral("lblREMOTEQR"))->pixmap().isNull());
}

} // namespace

void tst_remotebutton::runScreenLanesFromAPhone()
{
    Deck d;
    {
        // Gives lane 1 a workout and leaves the other lanes empty. The setup is closed and
        // destroyed before the run screen opens on the same session.
        run::ScoreboardSetup setup(*d.f.session, d.f.s, d.f.dialogs);
        setup.open();
        setup.setLane(1, QStringLiteral("MONDAY AEROBIC"));
        setup.build();
        setup.close(false);
    }
    auto screen = std::make_unique<ui::Runscbd>(*d.f.session, d.f.s, d.f.board, d.f.dialogs, &d.clock);
    QVERIFY(screen->start());
    // start() sets this timer going, so it is stopped afterwards. Without ticks, a change on the
    // screen can come only from the commands below.
    child<QTimer>(*screen, QStringLiteral("TMRCLOCK"))->stop();
    screen->show();
    // Off until the coach presses it.
    QVERIFY(!child<QWidget>(*screen, QStringLiteral("fraREMOTE"))->isVisible());

    Phone phone(*screen);
    QVERIFY(phone.server.isRunning());
    QCOMPARE(phone.token.size(), 32);
    checkPanel(*screen, phone.server);

    QCOMPARE(phone.command(R"({"lane":1,"action":"run"})"), 200);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    // The only lane with a workout runs: the caption follows it.
    QCOMPARE(child<QPushButton>(*screen, "cmdstart")->text(), QStringLiteral("STOP ALL"));
    QCOMPARE(phone.command(R"({"lane":1,"action":"hold","value":true})"), 200);
    QVERIFY(child<QCheckBox>(*screen, "CHKHOLD1")->isChecked());
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("HOLD"));
    QCOMPARE(phone.command(R"({"lane":1,"action":"hold","value":false})"), 200);
    QVERIFY(!child<QCheckBox>(*screen, "CHKHOLD1")->isChecked());
    // Digits without a colon are accepted: 145 is read as 1:45 and shown with a leading blank.
    QCOMPARE(phone.command(R"({"lane":1,"action":"sendoff","value":"145"})"), 200);
    QCOMPARE(text(*screen, "TXTON1"), QStringLiteral(" 1:45"));
    QCOMPARE(phone.command(R"({"action":"startall"})"), 200);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    QCOMPARE(child<QPushButton>(*screen, "cmdstart")->text(), QStringLiteral("STOP ALL"));
    // A set picked from the phone is picked in the screen's list.
    auto* sets = child<QComboBox>(*screen, "CMBSET1");
    // The pick below uses index 1, the second entry, so that it differs from the first; the list
    // therefore needs at least two.
    QVERIFY(sets->count() > 1);
    const QByteArray pick =
        R"({"lane":1,"action":"set","value":1,"text":")" + sets->itemText(1).trimmed().toUtf8() + R"("})";
    QCOMPARE(phone.command(pick), 200);
    QCOMPARE(sets->currentIndex(), 1);
    // The lane was running before the pick; loading a set leaves it stopped until it is started
    // again.
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    // Lane 2 is shown without a workout.
    QCOMPARE(phone.command(R"({"lane":2,"action":"run"})"), 409);
    // The board has four lanes, so lane 5 does not exist and gives 400, whereas lane 2 exists but
    // has no workout and gives 409.
    QCOMPARE(phone.command(R"({"lane":5,"action":"run"})"), 400);

    // Five wrong codes from one address: the panel says pairing is locked for that address, and
    // a phone at another address still pairs.
    const QByteArray wrong = phone.server.pairing().code() == QLatin1String("000000")
                                 ? R"({"code":"000001"})"
                                 : R"({"code":"000000"})";
    // The code sent is 000000, or 000001 should 000000 happen to be the real one, so it cannot
    // pair by chance. The fifth try is still answered 401 like the others; the lock shows on the
    // panel afterwards. The last argument is the address the request comes from.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(httpRequest(phone.server.port(), "POST", "/api/pair", wrong, {}, "application/json", {},
                             QStringLiteral("127.0.0.2"))
                     .status,
                 401);
    auto* lock = child<QLabel>(*screen, QStringLiteral("lblREMOTELOCK"));
    QCOMPARE(lock->text(), QStringLiteral("PAIRING LOCKED FOR 127.0.0.2: 5 WRONG CODES"));
    // Whole on the screen beside the run screen's buttons.
    QVERIFY2(lock->width() >= lock->sizeHint().width(), qPrintable(QString::number(lock->width())));
    QCOMPARE(httpRequest(phone.server.port(), "POST", "/api/pair",
                         R"({"code":")" + phone.server.pairing().code().toLatin1() + R"("})", {},
                         "application/json", {}, QStringLiteral("127.0.0.3"))
                 .status,
             200);
    // Saves a picture while the lock message is on the panel, if the variable names a file;
    // otherwise nothing happens.
    if (const QString shot = qEnvironmentVariable("VORNELLA_SHOT"); !shot.isEmpty())
        screen->grab().save(shot);

    // The button again: the remote stops and the token dies with it.
    const quint16 port = phone.server.port();
    // The port was copied beforehand because the last request needs it once the server is down.
    child<QPushButton>(*screen, QStringLiteral("cmdREMOTE"))->click();
    QVERIFY(!phone.server.isRunning());
    QVERIFY(!child<QWidget>(*screen, QStringLiteral("fraREMOTE"))->isVisible());
    // Status 0 is no HTTP answer at all, which shows that nothing listens any more; a server that
    // merely refused the token would send a status.
    QCOMPARE(httpRequest(port, "GET", "/api/state", {}, phone.token).status, 0);
}

void tst_remotebutton::ezWorkoutLanesFromAPhone()
{
    Deck d;
    auto screen = std::make_unique<ui::Ezwork>(*d.f.session, d.f.s, d.f.board, d.f.dialogs, &d.clock);
    QVERIFY(screen->start());
    child<QTimer>(*screen, QStringLiteral("TMRCLOCK"))->stop();
    screen->show();
    // The category comes before the set, since the set is looked up in the list that the category
    // fills. activated() is emitted by hand because setCurrentIndex() does not send it.
    for (const auto& [name, entry] : {std::pair{"CMBCAT1", "WARM UP"}, std::pair{"CMBSET1", "EASY 400"}}) {
        auto* list = child<QComboBox>(*screen, QString::fromLatin1(name));
        const int at = list->findText(QString::fromLatin1(entry));
        QVERIFY2(at >= 0, entry);
        list->setCurrentIndex(at);
        emit list->activated(at);
    }
    Phone phone(*screen);
    QVERIFY(phone.server.isRunning());
    checkPanel(*screen, phone.server);
    const QJsonObject state = httpRequest(phone.server.port(), "GET", "/api/state", {}, phone.token).json();
    QCOMPARE(state.value(QStringLiteral("screen")).toString(), QStringLiteral("EZ WORKOUT"));
    // All four lanes are reported, although only lane 1 has been loaded.
    QCOMPARE(state.value(QStringLiteral("lanes")).toArray().size(), 4);

    QCOMPARE(phone.command(R"({"lane":1,"action":"run"})"), 200);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("RUN"));
    QCOMPARE(phone.command(R"({"lane":1,"action":"stop"})"), 200);
    QCOMPARE(text(*screen, "TXTST1"), QStringLiteral("STOP"));
    // A new send-off keeps the lane's count direction: nobody at the laptop is asked.
    const int asked = d.f.dialogs.asked.size();
    QCOMPARE(phone.command(R"({"lane":1,"action":"sendoff","value":"6:30"})"), 200);
    QCOMPARE(d.f.dialogs.asked.size(), asked);
    QCOMPARE(text(*screen, "TXTON1"), QStringLiteral(" 6:30"));
    QCOMPARE(phone.command(R"({"lane":1,"action":"hold","value":true})"), 200);
    QVERIFY(child<QCheckBox>(*screen, "CHKHOLD1")->isChecked());
    QCOMPARE(phone.command(R"({"lane":2,"action":"run"})"), 409);
    // An EZ lane is loaded from its set list too, once its category is chosen on the screen.
    auto* categories = child<QComboBox>(*screen, "CMBCAT2");
    categories->setCurrentIndex(0);
    emit categories->activated(0);
    // Here the set is picked by index alone, without the text that the run screen test sends
    // along.
    QCOMPARE(phone.command(R"({"lane":2,"action":"set","value":0})"), 200);
    QCOMPARE(text(*screen, "TXTST2"), QStringLiteral("STOP"));
    QVERIFY(child<QPushButton>(*screen, "btnLANE2")->isEnabled());

    // The screen closing stops the remote.
    const quint16 port = phone.server.port();
    // The unique_ptr still holds the screen after this, so it is the closing, not the destruction,
    // that must stop the server.
    screen->close();
    QCOMPARE(httpRequest(port, "GET", "/api/state", {}, phone.token).status, 0);
}

void tst_remotebutton::aRemoteThatCannotStartIsToldAndTheScreenRunsOn_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<QString>("told"); // %1: the port

    // Only this row takes a used port. The others leave the port at 0, so the address is the one
    // thing that can fail.
    QTest::newRow("a port in use") << "127.0.0.1" << true << "PORT %1 IS IN USE";
    QTest::newRow("a letter for a digit in the address")
        << "127.0.0.l" << false << "\"Address=127.0.0.l\", IS NOT AN ADDRESS OF THIS MACHINE";
    QTest::newRow("a name for the address")
        << "localhost" << false << "\"Address=localhost\", IS NOT AN ADDRESS OF THIS MACHINE";
}

void tst_remotebutton::aRemoteThatCannotStartIsToldAndTheScreenRunsOn()
{
    QFETCH(QString, address);
    QFETCH(bool, portTaken);
    QFETCH(QString, told);
    // Listens in every row, because its port number also fills the %1 of the expected message; it
    // is handed to the Deck only when portTaken is set.
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    Deck d(portTaken ? taken.serverPort() : 0, address);
    auto screen = std::make_unique<ui::Ezwork>(*d.f.session, d.f.s, d.f.board, d.f.dialogs, &d.clock);
    QVERIFY(screen->start());
    screen->show();
    child<QPushButton>(*screen, QStringLiteral("cmdREMOTE"))->click();
    // The button must spring back, or it would show a remote that is not running.
    QVERIFY(!child<QPushButton>(*screen, QStringLiteral("cmdREMOTE"))->isChecked());
    QVERIFY(!child<QWidget>(*screen, QStringLiteral("fraREMOTE"))->isVisible());
    QVERIFY(!child<ui::RemotePanel>(*screen, QStringLiteral("fraREMOTE"))->server().isRunning());
    QVERIFY(!d.f.dialogs.asked.isEmpty());
    // The last dialog is the one that the button raised; earlier ones may come from opening the
    // screen.
    const QString text = d.f.dialogs.asked.last().text;
    QVERIFY2(text.contains(told.arg(taken.serverPort())), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("THE LANES RUN ON WITHOUT THE REMOTE.")), qPrintable(text));
    // This test leaves the clock timer alone, so finding it active shows that the failed remote
    // did not stop the lanes.
    QVERIFY(child<QTimer>(*screen, QStringLiteral("TMRCLOCK"))->isActive());
}

QTEST_MAIN(tst_remotebutton)
#include "tst_remotebutton.moc"
