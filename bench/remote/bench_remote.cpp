// What the remote costs with phones on it, and with the pool's network at its worst. Run it from a
// release build: `bench_remote [SECONDS [ROUNDS]]`. First, side by side, the program's CPU per
// counted second of a real run (ten lanes, the real clock, the engine's own 90 ms timer) with 0, 10
// and 50 paired pages, and with 1,000 hostile idle connections (from a hundred addresses, each one
// opened again as soon as the remote closes it) without and with the 50 pages: SECONDS (6) of each,
// the five in turn, ROUNDS (3) times, the median told, with the latest counted second. Then, with
// fifty phones on it, three figures:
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
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "store/Schema.h"
#include "store/Table.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <netinet/in.h>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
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

    // Each page opens its socket; one refused while others wait for their token tries again a
    // moment later, as the remote's own page does.
    void connectAll(quint16 port, QList<QByteArray> tokens)
    {
        for (const QByteArray& token : tokens)
            connectOne(port, token);
    }
    void connectOne(quint16 port, QByteArray token)
    {
        auto* s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        auto paired = std::make_shared<bool>(false);
        connect(s, &QWebSocket::connected, s, [s, token] { s->sendTextMessage(QString::fromLatin1(token)); });
        connect(s, &QWebSocket::textMessageReceived, s, [this, paired] {
            if (!*paired) {
                *paired = true;
                ++open;
            }
            ++received;
        });
        connect(s, &QWebSocket::disconnected, this, [this, s, port, token, paired] {
            s->deleteLater();
            if (*paired)
                --open;
            else if (!m_closing)
                QTimer::singleShot(50, this, [this, port, token] { connectOne(port, token); });
        });
        s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    }
    void closeAll()
    {
        m_closing = true;
        qDeleteAll(findChildren<QWebSocket*>());
    }
    bool m_closing = false;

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

// Tokens for `count` devices, each paired with the code shown then.
QList<QByteArray> pairAll(const remote::RemoteServer& server, int count)
{
    QList<QByteArray> tokens;
    for (int i = 0; i < count; ++i) {
        const QByteArray body = R"({"code":")" + server.pairing().code().toLatin1() + R"("})";
        tokens.append(QJsonDocument::fromJson(post(server.port(), "/api/pair", body))
                          .object()
                          .value(QStringLiteral("token"))
                          .toString()
                          .toLatin1());
    }
    return tokens;
}

// Ten lanes running on the virtual board, on the clock given.
template <typename Clock> struct TenLaneRun
{
    QTemporaryDir folder;
    board::SerialPorts ports{folder.path()};
    core::SysSettings s = [] {
        core::SysSettings settings = tenLaneBoard(QStringLiteral("ZOR"));
        settings.time_com = 1; // the virtual board
        return settings;
    }();
    core::ScriptedDialogs dialogs;
    board::Scoreboard sb{s, ports, dialogs};
    std::vector<std::unique_ptr<store::Table>> tables;
    Clock clock;
    run::LaneRunEngine engine{s, sb, clock};

    TenLaneRun()
    {
        sb.TIMRINIT();
        tables = bench::laneFiles(folder.path());
        bench::openLanes(engine, tables);
        engine.startClock();
        engine.startStopAll();
    }
};

// A crowd on the pool's network: idle connections from a hundred addresses (127.0.0.2 ...) that send
// nothing, each opened again as soon as the remote closes it, on a thread of its own.
class Crowd
{
public:
    // A connection the remote closed is opened again after `reopenMs` (0: at once).
    Crowd(quint16 port, int connections, int reopenMs)
        : m_port(port), m_reopenMs(reopenMs), m_fds(size_t(connections), -1), m_closedAt(size_t(connections))
    {
        m_thread = std::thread([this] { keepUp(); });
    }
    ~Crowd()
    {
        m_stop = true;
        m_thread.join();
        for (const int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    long reopened() const { return m_reopened.load(); }

private:
    int open(size_t i) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7f000002u + quint32(i % 100));
        ::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(0x7f000001u);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return fd;
    }
    void keepUp()
    {
        while (!m_stop) {
            const auto now = Steady::now();
            for (size_t i = 0; i < m_fds.size(); ++i) {
                char c = 0;
                if (m_fds[i] >= 0) {
                    const ssize_t n = ::recv(m_fds[i], &c, 1, MSG_DONTWAIT | MSG_PEEK);
                    if (n < 0 && (errno == EAGAIN || errno == ENOTCONN || errno == EINPROGRESS))
                        continue;
                    ::close(m_fds[i]);
                    m_fds[i] = -1;
                    m_closedAt[i] = now;
                    ++m_reopened;
                }
                if (now - m_closedAt[i] >= std::chrono::milliseconds(m_reopenMs))
                    m_fds[i] = open(i);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    quint16 m_port;
    int m_reopenMs;
    std::vector<int> m_fds;
    std::vector<Steady::time_point> m_closedAt;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reopened{0};
    std::thread m_thread;
};

void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The five configurations side by side on a run in real time.
int sideBySide(int seconds, int rounds)
{
    rlimit handles{};
    getrlimit(RLIMIT_NOFILE, &handles);
    handles.rlim_cur = std::min<rlim_t>(handles.rlim_max, 8192);
    setrlimit(RLIMIT_NOFILE, &handles);
    TenLaneRun<run::SteadyRunClock> lanes;
    run::LaneRunEngine& engine = lanes.engine;
    run::EngineLaneControl control(engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    if (!server.start(control, 0, QHostAddress::LocalHost)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const quint16 port = server.port();
    const QList<QByteArray> tokens = pairAll(server, 50);
    std::vector<double> late;
    auto lastSecond = Steady::now();
    run::RunTicker ticker(engine);
    ticker.setOnSecond([&] {
        const auto now = Steady::now();
        late.push_back(std::chrono::duration<double, std::milli>(now - lastSecond).count() - 1000.0);
        lastSecond = now;
        control.secondCounted();
    });
    ticker.start();

    struct Config
    {
        const char* name;
        int pages;
        int crowd;
        int reopenMs;
    };
    const Config configs[] = {{"no page", 0, 0, 0},
                              {"10 pages", 10, 0, 0},
                              {"50 pages", 50, 0, 0},
                              {"50 pages, 1,000 hostile idle connections", 50, 1000, 1000},
                              {"  the same, each reopened at once", 50, 1000, 0}};
    constexpr size_t count = std::size(configs);
    std::vector<std::vector<double>> perSecond(count);
    std::vector<double> worstLate(count, 0);
    std::vector<long> churn(count, 0);
    std::vector<int> held(count, 0);
    for (int round = 0; round < rounds; ++round) {
        for (size_t c = 0; c < count; ++c) {
            const Config& config = configs[c];
            QThread thread;
            Pages pages;
            pages.moveToThread(&thread);
            thread.start();
            std::unique_ptr<Crowd> crowd =
                config.crowd > 0 ? std::make_unique<Crowd>(port, config.crowd, config.reopenMs) : nullptr;
            QMetaObject::invokeMethod(&pages, [&] { pages.connectAll(port, tokens.mid(0, config.pages)); });
            const auto deadline = Steady::now() + std::chrono::seconds(10);
            while (server.pages() < config.pages && Steady::now() < deadline)
                waitEvents(20);
            waitEvents(1000);
            late.clear();
            const long long counted = engine.countedSeconds();
            const double cpu = threadCpuMicroseconds();
            waitEvents(seconds * 1000);
            const double used = threadCpuMicroseconds() - cpu;
            const long long done = engine.countedSeconds() - counted;
            perSecond[c].push_back(done > 0 ? used / double(done) : 0);
            if (server.pages() != config.pages)
                std::fprintf(stderr, "%s: %d pages of %d\n", config.name, server.pages(), config.pages);
            for (const double l : late)
                worstLate[c] = std::max(worstLate[c], l);
            held[c] = std::max(held[c], server.connections());
            if (crowd) {
                churn[c] += crowd->reopened();
                crowd.reset();
            }
            QMetaObject::invokeMethod(
                &pages, [&] { pages.closeAll(); }, Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
            waitEvents(300);
        }
    }
    ticker.stop();
    const double base = bench::percentile(perSecond[0], 0.5);
    std::printf("CPU of the program's thread per counted second of a real run, ten lanes (median of %d runs "
                "of %d s;\n"
                "the longest gap between two counted seconds beyond the second itself: the 90 ms calls give "
                "up to +90 ms):\n",
                rounds, seconds);
    for (size_t c = 0; c < count; ++c) {
        const double median = bench::percentile(perSecond[c], 0.5);
        std::printf("  %-42s %8.1f us  (%.2fx the run without a page)  longest gap +%.0f ms", configs[c].name,
                    median, base > 0 ? median / base : 0.0, worstLate[c]);
        if (configs[c].crowd > 0)
            std::printf(", %.0f closed and opened again a second, at most %d held",
                        double(churn[c]) / rounds / seconds, held[c]);
        std::printf("\n");
    }
    std::fflush(stdout);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int realSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    if (const int status = sideBySide(realSeconds, rounds); status != 0)
        return status;
    TenLaneRun<run::ManualRunClock> lanes;
    run::ManualRunClock& clock = lanes.clock;
    run::LaneRunEngine& engine = lanes.engine;

    TimedControl control(engine, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    remote::RemoteServer server;
    if (!server.start(control, 0, QHostAddress::LocalHost)) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    const quint16 port = server.port();
    constexpr int pageCount = 50;
    QList<QByteArray> tokens = pairAll(server, pageCount + 1);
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
        &pages, [&] { pages.closeAll(); }, Qt::BlockingQueuedConnection);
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
