// What the remote costs with fifty phones on it. Prints three figures; run it from a release build:
//   - the counted second of ten running lanes with the state sent to fifty paired pages: CPU of the
//     program's thread, from the timer call until every page's frame has left (median, 99.9%, max);
//   - a command from a page reaching the engine on the loopback: from the request leaving the page
//     until the lane button was pressed (and the whole round trip);
//   - memory per connected page: the growth of the process's heap from no page to fifty, the
//     pages' own sockets included (so an upper bound).
// The pages live on a thread of their own, so that the program's thread carries only its own work.
#include "../board/TenLaneBoard.h"
#include "../run/TenLaneFiles.h"
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "core/ScriptedDialogs.h"
#include "remote/RemoteServer.h"
#include "run/EngineLaneControl.h"
#include "run/LaneRunEngine.h"
#include "run/ManualRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <vector>

using namespace vornella;

namespace {

using Steady = std::chrono::steady_clock;

double threadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

size_t heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The engine's lane events, with the moment each lane button was pressed.
class TimedControl : public run::EngineLaneControl
{
public:
    using EngineLaneControl::EngineLaneControl;
    void pressLaneButton(int lane) override
    {
        presses.push_back(Steady::now().time_since_epoch().count());
        EngineLaneControl::pressLaneButton(lane);
    }
    std::vector<long long> presses; // the program's thread only
};

// A request answered while the caller's own thread runs the event loop.
QByteArray post(quint16 port, const QByteArray& path, const QByteArray& body, const QByteArray& token = {})
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    while (s.state() != QAbstractSocket::ConnectedState && s.state() != QAbstractSocket::UnconnectedState)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QByteArray r = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    if (!token.isEmpty())
        r += "Authorization: Bearer " + token + "\r\n";
    s.write(r + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    while (!reply.contains("\r\n\r\n") || !reply.endsWith('}')) {
        if (s.state() == QAbstractSocket::UnconnectedState)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        reply += s.readAll();
    }
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

// Fifty pages on their own thread: each sends its token and counts the states it receives; then
// one of them sends commands and times them.
class Pages : public QObject
{
public:
    std::atomic<long> received{0};
    std::atomic<int> open{0};
    std::vector<double> roundTrips;
    std::vector<long long> sentAt;
    std::atomic<bool> commandsDone{false};

    void connectAll(quint16 port, QList<QByteArray> tokens)
    {
        for (const QByteArray& token : tokens) {
            auto* s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            connect(s, &QWebSocket::connected, s, [this, s, token] {
                s->sendTextMessage(QString::fromLatin1(token));
                ++open;
            });
            connect(s, &QWebSocket::textMessageReceived, s, [this] { ++received; });
            s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        }
    }

    void sendCommands(quint16 port, QByteArray token, int count)
    {
        for (int i = 0; i < count; ++i) {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), port);
            s.waitForConnected(5000);
            const QByteArray body =
                i % 2 == 0 ? R"({"lane":1,"action":"stop"})" : R"({"lane":1,"action":"run"})";
            const QByteArray r = "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                 "application/json\r\nAuthorization: Bearer " +
                                 token + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                 "\r\n\r\n" + body;
            const auto t0 = Steady::now();
            sentAt.push_back(t0.time_since_epoch().count());
            s.write(r);
            s.waitForBytesWritten(5000);
            QByteArray reply;
            while (!reply.endsWith('}') && s.waitForReadyRead(5000))
                reply += s.readAll();
            roundTrips.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
        }
        commandsDone = true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    board::SerialPorts ports(folder.path());
    core::SysSettings s = tenLaneBoard(QStringLiteral("ZOR"));
    s.time_com = 1; // the virtual board
    core::ScriptedDialogs dialogs;
    board::Scoreboard sb(s, ports, dialogs);
    sb.TIMRINIT();
    auto tables = bench::laneFiles(folder.path());
    run::ManualRunClock clock;
    run::LaneRunEngine engine(s, sb, clock);
    bench::openLanes(engine, tables);
    engine.startClock();
    engine.startStopAll();

    TimedControl control(engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    if (!server.start(control, 0, QHostAddress::LocalHost)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const quint16 port = server.port();
    constexpr int pageCount = 50;
    QList<QByteArray> tokens;
    for (int i = 0; i <= pageCount; ++i) {
        const QByteArray body = R"({"code":")" + server.pairing().code().toLatin1() + R"("})";
        tokens.append(QJsonDocument::fromJson(post(port, "/api/pair", body))
                          .object()
                          .value(QStringLiteral("token"))
                          .toString()
                          .toLatin1());
    }
    const QByteArray commandToken = tokens.takeLast();

    QThread thread;
    Pages pages;
    pages.moveToThread(&thread);
    thread.start();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    malloc_trim(0);
    const size_t heapBefore = heapBytes();
    QMetaObject::invokeMethod(&pages, [&] { pages.connectAll(port, tokens); });
    const auto settle = [&](auto done) {
        const auto deadline = Steady::now() + std::chrono::seconds(10);
        while (!done() && Steady::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    settle([&] { return server.pages() == pageCount && pages.received.load() >= pageCount; });
    if (server.pages() != pageCount) {
        std::fprintf(stderr, "only %d pages paired\n", server.pages());
        return 1;
    }
    const size_t heapAfter = heapBytes();

    // The counted seconds, each until all fifty pages have it. The program's thread sleeps in its
    // event loop while the frames travel (a 1 ms timer wakes it), so that waiting costs no CPU.
    QTimer wake;
    wake.start(1);
    const int seconds = 3000;
    std::vector<double> cpu;
    std::vector<double> sendPart;
    cpu.reserve(seconds);
    for (int k = 0; k < seconds; ++k) {
        const long expected = pages.received.load() + pageCount;
        const double t0 = threadCpuMicroseconds();
        bool second = false;
        while (!second) {
            clock.advance(0.09);
            second = engine.UP_CLK();
        }
        const double t1 = threadCpuMicroseconds();
        control.secondCounted();
        sendPart.push_back(threadCpuMicroseconds() - t1);
        // The frames leave the program's sockets in its event loop.
        while (pages.received.load() < expected)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        cpu.push_back(threadCpuMicroseconds() - t0);
    }

    // The state alone, as built for every second.
    std::vector<double> stateCost;
    for (int k = 0; k < 2000; ++k) {
        const double t0 = threadCpuMicroseconds();
        const QByteArray state = server.state();
        stateCost.push_back(threadCpuMicroseconds() - t0);
        if (state.isEmpty())
            return 1;
    }

    // Commands from one page while the program's thread serves.
    QMetaObject::invokeMethod(&pages, [&] { pages.sendCommands(port, commandToken, 400); });
    control.presses.clear();
    while (!pages.commandsDone.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    wake.stop();
    // The pages' sockets go on their own thread.
    QMetaObject::invokeMethod(
        &pages, [&] { qDeleteAll(pages.findChildren<QWebSocket*>()); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    std::vector<double> reach;
    for (size_t i = 0; i < std::min(control.presses.size(), pages.sentAt.size()); ++i)
        reach.push_back(double(control.presses[i] - pages.sentAt[i]) / 1e6);
    int running = 0;
    for (int lane = 1; lane <= 10; ++lane)
        running += engine.lane_state.LN_STATUS[lane] == run::LaneStatus::RUN;

    std::printf("counted second, ten lanes, state sent to %d pages: CPU median %.1f us, 99.9%% %.1f us, "
                "max %.1f us (%d seconds, %d lanes running)\n",
                pageCount, bench::percentile(cpu, 0.5), bench::percentile(cpu, 0.999),
                bench::percentile(cpu, 1.0), seconds, running);
    std::printf("  the state of ten lanes alone: median %.1f us, 99.9%% %.1f us (%d bytes)\n",
                bench::percentile(stateCost, 0.5), bench::percentile(stateCost, 0.999),
                int(server.state().size()));
    std::printf(
        "  of which the state built and handed to the pages' sockets: median %.1f us, 99.9%% %.1f us\n",
        bench::percentile(sendPart, 0.5), bench::percentile(sendPart, 0.999));
    std::printf(
        "command from a page to the engine on the loopback: median %.2f ms, 99.9%% %.2f ms, max %.2f ms "
        "(%zu of %zu commands pressed); whole round trip median %.2f ms, max %.2f ms\n",
        bench::percentile(reach, 0.5), bench::percentile(reach, 0.999), bench::percentile(reach, 1.0),
        reach.size(), pages.roundTrips.size(), bench::percentile(pages.roundTrips, 0.5),
        bench::percentile(pages.roundTrips, 1.0));
    std::printf("memory per connected page (server and page sockets together): %.1f KB\n",
                double(heapAfter - heapBefore) / 1024.0 / pageCount);
    server.stop();
    return 0;
}
