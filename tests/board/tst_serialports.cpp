// The serial layer over real pseudo-terminals: byte-exact delivery, queued writes, the result codes
// of w8250_init, a released channel that still sends its queue, and a device that goes away and
// comes back.
#include "board/SerialPorts.h"
#include "board/SerialTransport.h"
#include "LineDrainTrace.h"
#include "PtyPair.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::board;

namespace {

int openDefault(SerialPorts& ports, int channel, int port)
{
    return ports.w8250_init(channel, port, 9600, 8, 0, 1, 1024, 128);
}

// A fresh installation folder whose port is mapped to the near end of a pseudo-terminal pair.
struct PtyPort
{
    explicit PtyPort(int port) : port(port) {}

    bool mapped() { return ports.portMap().setEntry(port, pty.near()); }
    int open(int channel = 1) { return openDefault(ports, channel, port); }

    PtyPair pty;
    QTemporaryDir folder;
    SerialPorts ports{folder.path()};
    const int port;
};

QByteArray everyByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    return all;
}

} // namespace

class TestSerialPorts : public QObject
{
    Q_OBJECT

private slots:
    void bytesArriveExactly();
    void writesAreQueuedInCallOrder();
    void resultCodes_data();
    void resultCodes();
    void inUseByAnotherProgram();
    void inUseByAnotherChannel();
    void releasedChannelStillSendsItsQueue();
    void reopenAfterRelease();
    void reopenWhileDrainingDoesNotWait();
    void pulledAdapterDropsFramesAndReconnects();
    void virtualTargetDeliversToTheLink();
    void unknownChannelIsIgnored();
    void settingsChangeOnlyAfterTheDrain();
};

void TestSerialPorts::bytesArriveExactly()
{
    PtyPort link(2);
    QVERIFY(link.pty.isRunning());
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    // Line feeds, carriage returns, the control bytes of the frames and bytes above 127 all
    // arrive unchanged: no newline translation, no eighth bit lost.
    const QByteArray frame = everyByte() + "\n\r\n" + everyByte();
    QCOMPARE(link.ports.c_puts(1, frame), 0);
    QCOMPARE(link.pty.readFar(frame.size()), frame);
    QCOMPARE(link.pty.drainFar(100), QByteArray());
    QCOMPARE(link.ports.deinit_port(1), 0);
}

void TestSerialPorts::writesAreQueuedInCallOrder()
{
    PtyPort link(3);
    QVERIFY(link.pty.isRunning());
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    // A long message at 9600 baud is more than a second of wire time; c_puts hands it to the
    // queue and returns without waiting for the device.
    QByteArray expected;
    for (int i = 0; i < 40; ++i) {
        const QByteArray frame = "\x02"
                                 "2" +
                                 QByteArray::number(i % 10) + "0" + QByteArray(250, char('A' + i % 26)) +
                                 "\x03";
        QCOMPARE(link.ports.c_puts(1, frame), 0);
        expected += frame;
    }
    QCOMPARE(link.ports.transport(1)->pendingBytes(), expected.size());
    QCOMPARE(link.pty.readFar(expected.size()), expected);
    QCOMPARE(link.ports.transport(1)->pendingBytes(), 0);
}

void TestSerialPorts::resultCodes_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("result");
    QTest::newRow("opened") << 2 << "pty" << 8 << 0 << 1 << 0;
    QTest::newRow("seven bits, even parity") << 2 << "pty" << 7 << 2 << 1 << 0;
    QTest::newRow("missing device") << 2 << "/dev/vornella-missing" << 8 << 0 << 1 << -117;
    QTest::newRow("port mapped to none") << 5 << "none" << 8 << 0 << 1 << -117;
    QTest::newRow("port 0") << 0 << "" << 8 << 0 << 1 << -117;
    QTest::newRow("port 10") << 10 << "" << 8 << 0 << 1 << -117;
    QTest::newRow("nine data bits") << 2 << "pty" << 9 << 0 << 1 << -1;
    QTest::newRow("unknown parity code") << 2 << "pty" << 8 << 7 << 1 << -1;
    QTest::newRow("three stop bits") << 2 << "pty" << 8 << 0 << 3 << -1;
    QTest::newRow("a file is not a port") << 2 << "file" << 8 << 0 << 1 << -1;
}

void TestSerialPorts::resultCodes()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(int, result);
    PtyPair pty;
    QVERIFY(pty.isRunning());
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    if (device == QLatin1String("pty"))
        device = pty.near();
    if (device == QLatin1String("file"))
        device = ports.portMap().filePath();
    if (!device.isEmpty())
        QVERIFY(ports.portMap().setEntry(port, device));
    QCOMPARE(ports.w8250_init(1, port, 9600, dataBits, parity, stopBits, 1024, 128), result);
    QCOMPARE(ports.transport(1) != nullptr, result == 0);
    if (result != 0)
        QVERIFY(!ports.lastError().isEmpty());
}

void TestSerialPorts::inUseByAnotherProgram()
{
    PtyPair pty;
    QVERIFY(pty.isRunning());
    QSerialPort other(pty.near());
    QVERIFY(other.open(QIODevice::ReadWrite));
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    QVERIFY(ports.portMap().setEntry(2, pty.near()));
    QCOMPARE(openDefault(ports, 1, 2), -111);
    other.close();
    QCOMPARE(openDefault(ports, 1, 2), 0);
}

void TestSerialPorts::inUseByAnotherChannel()
{
    PtyPair pty;
    QVERIFY(pty.isRunning());
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    QVERIFY(ports.portMap().setEntry(2, pty.near()));
    QVERIFY(ports.portMap().setEntry(3, pty.near()));
    QCOMPARE(openDefault(ports, 1, 2), 0);
    // The same channel twice, and the same device under another port number.
    QCOMPARE(openDefault(ports, 1, 2), -111);
    QCOMPARE(openDefault(ports, 2, 3), -111);
    // The port probe opens and at once releases every port; the held one shows as in use.
    QList<int> probe;
    for (int p = 1; p <= 9; ++p) {
        const int r = ports.w8250_init(p + 10, p, 9600, 8, 0, 1, 1024, 128);
        probe.append(r);
        if (r == 0)
            ports.deinit_port(p + 10);
    }
    QCOMPARE(probe.at(0), 0);    // Com1: the virtual board of a new installation
    QCOMPARE(probe.at(1), -111); // Com2: held by channel 1
    QCOMPARE(probe.at(2), -111); // Com3: the same device
    QCOMPARE(ports.deinit_port(1), 0);
    QCOMPARE(openDefault(ports, 2, 3), 0);
}

void TestSerialPorts::releasedChannelStillSendsItsQueue()
{
    PtyPort link(2);
    QVERIFY(link.pty.isRunning());
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    const QByteArray clear = "\x02"
                             "200" +
                             QByteArray(32, ' ') + "\x03";
    QCOMPARE(link.ports.c_puts(1, clear), 0);
    QCOMPARE(link.ports.deinit_port(1), 0);
    QCOMPARE(link.ports.transport(1), nullptr);
    QCOMPARE(link.ports.c_puts(1, "lost"), -1);
    QCOMPARE(link.pty.readFar(clear.size()), clear);
    QCOMPARE(link.pty.drainFar(100), QByteArray());
}

void TestSerialPorts::reopenAfterRelease()
{
    // The next screen opens the port a moment after the last one released it, while its queue may
    // still be draining: the new opening gets the port, and its frames follow that queue.
    PtyPort link(2);
    QVERIFY(link.pty.isRunning());
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    const QByteArray first(3000, 'x');
    QCOMPARE(link.ports.c_puts(1, first), 0);
    QCOMPARE(link.ports.deinit_port(1), 0);
    QCOMPARE(link.open(), 0);
    QCOMPARE(link.ports.c_puts(1, "next"), 0);
    QCOMPARE(link.pty.readFar(first.size() + 4), first + "next");
}

void TestSerialPorts::reopenWhileDrainingDoesNotWait()
{
    // A board that takes bytes slowly (or not at all) must not hold up the screen that opens the
    // port next: the released queue is still there when the opening returns, and goes out first.
    PtyPort link(2);
    QVERIFY(link.pty.isRunning());
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    const QByteArray first(3000, 'x');
    QCOMPARE(link.ports.c_puts(1, first), 0);
    QVERIFY(link.ports.transport(1)->pendingBytes() > 0);
    QCOMPARE(link.ports.deinit_port(1), 0);
    QCOMPARE(link.open(3), 0);
    QVERIFY(link.ports.transport(3)->pendingBytes() > 0);
    QCOMPARE(link.ports.c_puts(3, "next"), 0);
    QCOMPARE(link.pty.readFar(first.size() + 4), first + "next");
    QCOMPARE(link.pty.drainFar(100), QByteArray());

    // Released again, the channel drains and is retired as any other.
    QCOMPARE(link.ports.c_puts(3, "last"), 0);
    QCOMPARE(link.ports.deinit_port(3), 0);
    QCOMPARE(link.pty.readFar(4), QByteArray("last"));
    QCOMPARE(link.open(1), 0);
    QCOMPARE(link.ports.c_puts(1, "again"), 0);
    QCOMPARE(link.pty.readFar(5), QByteArray("again"));
}

void TestSerialPorts::pulledAdapterDropsFramesAndReconnects()
{
    PtyPort link(2);
    QVERIFY(link.pty.isRunning());
    link.ports.setReconnectInterval(50);
    QSignalSpy changes(&link.ports, &SerialPorts::connectionChanged);
    QVERIFY(link.mapped());
    QCOMPARE(link.open(), 0);
    QCOMPARE(link.ports.c_puts(1, "before"), 0);
    QCOMPARE(link.pty.readFar(6), QByteArray("before"));

    link.pty.stop();
    // The loss shows on the next write at the latest; until the device is back every frame is
    // dropped and the program goes on.
    QTRY_VERIFY_WITH_TIMEOUT((link.ports.c_puts(1, "meanwhile"), !link.ports.transport(1)->isConnected()),
                             5000);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(1).toBool(), false);
    QCOMPARE(link.ports.c_puts(1, "dropped"), -1);

    QVERIFY(link.pty.start());
    QTRY_VERIFY_WITH_TIMEOUT(link.ports.transport(1)->isConnected(), 5000);
    QCOMPARE(changes.last().at(1).toBool(), true);
    QCOMPARE(link.ports.c_puts(1, "after"), 0);
    QCOMPARE(link.pty.readFar(5), QByteArray("after"));
    QCOMPARE(link.pty.drainFar(100), QByteArray());
    QCOMPARE(link.ports.deinit_port(1), 0);
}

void TestSerialPorts::virtualTargetDeliversToTheLink()
{
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    QSignalSpy opened(ports.virtualBoard(), &VirtualBoardLink::opened);
    QSignalSpy received(ports.virtualBoard(), &VirtualBoardLink::received);
    QSignalSpy closed(ports.virtualBoard(), &VirtualBoardLink::closed);
    QCOMPARE(ports.w8250_init(1, 1, 9600, 7, 2, 1, 1024, 128), 0);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(ports.virtualBoard()->settings().dataBits, 7);
    QCOMPARE(ports.virtualBoard()->settings().parityCode, 2);
    QCOMPARE(ports.w8250_init(2, 1, 9600, 8, 0, 1, 1024, 128), -111);
    QCOMPARE(ports.c_puts(1, everyByte()), 0);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toByteArray(), everyByte());
    QCOMPARE(ports.deinit_port(1), 0);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(ports.c_puts(1, "x"), -1);
    QCOMPARE(received.count(), 1);
}

void TestSerialPorts::unknownChannelIsIgnored()
{
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    QCOMPARE(ports.c_puts(7, "x"), -1);
    QCOMPARE(ports.deinit_port(7), -1);
    QVERIFY(ports.flush(10));
}

// A released channel, and the same device opened again at another make's settings: traced on a
// real pseudo-terminal, the driver's queue is drained after the last write before the settings
// are put back or changed, and before the device is closed.
void TestSerialPorts::settingsChangeOnlyAfterTheDrain()
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    PtyPair pty;
    QVERIFY(pty.isRunning());
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("strace.log"));
    QProcess traced;
    traced.start(QStringLiteral("strace"), {"-f", "-e", "trace=openat,ioctl,write,close", "-o", log,
                                            qEnvironmentVariable("DRAIN_CHILD"), pty.near()});
    // The far end is read meanwhile, as a board would.
    QByteArray received;
    while (!traced.waitForFinished(50))
        received += pty.drainFar(10);
    QCOMPARE(traced.exitCode(), 0);
    QVERIFY(received.contains("\x12     1    03  1:30  4"));
    const LineDrainTrace trace =
        LineDrainTrace::read(log, {pty.near(), QFileInfo(pty.near()).canonicalFilePath()});
    QVERIFY2(trace.undrained.isEmpty(),
             qPrintable(QStringLiteral("settings changed or closed before the drain: ") + trace.undrained));
    QVERIFY(trace.writes >= 2);
    QVERIFY(trace.drains >= 2);
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
