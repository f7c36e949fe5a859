// The port map file of the installation folder.
#include "board/PortMap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::board;

namespace {

// Writes the file as a user or another program would leave it; false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Leaving the function destroys the file object, which flushes and closes the file, so a
    // PortMap built afterwards can read the contents.
    file.write(contents);
    return true;
}

} // namespace

class TestPortMap : public QObject
{
    Q_OBJECT

private slots:
    void newInstallationMapsCom1ToTheVirtualBoard();
    void readsWhatTheUserWrote();
    void badLinesAreReportedAndIgnored();
    void setEntryRefusesBadInput_data();
    void setEntryRefusesBadInput();
    void unwritableFolderKeepsTheDefault();
    void portsWithoutLineShareTheDevicesFound();
};

void TestPortMap::newInstallationMapsCom1ToTheVirtualBoard()
{
    QTemporaryDir folder;
    PortMap map(folder.path());
    QVERIFY(map.problems().isEmpty());
    QVERIFY(QFile::exists(folder.filePath("PORTS.INI")));
    QCOMPARE(map.resolve(1).kind, PortMap::Target::Kind::Virtual);
    // A second map on the same folder has only the file to go by, so this checks what the first
    // map wrote, not what it held in memory.
    PortMap again(folder.path());
    QCOMPARE(again.entry(1), QStringLiteral("virtual"));
    QVERIFY(again.entry(2).isEmpty());
}

void TestPortMap::readsWhatTheUserWrote()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("PORTS.INI"),
                      "; my ports\r\ncom1 = /dev/ttyUSB0\r\nCOM2=Virtual\n# spare\nCom3=none\nCom4=\n"));
    // The lines mix CRLF with LF, upper with lower case, and spaces around the equals sign. None
    // of that may count as a problem, and neither may the two comment styles.
    PortMap map(folder.path());
    QVERIFY(map.problems().isEmpty());
    QCOMPARE(map.resolve(1).kind, PortMap::Target::Kind::Device);
    QCOMPARE(map.resolve(1).device, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(map.resolve(2).kind, PortMap::Target::Kind::Virtual);
    QCOMPARE(map.resolve(3).kind, PortMap::Target::Kind::None);
    // A line with nothing after the equals sign reads back like a port without a line.
    QVERIFY(map.entry(4).isEmpty());
}

void TestPortMap::badLinesAreReportedAndIgnored()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("PORTS.INI"),
                      "Com0=/dev/a\nCom10=/dev/b\nPrinter=/dev/lp0\n\x01\xff\nCom2=/dev/ttyS1\n"));
    PortMap map(folder.path());
    // Com0 and Com10 lie outside 1 to 9, Printer is no port name, and the fourth line is not text.
    // The fifth line is still read, so one bad line must not end the parsing.
    QCOMPARE(map.problems().size(), 4);
    QVERIFY(map.problems().first().contains("line 1"));
    QCOMPARE(map.entry(2), QStringLiteral("/dev/ttyS1"));
    // The default for Com1 belongs to a new file only; an existing file without that line leaves
    // the entry empty.
    QVERIFY(map.entry(1).isEmpty());
}

void TestPortMap::setEntryRefusesBadInput_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("port 0") << 0 << "/dev/ttyS0";
    QTest::newRow("port 10") << 10 << "/dev/ttyS0";
    // If the line break were written as given, the file would gain a second line that maps Com3.
    QTest::newRow("two lines") << 2 << "/dev/ttyS0\nCom3=virtual";
}

void TestPortMap::setEntryRefusesBadInput()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    QTemporaryDir folder;
    PortMap map(folder.path());
    QVERIFY(!map.setEntry(port, device));
    QVERIFY(!map.problems().isEmpty());
    // Reading the file again shows that the refused value did not reach the disk. The loop
    // includes Com3, which the "two lines" row would otherwise have set.
    PortMap reread(folder.path());
    QCOMPARE(reread.entry(1), QStringLiteral("virtual"));
    for (int p = 2; p <= 9; ++p)
        QVERIFY(reread.entry(p).isEmpty());
}

void TestPortMap::unwritableFolderKeepsTheDefault()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("file"), QByteArray()));
    // A folder that cannot exist: its parent is a file.
    PortMap map(folder.filePath("file/sub"));
    QCOMPARE(map.problems().size(), 1);
    QCOMPARE(map.resolve(1).kind, PortMap::Target::Kind::Virtual);
    QVERIFY(!map.setEntry(2, "/dev/ttyS0"));
    // A refused entry must not stay in memory either, or the map would differ from its file.
    QVERIFY(map.entry(2).isEmpty());
}

void TestPortMap::portsWithoutLineShareTheDevicesFound()
{
    QTemporaryDir folder;
    PortMap map(folder.path());
    const QStringList found = PortMap::discoveredDevices();
    // Com1 has its own line, so Com2 takes the first device found, Com3 the second ...
    for (int p = 2; p <= 9; ++p) {
        // The result depends on the machine. With two devices found, Com2 and Com3 take them and
        // Com4 to Com9 resolve to None; with none found, all eight are None.
        const PortMap::Target t = map.resolve(p);
        if (p - 2 < found.size()) {
            QCOMPARE(t.kind, PortMap::Target::Kind::Device);
            QCOMPARE(t.device, found.at(p - 2));
        } else {
            QCOMPARE(t.kind, PortMap::Target::Kind::None);
        }
    }
    QVERIFY(map.setEntry(2, "/dev/mine"));
    // Com2 now has its own line and no longer takes a share, so the first device found moves on to
    // Com3.
    if (!found.isEmpty())
        QCOMPARE(map.resolve(3).device, found.at(0));
    QCOMPARE(map.resolve(0).kind, PortMap::Target::Kind::None);
    QCOMPARE(map.resolve(10).kind, PortMap::Target::Kind::None);
}

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
