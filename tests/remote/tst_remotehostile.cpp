// The remote of a real run, `vornella-cli run --remote`, in a process of its own with the file
// handles of an ordinary desktop session (1,024), against the pool's network at its worst, every
// client on the loopback with an address of its own (127.0.0.2 guesses and floods, 127.0.0.3 is
// the coach's phone): bodies of gigabytes declared and streamed, 2,000 idle connections, a request
// line that is never finished; and lines of VORNELLA.INI that name no port or no address of this
// machine. Through it all the lanes count their seconds on time and the paired phone is answered.
#include "RemoteClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

class tst_remotehostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theStartAllCaptionFollowsTheLanes();
    void hugeBodiesLeaveMemoryFlat();
    void twoThousandIdleConnectionsLeaveThePhoneItsAnswer();
    void aHalfSentRequestLineIsClosedAfterTenSeconds();
    void badRemoteLinesKeepTheRemoteOffAndTheLanesRun_data();
    void badRemoteLinesKeepTheRemoteOffAndTheLanesRun();

private:
    QString m_cli = qEnvironmentVariable("VORNELLA_CLI");
    QTemporaryDir m_home;
    QProcess m_run;
    QByteArray m_out;
    int m_master = -1;
    std::unique_ptr<QSocketNotifier> m_drain;
    quint16 m_port = 0;
    QByteArray m_token;
    // The request line sent when the run started and never finished, and when it was closed.
    std::unique_ptr<QTcpSocket> m_slow;
    QElapsedTimer m_slowSince;
    qint64 m_slowClosedAfter = -1;
};

namespace {

const QString phone = QStringLiteral("127.0.0.3");

bool cli(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A new installation with a workout on lanes 1 and 2.
bool makeHome(const QString& cliProgram, const QString& home)
{
    return cli(cliProgram, {"--home", home, "init"}) &&
           cli(cliProgram,
               {"--home", home, "setup", "--lane", "1", "MONDAY AEROBIC", "--lane", "2", "MONDAY AEROBIC"});
}

void writeIni(const QString& home, const QByteArray& remote)
{
    QFile ini(QDir(home).filePath(QStringLiteral("VORNELLA.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Help]\nHomePage=https://www.zor-scoreboards.example/\n\n[Remote]\n" + remote);
}

// The run in its own process, with 1,024 file handles as a desktop session gives, and the
// sanitizer's quarantine small, so that the memory it shows is the memory it holds.
void startRun(QProcess& run, const QString& cliProgram, const QString& home, const QString& device)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=4"));
    run.setProcessEnvironment(env);
    run.setChildProcessModifier([] {
        const rlimit handles{1024, 1024};
        setrlimit(RLIMIT_NOFILE, &handles);
    });
    run.start(cliProgram, {"--home", home, "run", "--device", device, "--remote", "0"});
}

// A pseudo-terminal for the board: its far end is read and thrown away.
int openBoard(QString* device)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    *device = QString::fromLatin1(ptsname(master));
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int openHandles(qint64 pid)
{
    return int(
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// The counted seconds of the run's latest line ("0:01:07  1 RUN ...").
long long countedSeconds(const QByteArray& out)
{
    static const QRegularExpression line(QStringLiteral("(\\d+):(\\d\\d):(\\d\\d)  +\\d+ [A-Z]+"));
    long long seconds = -1;
    auto it = line.globalMatch(QString::fromLatin1(out));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        seconds =
            m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    }
    return seconds;
}

QByteArray command(quint16 port, const QByteArray& token, const QByteArray& body)
{
    return httpRequest(port, "POST", "/api/command", body, token, "application/json", {}, phone).body;
}

} // namespace

void tst_remotehostile::initTestCase()
{
    QVERIFY(!m_cli.isEmpty());
    // The flood needs more handles than the run it floods may have.
    rlimit handles{};
    getrlimit(RLIMIT_NOFILE, &handles);
    handles.rlim_cur = std::min<rlim_t>(handles.rlim_max, 8192);
    setrlimit(RLIMIT_NOFILE, &handles);
    if (handles.rlim_cur < 2300)
        QSKIP("this session allows too few file handles for 2,000 connections");

    QVERIFY(makeHome(m_cli, m_home.path()));
    writeIni(m_home.path(), "Address=127.0.0.1\n");
    QString device;
    m_master = openBoard(&device);
    QVERIFY(m_master >= 0);
    m_drain = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_drain.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    });
    connect(&m_run, &QProcess::readyReadStandardOutput, this,
            [this] { m_out += m_run.readAllStandardOutput(); });
    startRun(m_run, m_cli, m_home.path(), device);
    static const QRegularExpression remoteLine(
        QStringLiteral("remote: http://127\\.0\\.0\\.1:(\\d+)/ code (\\d{6})"));
    QRegularExpressionMatch line;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     line = remoteLine.match(QString::fromLatin1(m_out));
                     return line.hasMatch();
                 },
                 30000),
             m_out.constData());
    m_port = quint16(line.captured(1).toUInt());
    m_token = httpRequest(m_port, "POST", "/api/pair", R"({"code":")" + line.captured(2).toLatin1() + R"("})",
                          {}, "application/json", {}, phone)
                  .json()
                  .value(QStringLiteral("token"))
                  .toString()
                  .toLatin1();
    QCOMPARE(m_token.size(), 32);

    // Half a request line, and then nothing, from 127.0.0.2.
    m_slow = std::make_unique<QTcpSocket>();
    m_slow->bind(QHostAddress(QStringLiteral("127.0.0.2")));
    connect(m_slow.get(), &QTcpSocket::disconnected, this,
            [this] { m_slowClosedAfter = m_slowSince.elapsed(); });
    m_slow->connectToHost(QStringLiteral("127.0.0.1"), m_port);
    QVERIFY(m_slow->waitForConnected(5000));
    m_slowSince.start();
    m_slow->write("GET /api/sta");
}

void tst_remotehostile::cleanupTestCase()
{
    if (m_run.state() != QProcess::NotRunning) {
        m_run.terminate();
        if (!m_run.waitForFinished(10000))
            m_run.kill();
    }
    m_drain.reset();
    if (m_master >= 0)
        ::close(m_master);
}

void tst_remotehostile::theStartAllCaptionFollowsTheLanes()
{
    const auto state = [&] {
        return httpRequest(m_port, "GET", "/api/state", {}, m_token, {}, {}, phone).json();
    };
    // Every lane was started as START ALL starts them: the caption reads STOP ALL.
    QCOMPARE(state().value(QStringLiteral("startall")).toString(), QStringLiteral("STOP ALL"));
    QVERIFY(command(m_port, m_token, R"({"action":"stopall"})").contains(R"("startall":"START ALL")"));
    QCOMPARE(
        state().value(QStringLiteral("lanes")).toArray().at(0).toObject().value(QStringLiteral("status")),
        QJsonValue(QStringLiteral("STOP")));
    QVERIFY(command(m_port, m_token, R"({"action":"stopall"})").contains("does not apply"));
    QVERIFY(command(m_port, m_token, R"({"action":"startall"})").contains(R"("startall":"STOP ALL")"));
    QCOMPARE(
        state().value(QStringLiteral("lanes")).toArray().at(1).toObject().value(QStringLiteral("status")),
        QJsonValue(QStringLiteral("RUN")));
}

void tst_remotehostile::hugeBodiesLeaveMemoryFlat()
{
    const long before = residentKilobytes(m_run.processId());
    QVERIFY(before > 0);
    // Three connections that declare 4,000,000,000 bytes and stream them in 16 KB pieces, each
    // opened again as soon as it is closed, for four seconds; and one that streams a head.
    const QByteArray declared =
        "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 4000000000\r\n\r\n";
    const QByteArray piece(16 * 1024, 'x');
    struct Stream
    {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray reply;
    };
    std::vector<Stream> streams(4);
    QList<QByteArray> answers;
    qint64 sent = 0;
    const auto open = [&](Stream& s, size_t i) {
        if (!s.reply.isEmpty())
            answers.append(s.reply.left(12));
        s.reply.clear();
        s.socket = std::make_unique<QTcpSocket>();
        s.socket->bind(QHostAddress(QStringLiteral("127.0.0.2")));
        QTcpSocket* socket = s.socket.get();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, &s] { s.reply += socket->readAll(); });
        connect(socket, &QTcpSocket::connected, socket, [socket, i, declared] {
            socket->write(i < 3 ? declared : QByteArray("GET / HTTP/1.1\r\nX-Pad: "));
        });
        socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
    };
    for (size_t i = 0; i < streams.size(); ++i)
        open(streams[i], i);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 4000) {
        for (size_t i = 0; i < streams.size(); ++i) {
            QTcpSocket* socket = streams[i].socket.get();
            if (socket->state() == QAbstractSocket::UnconnectedState)
                open(streams[i], i);
            else if (socket->state() == QAbstractSocket::ConnectedState &&
                     socket->bytesToWrite() < 256 * 1024) {
                socket->write(piece);
                sent += piece.size();
            }
        }
        QTest::qWait(2);
    }
    const long after = residentKilobytes(m_run.processId());
    qInfo("streamed %lld MB; the run's memory %ld kB before, %ld kB after", sent / (1024 * 1024), before,
          after);
    QVERIFY2(sent > 16 * 1024 * 1024, "the streams did not get going");
    // Every stream was answered at once and cut off: the run holds none of what was sent.
    QVERIFY2(after - before < 32 * 1024, qPrintable(QString::number(after - before)));
    QVERIFY(answers.size() >= 4);
    for (const QByteArray& a : answers)
        QVERIFY2(a == "HTTP/1.1 413" || a == "HTTP/1.1 431", a.constData());
    QCOMPARE(httpRequest(m_port, "GET", "/api/state", {}, m_token, {}, {}, phone).status, 200);
}

void tst_remotehostile::twoThousandIdleConnectionsLeaveThePhoneItsAnswer()
{
    // The phone's page, receiving the state every counted second.
    RawWebSocket page(m_port, "/ws", phone);
    QVERIFY(page.waitOpen());
    page.send(m_token);
    QTRY_VERIFY(!page.messages.isEmpty());

    // Two thousand connections from 127.0.0.2 that send nothing.
    std::vector<int> idle;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = inet_addr("127.0.0.2");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    for (int i = 0; i < 2000; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        QVERIFY(fd >= 0);
        QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        idle.push_back(fd);
    }
    const long long counted = countedSeconds(m_out);
    const qsizetype messages = page.messages.size();
    QElapsedTimer t;
    t.start();
    QTest::qWait(1500);

    // The phone is answered within a second, the run holds a few handles, not thousands.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer asked;
        asked.start();
        QCOMPARE(httpRequest(m_port, "GET", "/api/state", {}, m_token, {}, {}, phone).status, 200);
        QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
        QTest::qWait(300);
    }
    const int handles = openHandles(m_run.processId());
    QVERIFY2(handles < 200, qPrintable(QString::number(handles)));
    QTest::qWait(1000);
    // The seconds were counted on time, and every one reached the page.
    const double wall = double(t.elapsed()) / 1000.0;
    const long long countedNow = countedSeconds(m_out);
    QVERIFY2(std::abs(double(countedNow - counted) - wall) <= 1.5,
             qPrintable(QStringLiteral("%1 counted in %2 s").arg(countedNow - counted).arg(wall)));
    QVERIFY2(std::abs(double(page.messages.size() - messages) - wall) <= 1.5,
             qPrintable(QStringLiteral("%1 states in %2 s").arg(page.messages.size() - messages).arg(wall)));
    QVERIFY(!page.closed);
    for (const int fd : idle)
        ::close(fd);
}

void tst_remotehostile::aHalfSentRequestLineIsClosedAfterTenSeconds()
{
    // The one check on the real window: ten seconds from the opening, whatever happened meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return m_slowClosedAfter >= 0; }, 15000));
    QVERIFY2(m_slowClosedAfter >= 9500 && m_slowClosedAfter < 11500,
             qPrintable(QString::number(m_slowClosedAfter)));
}

void tst_remotehostile::badRemoteLinesKeepTheRemoteOffAndTheLanesRun_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("told");

    QTest::newRow("a letter for a digit")
        << QByteArray("Address=127.0.0.l")
        << "LINE 5 OF VORNELLA.INI, \"Address=127.0.0.l\", IS NOT AN ADDRESS OF "
           "THIS MACHINE";
    QTest::newRow("a name")
        << QByteArray("Address=localhost")
        << "LINE 5 OF VORNELLA.INI, \"Address=localhost\", IS NOT AN ADDRESS OF THIS MACHINE";
    QTest::newRow("a port too large")
        << QByteArray("Port=99999") << "LINE 5 OF VORNELLA.INI, \"Port=99999\", IS NOT A PORT (0 TO 65535)";
    QTest::newRow("a port in letters")
        << QByteArray("Port=abc") << "LINE 5 OF VORNELLA.INI, \"Port=abc\", IS NOT A PORT (0 TO 65535)";
}

void tst_remotehostile::badRemoteLinesKeepTheRemoteOffAndTheLanesRun()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, told);
    static QTemporaryDir home;
    static const bool made = makeHome(m_cli, home.path());
    QVERIFY(made);
    writeIni(home.path(), line + "\n");
    QString device;
    const int master = openBoard(&device);
    QVERIFY(master >= 0);
    QProcess run;
    QByteArray out;
    QByteArray err;
    connect(&run, &QProcess::readyReadStandardOutput, &run, [&] { out += run.readAllStandardOutput(); });
    connect(&run, &QProcess::readyReadStandardError, &run, [&] { err += run.readAllStandardError(); });
    run.start(m_cli, {"--home", home.path(), "run", "--device", device, "--remote"});
    // Told, and the lanes count on without the remote.
    const bool counting = QTest::qWaitFor([&] { return countedSeconds(out) >= 2; }, 30000);
    run.terminate();
    run.waitForFinished(10000);
    ::close(master);
    QVERIFY2(counting, out.constData());
    QVERIFY2(err.contains(told.toLatin1()), err.constData());
    QVERIFY2(err.contains("the lanes run without it"), err.constData());
    QVERIFY2(!out.contains("remote: http://"), out.constData());
}

QTEST_GUILESS_MAIN(tst_remotehostile)
#include "tst_remotehostile.moc"
