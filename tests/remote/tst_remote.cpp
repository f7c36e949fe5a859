// The remote end to end over plain HTTP and WebSocket clients on the loopback: pairing and its
// lock, the refusals (each leaving the run exactly as it was), the commands going through the lane
// events, and the live state after every counted second.
#include "../run/RunFixture.h"
#include "remote/Pairing.h"
#include "remote/RemoteCommand.h"
#include "remote/RemoteServer.h"
#include "RemoteClient.h"
#include "run/EngineLaneControl.h"

#include <QJsonArray>
#include <QtTest>

using namespace vornella;

// A test that needs a server builds its own run and starts it there, so no pairing, lock or lane
// state passes from one test, or one row of a _data table, to the next.
class tst_remote : public QObject
{
    Q_OBJECT

private slots:
    void commandsAreRead_data();
    void commandsAreRead();
    void pairingLocksAfterFiveWrongCodes();
    void refusals_data();
    void refusals();
    void webSocketRefusals_data();
    void webSocketRefusals();
    void pagePairsAndRunsTheLanes();
    void pagesGetTheStateEveryCountedSecond();
    void thePageIsBuiltIn();
    void theStateIsJsonWhateverTheNames();
    void aHugeBodyIsCutOff();
    void aPortInUseIsToldAndTheLanesRunOn();
};

namespace {

// A run of two lanes (lane 1 running, lane 2 stopped) on an eight-lane board with the remote on a
// free loopback port.
struct RemoteRun
{
    // The order of the members matters: control is built on f.engine and server is started on
    // control, so the server must be destroyed first, which the reverse order of destruction
    // gives.
    RunFixture f;
    run::EngineLaneControl control{f.engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD")};
    remote::RemoteServer server;

    // Starting the run leaves the lanes stopped; the lane button sets lane 1 going, and two
    // counted seconds take its clock off its starting value. Lanes 3 to 8 stay without a workout.
    RemoteRun()
    {
        f.lane(1, workedExampleRows());
        f.lane(2, workedExampleRows());
        f.start();
        f.engine.laneButton(1);
        f.seconds(2);
    }
    // Port 0 lets the system pick a free port, so tests can run side by side; port() tells which
    // one it became.
    bool start() { return server.start(control, 0, QHostAddress::LocalHost); }
    quint16 port() const { return server.port(); }
    // Reads the code the server shows now, so it can be called again for a second device although
    // each pairing spends its code. A refused pairing gives an empty token, which callers check by
    // its size of 32.
    QByteArray pair()
    {
        const HttpAnswer a = httpRequest(port(), "POST", "/api/pair",
                                         R"({"code":")" + server.pairing().code().toLatin1() + R"("})");
        return a.json().value(QStringLiteral("token")).toString().toLatin1();
    }
    // Everything a refused request must leave as it was: every lane's state, its file's current
    // row and send-off time, and the board's frames.
    QString snapshot() const
    {
        // The state is put into one string so that a single comparison covers all eight lanes. The
        // lane arrays are indexed from 1, and a lane without an open file or a current row counts
        // as row 0 and time 0. Of the frames only their number goes in, which is enough to show
        // that something was sent.
        QString out;
        const run::LaneState& st = f.engine.lane_state;
        for (int n = 1; n <= 8; ++n) {
            const run::LaneFile& file = f.engine.laneFile(n);
            out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9|")
                       .arg(n)
                       .arg(run::statusText(st.LN_STATUS[n]))
                       .arg(st.LN_TIME[n].value)
                       .arg(st.INT_REP[n].left)
                       .arg(st.SET_REP[n].left)
                       .arg(st.HOLD[n])
                       .arg(st.TIME[n])
                       .arg(file.isOpen() && file.atRow() ? file.recno() : 0)
                       .arg(file.isOpen() && file.atRow() ? file.row().time : 0);
        }
        return out + QString::number(f.sent.size()) + f.engine.startAllCaption();
    }
};

// Gives a pairing body whose code is sure to be wrong: 000000, or 000001 in the one case where
// 000000 is the current code.
QByteArray wrongCode(const remote::RemoteServer& server)
{
    const QString code = server.pairing().code();
    return QByteArray(R"({"code":")") + (code == QLatin1String("000000") ? "000001" : "000000") + R"("})";
}

} // namespace

// The lane and seconds columns count only for bodies that are read; the refused rows carry 0 as a
// filler.
void tst_remote::commandsAreRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("lane");
    QTest::addColumn<long long>("seconds");

    QTest::newRow("run") << QByteArray(R"({"lane":3,"action":"run"})") << true << 3 << 0LL;
    QTest::newRow("sendoff with a colon")
        << QByteArray(R"({"lane":8,"action":"sendoff","value":"1:30"})") << true << 8 << 90LL;
    // Digits without a colon are minutes and seconds, not a count of seconds: 130 is 1:30, so 60 +
    // 30 = 90. The JSON number in the next row is read the same way.
    QTest::newRow("sendoff digits") << QByteArray(R"({"lane":1,"action":"sendoff","value":"130"})") << true
                                    << 1 << 90LL;
    QTest::newRow("sendoff a number")
        << QByteArray(R"({"lane":1,"action":"sendoff","value":130})") << true << 1 << 90LL;
    // The value is the place in the list, counted from 0; the text goes along as a check, and
    // cannot stand alone as the next row shows.
    QTest::newRow("a set by its place")
        << QByteArray(R"({"lane":2,"action":"set","value":1,"text":"MAIN"})") << true << 2 << 0LL;
    QTest::newRow("a set by text alone")
        << QByteArray(R"({"lane":2,"action":"set","value":"MAIN"})") << false << 0 << 0LL;
    QTest::newRow("an interval before the first")
        << QByteArray(R"({"lane":2,"action":"interval","value":-1})") << false << 0 << 0LL;
    QTest::newRow("start all needs no lane") << QByteArray(R"({"action":"startall"})") << true << 0 << 0LL;
    QTest::newRow("lane 0") << QByteArray(R"({"lane":0,"action":"run"})") << false << 0 << 0LL;
    QTest::newRow("lane past the shown") << QByteArray(R"({"lane":9,"action":"run"})") << false << 0 << 0LL;
    QTest::newRow("lane as text") << QByteArray(R"({"lane":"1","action":"run"})") << false << 0 << 0LL;
    // A fraction is refused, not rounded down to lane 1, since a command for the wrong lane would
    // be worse than none.
    QTest::newRow("lane 1.5") << QByteArray(R"({"lane":1.5,"action":"run"})") << false << 0 << 0LL;
    QTest::newRow("unknown action") << QByteArray(R"({"lane":1,"action":"clear"})") << false << 0 << 0LL;
    // 1 does not pass for true: hold takes a JSON boolean.
    QTest::newRow("hold without a boolean")
        << QByteArray(R"({"lane":1,"action":"hold","value":1})") << false << 0 << 0LL;
    QTest::newRow("sendoff letters") << QByteArray(R"({"lane":1,"action":"sendoff","value":"1:3o"})") << false
                                     << 0 << 0LL;
    QTest::newRow("sendoff negative")
        << QByteArray(R"({"lane":1,"action":"sendoff","value":-5})") << false << 0 << 0LL;
    QTest::newRow("an array") << QByteArray(R"([{"lane":1,"action":"run"}])") << false << 0 << 0LL;
    QTest::newRow("not JSON") << QByteArray("lane=1&action=run") << false << 0 << 0LL;
}

void tst_remote::commandsAreRead()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, read);
    QString why;
    const std::optional<remote::RemoteCommand> c = remote::RemoteCommand::decode(body, 8, &why);
    QCOMPARE(c.has_value(), read);
    // A refused body must come with a reason. The return is needed because c is empty here and
    // must not be dereferenced below.
    if (!read) {
        QVERIFY(!why.isEmpty());
        return;
    }
    QTEST(c->lane, "lane");
    QTEST(c->seconds, "seconds");
}

void tst_remote::pairingLocksAfterFiveWrongCodes()
{
    // The pairing gets its time from this variable, captured by reference, so the test steps
    // through the lock without waiting for it.
    qint64 now = 1000;
    remote::Pairing pairing([&now] { return now; });
    pairing.restart();
    const QString code = pairing.code();
    QCOMPARE(code.size(), 6);
    const QString wrong =
        code == QLatin1String("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    // The wrong code that brings the lock on is itself still answered with WrongCode; Locked comes
    // from the next try.
    for (int i = 0; i < remote::Pairing::wrongCodesBeforeLock; ++i)
        QCOMPARE(pairing.pair(wrong), remote::Pairing::Result::WrongCode);
    QVERIFY(pairing.isLocked());
    // Locked, the right code is refused too, and is not spent.
    QCOMPARE(pairing.pair(code), remote::Pairing::Result::Locked);
    // The clock stood at 1000 during the wrong codes, so the lock ends at 1000 + lockMilliseconds.
    // One millisecond before that it still holds.
    now += remote::Pairing::lockMilliseconds - 1;
    QCOMPARE(pairing.pair(code), remote::Pairing::Result::Locked);
    now += 1;
    QVERIFY(!pairing.isLocked());
    QByteArray token;
    // The same code pairs after the lock, which shows that neither the wrong tries nor the right
    // one made while locked replaced it.
    QCOMPARE(pairing.pair(code, &token), remote::Pairing::Result::Paired);
    QCOMPARE(token.size(), 32);
    QVERIFY(pairing.isLive(token));
    // The code is spent; another device pairs with the next one.
    QVERIFY(pairing.code() != code || pairing.pair(code) == remote::Pairing::Result::WrongCode);
    pairing.clear();
    QVERIFY(!pairing.isLive(token));
}

void tst_remote::refusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("token"); // none, wrong, live, stale
    // Wrong codes sent before the request itself; 5 brings the lock on, and the request is then
    // the sixth try.
    QTest::addColumn<int>("wrongCodesFirst");
    QTest::addColumn<int>("status");

    const QByteArray stop = R"({"lane":1,"action":"stop"})";
    QTest::newRow("state without a token")
        << QByteArray("GET") << QByteArray("/api/state") << QByteArray() << "none" << 0 << 401;
    QTest::newRow("command without a token")
        << QByteArray("POST") << QByteArray("/api/command") << stop << "none" << 0 << 401;
    QTest::newRow("command with a wrong token")
        << QByteArray("POST") << QByteArray("/api/command") << stop << "wrong" << 0 << 401;
    QTest::newRow("command with a stale token")
        << QByteArray("POST") << QByteArray("/api/command") << stop << "stale" << 0 << 401;
    QTest::newRow("state with a stale token")
        << QByteArray("GET") << QByteArray("/api/state") << QByteArray() << "stale" << 0 << 401;
    // The bodies wrong and right are place-holders that the test swaps for real ones, since the
    // code is known only once the server runs.
    QTest::newRow("the sixth wrong code")
        << QByteArray("POST") << QByteArray("/api/pair") << QByteArray("wrong") << "none" << 5 << 429;
    QTest::newRow("the right code while locked")
        << QByteArray("POST") << QByteArray("/api/pair") << QByteArray("right") << "none" << 5 << 429;
    // The command is valid JSON for a running lane and comes with a live token, so its size is the
    // one ground for refusing it.
    QTest::newRow("an oversized command")
        << QByteArray("POST") << QByteArray("/api/command")
        << QByteArray(R"({"lane":1,"action":"stop","pad":")") + QByteArray(5000, 'x') + QByteArray(R"("})")
        << "live" << 0 << 413;
    // Getting 413 and not 400 or 401 shows that the size is judged before the blanks are read as a
    // pairing.
    QTest::newRow("an oversized pairing")
        << QByteArray("POST") << QByteArray("/api/pair") << QByteArray(4097, ' ') << "none" << 0 << 413;
    QTest::newRow("lane out of range") << QByteArray("POST") << QByteArray("/api/command")
                                       << QByteArray(R"({"lane":9,"action":"stop"})") << "live" << 0 << 400;
    QTest::newRow("lane 0") << QByteArray("POST") << QByteArray("/api/command")
                            << QByteArray(R"({"lane":0,"action":"stop"})") << "live" << 0 << 400;
    QTest::newRow("malformed JSON") << QByteArray("POST") << QByteArray("/api/command")
                                    << QByteArray(R"({"lane":1,"action":"stop")") << "live" << 0 << 400;
    QTest::newRow("a path with ..") << QByteArray("GET") << QByteArray("/../../etc/passwd") << QByteArray()
                                    << "live" << 0 << 404;
    QTest::newRow("an API path with ..")
        << QByteArray("GET") << QByteArray("/api/../api/state") << QByteArray() << "live" << 0 << 404;
    // %2e is an encoded dot: the path must not turn into /remote.js, which the server does have,
    // by being decoded and shortened.
    QTest::newRow("an encoded ..") << QByteArray("GET") << QByteArray("/%2e%2e/remote.js") << QByteArray()
                                   << "live" << 0 << 404;
    QTest::newRow("an unknown path") << QByteArray("GET") << QByteArray("/api/lanes") << QByteArray()
                                     << "live" << 0 << 404;
    // A known path with the wrong method gets 405, an unknown path 404.
    QTest::newRow("another method") << QByteArray("DELETE") << QByteArray("/api/state") << QByteArray()
                                    << "live" << 0 << 405;
    QTest::newRow("a command by GET")
        << QByteArray("GET") << QByteArray("/api/command") << QByteArray() << "live" << 0 << 405;
    QTest::newRow("the page by POST")
        << QByteArray("POST") << QByteArray("/") << QByteArray("{}") << "live" << 0 << 405;
    // The command is well formed, but lane 2 is already stopped. 409 sets this apart from the 400
    // of a command that cannot be read.
    QTest::newRow("an action the lane is not in")
        << QByteArray("POST") << QByteArray("/api/command") << QByteArray(R"({"lane":2,"action":"stop"})")
        << "live" << 0 << 409;
    QTest::newRow("a lane with nothing loaded")
        << QByteArray("POST") << QByteArray("/api/command") << QByteArray(R"({"lane":3,"action":"run"})")
        << "live" << 0 << 409;
}

void tst_remote::refusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, token);
    QFETCH(int, wrongCodesFirst);

    RemoteRun r;
    QVERIFY(r.start());
    QByteArray useToken;
    if (token == QLatin1String("live")) {
        useToken = r.pair();
    } else if (token == QLatin1String("wrong")) {
        // Pairs all the same, so that a live token exists while the wrong one is used; the refusal
        // then cannot come from there being no token at all. The 32 letters have the length of a
        // real token.
        r.pair();
        useToken = QByteArray(32, 'a');
    } else if (token == QLatin1String("stale")) {
        useToken = r.pair();
        // Stopping the server ends its tokens; after the new start the old one has the right form
        // but is no longer live.
        r.server.stop();
        QVERIFY(r.start());
    }
    // Guards the set-up: had pairing failed, the token would be empty and the row would quietly
    // test a request without a token.
    QCOMPARE(useToken.size(), token == QLatin1String("none") ? 0 : 32);
    // The first five wrong codes are plain refusals with 401; what follows them gets 429.
    for (int i = 0; i < wrongCodesFirst; ++i)
        QCOMPARE(httpRequest(r.port(), "POST", "/api/pair", wrongCode(r.server)).status, 401);
    if (body == "wrong")
        body = wrongCode(r.server);
    else if (body == "right")
        body = R"({"code":")" + r.server.pairing().code().toLatin1() + R"("})";

    // Taken after the pairing and the wrong codes, so the comparison below covers the tested
    // request alone.
    const QString before = r.snapshot();
    const HttpAnswer a = httpRequest(r.port(), method, path, body, useToken);
    QTEST(a.status, "status");
    // A refusal answers in JSON with a text under error, and carries the policy header like the
    // page does.
    QVERIFY2(!a.json().value(QStringLiteral("error")).toString().isEmpty(), a.body.constData());
    QVERIFY(a.hasHeader("content-security-policy:"));
    QCOMPARE(r.snapshot(), before);
    if (wrongCodesFirst > 0)
        QVERIFY(r.server.pairing().isLocked());
}

void tst_remote::webSocketRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("first"); // wrong, stale, binary

    QTest::newRow("a wrong token") << "/ws"
                                   << "wrong";
    QTest::newRow("a stale token") << "/ws"
                                   << "stale";
    QTest::newRow("a binary first message") << "/ws"
                                            << "binary";
    // The token is live here, so the path is the one thing wrong.
    QTest::newRow("another path") << "/api/state"
                                  << "live";
}

void tst_remote::webSocketRefusals()
{
    QFETCH(QString, path);
    QFETCH(QString, first);
    RemoteRun r;
    QVERIFY(r.start());
    QByteArray token = r.pair();
    if (first == QLatin1String("stale")) {
        r.server.stop();
        QVERIFY(r.start());
    }
    const QString before = r.snapshot();
    WebSocketPage page(r.port(), path);
    // On another path the page does not open and there is nothing to send. For a binary message
    // the valid token is used, so the kind of message is what gets it refused.
    if (page.waitOpen()) {
        if (first == QLatin1String("binary"))
            page.socket.sendBinaryMessage(token);
        else
            page.socket.sendTextMessage(
                QString::fromLatin1(first == QLatin1String("wrong") ? QByteArray(32, 'b') : token));
    }
    QTRY_VERIFY(page.closed);
    // Another path answers as plain HTTP, and no WebSocket opens at all.
    if (path == QLatin1String("/ws"))
        QCOMPARE(page.closeCode, QWebSocketProtocol::CloseCodePolicyViolated);
    // A counted second is what makes the remote send the state out; a refused page must get none
    // of it.
    r.control.secondCounted();
    // A message that should not come cannot be waited for, so the test gives a wrong one 50 ms to
    // arrive.
    QTest::qWait(50);
    QVERIFY(page.messages.isEmpty());
    QCOMPARE(r.server.pages(), 0);
    QCOMPARE(r.snapshot(), before);
}

void tst_remote::pagePairsAndRunsTheLanes()
{
    RemoteRun r;
    QVERIFY(r.start());
    const QString code = r.server.pairing().code();
    const QByteArray token = r.pair();
    QCOMPARE(token.size(), 32);
    // The code is spent: the next device needs the next code.
    QVERIFY(r.server.pairing().code() != code);
    QCOMPARE(httpRequest(r.port(), "POST", "/api/pair", R"({"code":")" + code.toLatin1() + R"("})").status,
             401);

    const HttpAnswer state = httpRequest(r.port(), "GET", "/api/state", {}, token);
    QCOMPARE(state.status, 200);
    // The array holds all eight lanes, loaded or not, with lane 1 at index 0; a lane without a
    // workout is told by loaded being false.
    const QJsonArray lanes = state.json().value(QStringLiteral("lanes")).toArray();
    QCOMPARE(lanes.size(), 8);
    const QJsonObject lane1 = lanes.at(0).toObject();
    QCOMPARE(lane1.value(QStringLiteral("lane")).toInt(), 1);
    QCOMPARE(lane1.value(QStringLiteral("status")).toString(), QStringLiteral("RUN"));
    QCOMPARE(lane1.value(QStringLiteral("clock")).toString(), r.f.st().LN_TIME[1].text);
    QCOMPARE(lane1.value(QStringLiteral("set")).toString(), QStringLiteral("WARM"));
    // Both numbers are padded to two places, hence the blanks in front of each 4.
    QCOMPARE(lane1.value(QStringLiteral("rep")).toString(), QStringLiteral(" 4/ 4"));
    QCOMPARE(lane1.value(QStringLiteral("setrep")).toString(), QStringLiteral(" 2/ 2"));
    QCOMPARE(lanes.at(2).toObject().value(QStringLiteral("loaded")).toBool(), false);
    QCOMPARE(lane1.value(QStringLiteral("sets")).toArray(), QJsonArray({"WARM", "MAIN"}));
    QCOMPARE(lane1.value(QStringLiteral("setindex")).toInt(), 0);
    QCOMPARE(lane1.value(QStringLiteral("intervals")).toArray(), QJsonArray({"1", "2"}));
    QCOMPARE(lane1.value(QStringLiteral("intervalindex")).toInt(), 0);

    auto command = [&](const QByteArray& body) {
        return httpRequest(r.port(), "POST", "/api/command", body, token);
    };
    QCOMPARE(command(R"({"lane":1,"action":"stop"})").status, 200);
    QCOMPARE(r.f.st().LN_STATUS[1], run::LaneStatus::STOP);
    // The clock must stand still for the two seconds of the stop and then, after run, go on from
    // the same value; it counts down, so one second later it is stoppedAt - 1.
    const long long stoppedAt = r.f.st().LN_TIME[1].value;
    r.f.seconds(2);
    QCOMPARE(r.f.st().LN_TIME[1].value, stoppedAt);
    // The answer to a command carries the state after it, so a page need not ask again.
    const HttpAnswer running = command(R"({"lane":1,"action":"run"})");
    QCOMPARE(running.status, 200);
    QCOMPARE(running.json()
                 .value(QStringLiteral("lanes"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("status")),
             QJsonValue(QStringLiteral("RUN")));
    r.f.seconds(1);
    QCOMPARE(r.f.st().LN_TIME[1].value, stoppedAt - 1);

    // On hold the lane's line on the board goes blank and run is refused with 409. Taking the hold
    // off brings back the state from before, here STOP, and does not start the lane.
    QCOMPARE(command(R"({"lane":2,"action":"hold","value":true})").status, 200);
    QCOMPARE(r.f.st().LN_STATUS[2], run::LaneStatus::HOLD);
    QCOMPARE(r.f.line(2).trimmed(), QString());
    QCOMPARE(command(R"({"lane":2,"action":"run"})").status, 409);
    QCOMPARE(command(R"({"lane":2,"action":"hold","value":false})").status, 200);
    QCOMPARE(r.f.st().LN_STATUS[2], run::LaneStatus::STOP);

    QCOMPARE(command(R"({"lane":2,"action":"sendoff","value":"145"})").status, 200);
    QCOMPARE(r.f.st().TIME[2], QStringLiteral(" 1:45"));
    QVERIFY2(r.f.line(2).contains(QLatin1String("1:45")), qPrintable(r.f.line(2)));

    // The set and interval lists: an entry picked as from the screen's list; a list that changed
    // meanwhile (the text no longer there) is not picked from.
    QCOMPARE(command(R"({"lane":2,"action":"set","value":1,"text":"WARM"})").status, 409);
    // The list has two entries, WARM and MAIN, at places 0 and 1, so place 2 is past its end.
    QCOMPARE(command(R"({"lane":2,"action":"set","value":2})").status, 409);
    QCOMPARE(command(R"({"lane":2,"action":"set","value":1,"text":"MAIN"})").status, 200);
    QCOMPARE(r.f.st().SET[2], QStringLiteral("MAIN"));
    QCOMPARE(r.f.st().LN_STATUS[2], run::LaneStatus::STOP);
    // Without a text the place alone decides. This puts the lane back on WARM, from which the next
    // command picks an interval.
    QCOMPARE(command(R"({"lane":2,"action":"set","value":0})").status, 200);
    // Place 1 is the second interval, whose number is 2, so INT becomes 2 and the file moves to
    // that interval's row.
    QCOMPARE(command(R"({"lane":2,"action":"interval","value":1,"text":"2"})").status, 200);
    QCOMPARE(r.f.st().INT[2], 2LL);
    QCOMPARE(r.f.engine.laneFile(2).row().stroke.trimmed(), QStringLiteral("REST"));

    // START ALL as its caption reads: lane 2 starts, lane 1 runs on; then STOP ALL stops both.
    QCOMPARE(r.f.engine.startAllCaption(), QStringLiteral("START ALL"));
    // While the button offers START ALL, stopall does not fit it and gets 409, so a page with an
    // old caption cannot do the opposite of what it shows.
    QCOMPARE(command(R"({"action":"stopall"})").status, 409);
    QCOMPARE(command(R"({"action":"startall"})").status, 200);
    QCOMPARE(r.f.st().LN_STATUS[2], run::LaneStatus::RUN);
    QCOMPARE(command(R"({"action":"stopall"})").status, 200);
    QCOMPARE(r.f.st().LN_STATUS[1], run::LaneStatus::STOP);
    QCOMPARE(r.f.st().LN_STATUS[2], run::LaneStatus::STOP);

    // The remote stopped: the token is dead, nothing reaches the lanes.
    r.server.stop();
    // Status 0 is what httpRequest gives when no answer came at all, not a refusal by the server.
    QCOMPARE(httpRequest(r.port(), "GET", "/api/state", {}, token).status, 0);
}

void tst_remote::pagesGetTheStateEveryCountedSecond()
{
    RemoteRun r;
    QVERIFY(r.start());
    WebSocketPage page(r.port());
    QVERIFY(page.waitOpen());
    // The first message on the socket is the token. The page is let in by it and gets the state at
    // once, which is the one message waited for next.
    page.socket.sendTextMessage(QString::fromLatin1(r.pair()));
    QTRY_COMPARE(page.messages.size(), 1);
    QCOMPARE(r.server.pages(), 1);
    // seconds moves the engine on and secondCounted tells the remote about it; both are needed for
    // a message with the new clock. Three rounds after the first state make four messages.
    for (int i = 0; i < 3; ++i) {
        r.f.seconds(1);
        r.control.secondCounted();
    }
    QTRY_COMPARE(page.messages.size(), 4);
    const QJsonObject last = QJsonDocument::fromJson(page.messages.last()).object();
    QCOMPARE(last.value(QStringLiteral("lanes"))
                 .toArray()
                 .at(0)
                 .toObject()
                 .value(QStringLiteral("clock"))
                 .toString(),
             r.f.st().LN_TIME[1].text);
    // A command from anywhere shows on the page at once.
    const QByteArray token = r.pair();
    // The token is from a second pairing, so the page hears of a command it did not send itself,
    // without waiting for the next second.
    QCOMPARE(httpRequest(r.port(), "POST", "/api/command", R"({"lane":1,"action":"stop"})", token).status,
             200);
    QTRY_COMPARE(page.messages.size(), 5);
    QVERIFY(page.messages.last().contains(R"("status":"STOP")"));
    // The screen closing stops the remote and closes the page.
    r.control.close();
    QVERIFY(!r.server.isRunning());
    QTRY_VERIFY(page.closed);
}

void tst_remote::thePageIsBuiltIn()
{
    RemoteRun r;
    QVERIFY(r.start());
    // The page and its files are served without a token, because a device needs them to enter the
    // code.
    const HttpAnswer page = httpRequest(r.port(), "GET", "/");
    QCOMPARE(page.status, 200);
    QVERIFY(page.hasHeader("content-type: text/html"));
    QVERIFY(page.hasHeader("content-security-policy: default-src 'none'; script-src 'self'"));
    QVERIFY(page.body.contains(R"(id="code")"));
    QVERIFY(page.body.contains(R"(<script src="/remote.js")"));
    // No inline script and no outside address: the policy allows neither.
    QCOMPARE(page.body.count("<script"), 1);
    QVERIFY(!page.body.contains("://"));
    const HttpAnswer script = httpRequest(r.port(), "GET", "/remote.js");
    QCOMPARE(script.status, 200);
    QVERIFY(script.hasHeader("content-type: text/javascript"));
    QVERIFY(script.body.contains("data-action") || script.body.contains("dataset.action"));
    QCOMPARE(httpRequest(r.port(), "GET", "/remote.css").status, 200);
    // The page answers at / alone; its file name is not a second way to it.
    QCOMPARE(httpRequest(r.port(), "GET", "/remote.html").status, 404);
}

void tst_remote::theStateIsJsonWhateverTheNames()
{
    RunFixture f;
    // Quotes, a backslash and letters outside ASCII would break JSON put together without
    // escaping, or come back changed.
    const QString name = QStringLiteral("SAY \"HI\"\\ \u00C9T\u00C9");
    f.lane(1, {{name, 1, 2, 100, QStringLiteral("FREE"), 60}});
    run::EngineLaneControl control(f.engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    QVERIFY(server.start(control, 0, QHostAddress::LocalHost));
    // The state is built with and without the lists of sets; the name must survive in both, and
    // the key sets must be absent when lists were not asked for.
    for (const bool lists : {false, true}) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(server.state(lists), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject lane1 = doc.object().value(QStringLiteral("lanes")).toArray().at(0).toObject();
        QCOMPARE(lane1.value(QStringLiteral("set")).toString(), name);
        QCOMPARE(lane1.contains(QStringLiteral("sets")), lists);
        if (lists)
            QCOMPARE(lane1.value(QStringLiteral("sets")).toArray(), QJsonArray({name}));
    }
}

void tst_remote::aHugeBodyIsCutOff()
{
    RemoteRun r;
    QVERIFY(r.start());
    const QByteArray token = r.pair();
    const QString before = r.snapshot();
    // Far beyond any request: the connection is closed rather than the body gathered.
    const HttpAnswer a =
        httpRequest(r.port(), "POST", "/api/command", QByteArray(8 * 1024 * 1024, ' '), token);
    // Either outcome is right: the connection may close before an answer is read, which gives 0,
    // or the 413 gets through first.
    QVERIFY(a.status == 0 || a.status == 413);
    QCOMPARE(r.snapshot(), before);
    // The remote serves on.
    QCOMPARE(httpRequest(r.port(), "GET", "/api/state", {}, token).status, 200);
}

void tst_remote::aPortInUseIsToldAndTheLanesRunOn()
{
    RemoteRun r;
    QVERIFY(r.start());
    RemoteRun other;
    // The port is held by the first server, so this start must return false and leave a text that
    // names the port.
    QVERIFY(!other.server.start(other.control, r.port(), QHostAddress::LocalHost));
    QVERIFY2(other.server.error().contains(QStringLiteral("PORT %1 IS IN USE").arg(r.port())),
             qPrintable(other.server.error()));
    QVERIFY(!other.server.isRunning());
    // The second run has no remote now, yet its lane 1 still counts down by one for a second: the
    // lanes do not depend on the server.
    const long long clock = other.f.st().LN_TIME[1].value;
    other.f.seconds(1);
    QCOMPARE(other.f.st().LN_TIME[1].value, clock - 1);
    QVERIFY(r.server.isRunning());
}

QTEST_GUILESS_MAIN(tst_remote)
#include "tst_remote.moc"
