// The deck display of a second machine (vornella --deck --follow HOST:PORT), offscreen, against the
// remote of a run on the loopback: paired with the code typed into its own box, it shows the rows
// and the cues of the run's own deck display and sounds its beeps; when the network between them is
// cut it says so and shows no clock that is not live, when the network is back it says that too and
// follows again with its token; only a restarted remote makes it ask for a code again.
#include "core/DeckOptions.h"
#include "deck/DeckCues.h"
#include "deck/DeckSound.h"
#include "remote/DeckFollower.h"
#include "remote/RemoteServer.h"
#include "run/EngineLaneControl.h"
#include "RunFixture.h"
#include "ui/scoreboard/DeckFollow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace vornella;

namespace {

struct Recorder : deck::DeckSound
{
    QList<Beep> played;
    void play(Beep beep) override { played.append(beep); }
};

// The network between the two machines: a relay from an address of its own to the remote, on the
// remote's port, that can be cut and restored.
class Relay : public QObject
{
public:
    Relay(const QHostAddress& at, quint16 port) : m_at(at), m_port(port)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* near = m_server.nextPendingConnection()) {
                auto* far = new QTcpSocket(near);
                far->connectToHost(QHostAddress::LocalHost, m_port);
                connect(near, &QTcpSocket::readyRead, far, [near, far] { far->write(near->readAll()); });
                connect(far, &QTcpSocket::readyRead, near, [near, far] { near->write(far->readAll()); });
                connect(far, &QTcpSocket::disconnected, near, &QTcpSocket::disconnectFromHost);
                connect(near, &QTcpSocket::disconnected, near, &QObject::deleteLater);
                m_open.append(near);
            }
        });
    }
    bool restore() { return m_server.listen(m_at, m_port); }
    void cut()
    {
        m_server.close();
        for (QTcpSocket* s : std::as_const(m_open))
            if (s)
                s->abort();
        m_open.clear();
    }

private:
    QHostAddress m_at;
    quint16 m_port;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_open;
};

template <typename T> T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class TestDeckFollow : public QObject
{
    Q_OBJECT

private slots:
    void followsTheRunsDeckDisplayAndSaysWhenTheFeedIsLost();
    void targetsAreRead_data();
    void targetsAreRead();
};

void TestDeckFollow::followsTheRunsDeckDisplayAndSaysWhenTheFeedIsLost()
{
    // The run: two lanes with short send-offs, counting.
    RunFixture f;
    f.lane(1, {{QStringLiteral("SPRINT"), 1, 10, 50, QStringLiteral("FREE"), 8}});
    f.lane(2, {{QStringLiteral("EASY"), 2, 5, 100, QStringLiteral("BACK"), 12},
               {QStringLiteral("EASY"), 2, 1, 0, QStringLiteral("REST"), 20, QStringLiteral("D"), 2}});
    f.start();
    f.engine.startStopAll();
    run::EngineLaneControl control(f.engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    QVERIFY(server.start(control, 0, QHostAddress::LocalHost));
    // The run's own deck display, with sound, beside it.
    Recorder runBeeps;
    deck::DeckCues runDeck(f.engine, core::DeckOptions::defaultAmberSeconds, &runBeeps);

    const QHostAddress far(QStringLiteral("127.0.0.5"));
    Relay network(far, server.port());
    QVERIFY(network.restore());
    remote::DeckFollower follower(far, server.port());
    follower.setTimings(600, 200);
    core::DeckOptions options;
    options.sound = true;
    auto sound = std::make_unique<Recorder>();
    Recorder& beeps = *sound;
    ui::DeckFollow display(follower, options, std::move(sound));
    display.resize(1280, 720);
    display.show();

    // Paired with the code typed into its own box.
    QVERIFY(child<QWidget>(display, "fraPAIR")->isVisible());
    QVERIFY2(display.feedText().startsWith(QStringLiteral("ENTER THE PAIRING CODE")),
             qPrintable(display.feedText()));
    auto* code = child<QLineEdit>(display, "txtCODE");
    const QString right = server.pairing().code();
    QTest::keyClicks(code,
                     right == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000"));
    QTest::keyClick(code, Qt::Key_Return);
    QTRY_VERIFY2(display.feedText().startsWith(QStringLiteral("WRONG CODE")), qPrintable(display.feedText()));
    QTest::keyClicks(code, right);
    QTest::keyClick(code, Qt::Key_Return);
    QTRY_COMPARE(follower.feed(), remote::DeckFollower::Feed::Live);
    QVERIFY(!child<QWidget>(display, "fraPAIR")->isVisible());
    QCOMPARE(display.feedText(), QString());
    QCOMPARE(server.deckDisplays(), 1);

    // Every counted second: the rows and cues of the run's own display, and its beeps; lane 2
    // muted halfway by a click on its number.
    const auto sameRows = [&] {
        const QList<deck::DeckRow> shown = display.rows();
        if (shown.size() != runDeck.lanes())
            return false;
        for (int n = 1; n <= runDeck.lanes(); ++n) {
            const deck::DeckRow a = shown.at(n - 1);
            const deck::DeckRow b = runDeck.row(n);
            if (a.lane != b.lane || a.cue != b.cue || a.clock != b.clock || a.set != b.set ||
                a.rep != b.rep || a.passes != b.passes || a.swim != b.swim || a.next != b.next)
                return false;
        }
        return true;
    };
    QSet<deck::Cue> seen;
    for (int k = 0; k < 30; ++k) {
        if (k == 15) {
            QTest::mouseClick(&display, Qt::LeftButton, {},
                              display.layout().row(2).lane.center() + display.rowsArea().topLeft());
            QVERIFY(display.muted(2));
            runDeck.setMuted(2, true);
        }
        f.seconds(1);
        control.secondCounted();
        QTRY_COMPARE(follower.latest().second, f.engine.countedSeconds());
        QVERIFY2(sameRows(), qPrintable(QStringLiteral("second %1").arg(f.engine.countedSeconds())));
        QCOMPARE(beeps.played, runBeeps.played);
        for (const deck::DeckRow& r : display.rows())
            seen.insert(r.cue);
    }
    QVERIFY(seen.contains(deck::Cue::Go));
    QVERIFY(seen.contains(deck::Cue::Amber));
    QVERIFY(beeps.played.contains(deck::DeckSound::Beep::Long));

    // The network cut: said plainly, and no clock shown that is not live.
    network.cut();
    QTRY_COMPARE(follower.feed(), remote::DeckFollower::Feed::Lost);
    QVERIFY2(
        display.feedText().startsWith(QStringLiteral("NO FEED FROM 127.0.0.5:%1 SINCE ").arg(server.port())),
        qPrintable(display.feedText()));
    QVERIFY2(display.feedText().endsWith(QStringLiteral(": TRYING AGAIN")), qPrintable(display.feedText()));
    for (const deck::DeckRow& r : display.rows())
        QCOMPARE(r.cue, deck::Cue::Empty);
    QVERIFY(display.rowsArea().top() > 0);

    // Back: said too, and followed with the same token (no code asked).
    f.seconds(1);
    control.secondCounted();
    QVERIFY(network.restore());
    QTRY_COMPARE(follower.feed(), remote::DeckFollower::Feed::Live);
    QVERIFY2(
        display.feedText().startsWith(QStringLiteral("FEED BACK FROM 127.0.0.5:%1 AT ").arg(server.port())),
        qPrintable(display.feedText()));
    QVERIFY(!child<QWidget>(display, "fraPAIR")->isVisible());
    f.seconds(1);
    control.secondCounted();
    QTRY_COMPARE(follower.latest().second, f.engine.countedSeconds());
    QVERIFY(sameRows());
    QTRY_COMPARE(server.deckDisplays(), 1);
    if (const QString shot = qEnvironmentVariable("VORNELLA_SHOT"); !shot.isEmpty())
        display.grab().save(shot);

    // The remote restarted: its tokens are dead, and only then is a code asked for again.
    const quint16 port = server.port();
    server.stop();
    QVERIFY(server.start(control, port, QHostAddress::LocalHost));
    QTRY_COMPARE(follower.feed(), remote::DeckFollower::Feed::NeedsCode);
    QVERIFY2(display.feedText().contains(QStringLiteral("WAS RESTARTED")), qPrintable(display.feedText()));
    QVERIFY(child<QWidget>(display, "fraPAIR")->isVisible());
}

void TestDeckFollow::targetsAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host"); // empty: refused
    QTest::addColumn<int>("port");

    QTest::newRow("an address") << "192.168.1.20:8380"
                                << "192.168.1.20" << 8380;
    QTest::newRow("a name") << "laptop.local:8380"
                            << "laptop.local" << 8380;
    QTest::newRow("IPv6 in brackets") << "[fd00::2]:8380"
                                      << "fd00::2" << 8380;
    QTest::newRow("IPv6 without brackets") << "fd00::2:8380" << QString() << 0;
    QTest::newRow("no port") << "192.168.1.20" << QString() << 0;
    QTest::newRow("port 0") << "192.168.1.20:0" << QString() << 0;
    QTest::newRow("port too large") << "192.168.1.20:99999" << QString() << 0;
    QTest::newRow("port in letters") << "192.168.1.20:80a" << QString() << 0;
    QTest::newRow("no host") << ":8380" << QString() << 0;
}

void TestDeckFollow::targetsAreRead()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    const auto target = remote::DeckFollower::readTarget(text);
    QCOMPARE(target.has_value(), !host.isEmpty());
    if (target) {
        QCOMPARE(target->first, host);
        QTEST(int(target->second), "port");
    }
}

QTEST_MAIN(TestDeckFollow)
#include "tst_deckfollow.moc"
