/*
 * Drives vornella-cli with whole command lines and checks its exit status, its two output streams
 * and the files it leaves behind. initTestCase builds one sample library in m_home, which the
 * dump, error, reindex and module tests share, so its sample rows must stay as they are. Tests
 * that store, damage or refuse something make a home of their own in a temporary folder. The file
 * damage test and the hostile text test compare snapshots of a folder taken before and after the
 * command, so a change that no message mentions still fails them. Test functions with a partner
 * ending in _data run once for each of its rows.
 */
#include "CliProcess.h"
#include "core/Installation.h"
#include "DbfFixture.h"
#include "JournalFixture.h"
#include "SearchCases.h"

#include <algorithm>
#include <fcntl.h>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Writes text right-aligned into a field of a record of a DBF file, as a hand or another program
// would.
void patchField(const QString& path, int recno, const QByteArray& field, const QByteArray& text)
{
    // The whole table is edited in memory and written back in one go. When no column matches,
    // nothing is written and the file stays as it was.
    QByteArray bytes = readFile(path);
    // A DBF header stores its own length at byte 8 and the length of one record at byte 10, both
    // as little-endian 16-bit numbers.
    const int headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
    // Byte 0 of a record is its deletion flag, so the first field starts at 1.
    int offset = 1;
    // Column descriptors are 32 bytes each, start at byte 32 and end at a 0x0D byte. The loop adds
    // up the widths of the columns it passes, which gives the position of the wanted field within
    // a record.
    for (int at = 32; bytes[at] != 0x0D; at += 32) {
        // Read as unsigned, or a width above 127 would turn negative where char is signed and move
        // the offset backwards.
        const int width = quint8(bytes[at + 16]);
        // Building the QByteArray from a bare pointer stops at the first zero byte, so a
        // zero-padded name compares equal to the plain one. The cut at 10 keeps a full-length name
        // such as SET_LENGTH from running on into the bytes behind it.
        if (QByteArray(bytes.constData() + at).left(10) == field) {
            // rightJustified pads but does not cut. The text must fit the column, because a longer
            // one would lengthen the record and shift everything after it.
            const QByteArray value = text.rightJustified(width, ' ');
            // Records count from 1. With a header of 200 bytes, records of 50 and a field at
            // offset 31, record 2 is patched at 200 + 50 + 31 = 281.
            bytes.replace(headerLength + (recno - 1) * recordLength + offset, width, value);
            writeFile(path, bytes);
            return;
        }
        offset += width;
    }
    // QFAIL records the failure and leaves only this helper; the calling test goes on to its next
    // statement.
    QFAIL("no such field");
}

// Every file below folder with its bytes, by its path relative to folder.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed and sorted by path, so two snapshots can be compared as a whole or walked entry by
    // entry.
    QMap<QString, QByteArray> files;
    // Hidden files are included, so a stray one shows up too. Folders are not listed themselves:
    // an empty folder, or one standing where a file is expected, leaves no entry.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

} // namespace

// vornella-cli as a user runs it: exit statuses, messages and the CSV it prints.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Home folder of the shared sample library. It is set in initTestCase, so it is still null
    // when the object is constructed.
    QString m_home;

    using Result = CliResult;

    static Result cli(const QStringList& args) { return runCli(args); }

private slots:
    // Qt Test runs this before the other test functions and skips them if it fails. That matters
    // here, because several of them need the library it makes. The second init covers a home that
    // already holds an installation: it reports the library instead of creating it again.
    void initTestCase()
    {
        m_home = m_dir.filePath("home");
        const Result r = cli({"--home", m_home, "init"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("created sample library"));
        QVERIFY(cli({"--home", m_home, "init"}).out.contains("is complete"));
    }

    void dumpsATableAsCsv()
    {
        // The table name is given in lower case here and in upper case for MESSAGE below; both
        // must find their table.
        const Result r = cli({"--home", m_home, "dump", "workout"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QString("NAME,SET,SET_DIST,SET_LENGTH,WORK_DIST,WORK_LNGTH"));
        // One heading line plus the 12 sample rows of WORKOUT, the same 12 that
        // reindexPacksTheLibrary expects.
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines.contains("MONDAY AEROBIC,EASY 400,400,420,2000,2070"));
        QVERIFY(
            cli({"--home", m_home, "dump", "MESSAGE"}).out.startsWith("NAME,SCRL_STAT,SCROLL,SC_FIXD,L1"));
    }

    // Builds a table with one column of each type and its memo file byte by byte, so the expected
    // CSV depends on known input and not on the sample library.
    void dumpsEveryKindOfValue()
    {
        DbfFixture f;
        f.version = 0xF5;
        f.columns = {{"NAME", 'C', 12}, {"N", 'N', 6, 2}, {"L", 'L', 1}, {"D", 'D', 8}, {"M", 'M', 10}};
        // Character fields are filled with spaces on the right to the full column width. The
        // values of a row are joined without separators, so a short one would shift every field
        // after it.
        auto pad = [](const QByteArray& b, int width) {
            return b.leftJustified(width, ' ');
        };
        // "Crème" in Windows-1252, with a comma and quotes that CSV must quote.
        f.add(pad("Cr\xe8me, \"x\"", 12) + "  1.50" + "T" + "20261222" + "         8");
        // The deleted row holds the awkward values: a decimal comma, a logical field of "?", and a
        // blank date and memo. The number must come out as 2.25 and the other three as empty
        // fields.
        f.add(pad("gone", 12) + "  2,25" + "?" + "        " + "          ", true);
        const QString path = m_dir.filePath("KINDS.DBF");
        f.write(path);
        // The memo file starts with a 512-byte header holding, in big-endian order, the next free
        // block (9) and the block size (64). The memo field of the first row says 8, and 8 * 64 =
        // 512 is the first byte after this header, where the block below lands.
        QByteArray fpt(512, '\0');
        qToBigEndian<quint32>(9, fpt.data());
        qToBigEndian<quint16>(64, fpt.data() + 6);
        QByteArray block(64, '\0');
        // A memo block starts with its type, 1 for text, and the length of its text, again
        // big-endian. "two\nlines" is 9 bytes long and follows at byte 8.
        qToBigEndian<quint32>(1, block.data());
        qToBigEndian<quint32>(9, block.data() + 4);
        std::memcpy(block.data() + 8, "two\nlines", 9);
        writeFile(m_dir.filePath("KINDS.FPT"), fpt + block);

        Result r = cli({"dump", "--file", path});
        QCOMPARE(r.status, 0);
        // The deleted row is absent without --deleted. Quotes inside a value are doubled, and the
        // memo keeps its line break inside quotes, so this one record covers two lines of output.
        QCOMPARE(r.out, QString("NAME,N,L,D,M\n\"Crème, \"\"x\"\"\",1.50,T,2026-12-22,\"two\nlines\"\n"));
        r = cli({"dump", "--deleted", "--file", path});
        // With --deleted a leading column marks the row with an asterisk. Only the last line is
        // compared, since splitting at line breaks also cuts the memo of the first row in two.
        QCOMPARE(r.out.split(QLatin1Char(0x0a), Qt::SkipEmptyParts).last(), QString("*,gone,2.25,,,"));
    }

    // Status 2 stands for a command line that cannot be carried out as written, status 1 for a
    // proper command that failed. HOME, EMPTY and NOTDBF are placeholders which the test function
    // replaces with real paths.
    void reportsEveryErrorWithAStatus_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << 2 << "usage:";
        QTest::newRow("unknown command") << QStringList({"fly"}) << 2 << "unknown command fly";
        QTest::newRow("missing table")
            << QStringList({"--home", "HOME", "dump", "NOPE"}) << 1 << "does not exist";
        QTest::newRow("dump without table") << QStringList({"dump"}) << 2 << "name a table or a file";
        // This argument is not exactly NOTDBF, so it is passed on unchanged. The name is turned
        // down as a usage error (2), unlike the missing table NOPE, which is a failure (1).
        QTest::newRow("table name that is a path")
            << QStringList({"--home", "HOME", "dump", "../NOTDBF"}) << 2 << "not a table name";
        QTest::newRow("not a table") << QStringList({"dump", "--file", "NOTDBF"}) << 1 << "to be a table";
        QTest::newRow("reindex elsewhere")
            << QStringList({"--home", "EMPTY", "reindex"}) << 1 << "no complete installation";
    }

    void reportsEveryErrorWithAStatus()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        writeFile(m_dir.filePath("notdbf.txt"), "hello, this is text");
        // Only an argument equal to a placeholder is replaced, and by reference, so the list
        // passed to the program holds the real paths. The folder behind EMPTY is not created here,
        // which gives reindex a home without an installation.
        for (QString& a : args) {
            if (a == "HOME")
                a = m_home;
            else if (a == "EMPTY")
                a = m_dir.filePath("empty");
            else if (a == "NOTDBF")
                a = m_dir.filePath("notdbf.txt");
        }
        const Result r = cli(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // Each row names a kind of damage, the command run on it, and what the command may say and
    // change. Arguments that do not begin with --home get the home folder of the row put in front.
    void attacksAreRefusedOrRepairedWithAMessage_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Files the command may change (a regular expression on the path below the home folder);
        // every other byte of the installation and around it stays as it was.
        QTest::addColumn<QString>("mayChange");
        const QStringList setup{"setup", "--lane", "1", "MONDAY AEROBIC"};
        // WORK must be followed by digits, so the lane files WORK1.DBF, WORK2.DBF and so on match
        // while WORKOUT.DBF does not: a setup may not touch the workout table.
        const QString laneFiles = "^DATA/(WORK\\d+\\.DBF|TEMP\\.DBF|LANEPACE\\.DBF)$";
        // The added alternative covers both _vnjournal and _vnjrefused names, so the journal may
        // vanish and its refused copy may appear. The command itself still succeeds.
        QTest::newRow("journal naming an absolute path")
            << "journal absolute" << setup << 0 << "_vnjournal.1.0" << laneFiles + "|^DATA/_vnj";
        QTest::newRow("journal reaching out with ..")
            << "journal parent" << setup << 0 << "_vnjournal.1.0" << laneFiles + "|^DATA/_vnj";
        QTest::newRow("journal naming a foreign file")
            << "journal foreign" << setup << 0 << "_vnjournal.1.0" << laneFiles + "|^DATA/_vnj";
        QTest::newRow("journal with an oversized length")
            << "journal oversized" << setup << 0 << "_vnjournal.1.0" << laneFiles + "|^DATA/_vnj";
        QTest::newRow("dead program's journal, dump")
            << "journal pending" << QStringList{"dump", "SET"} << 0 << ""
            << "^DATA/(SET\\.DBF|_vnj)";
        // The pattern ^$ matches no file name, so nothing in the home folder may change, be added
        // or disappear.
        QTest::newRow("live program's journal")
            << "journal held" << QStringList{"dump", "SET"} << 1 << "another program is saving"
            << "^$";
        // The same damaged header goes through a command that reads, one that fills lanes and one
        // that rebuilds, and each must give up with status 1.
        for (const char* command : {"dump", "setup", "reindex"}) {
            const QStringList args = QString(command) == "dump"    ? QStringList{"dump", "SET"}
                                     : QString(command) == "setup" ? setup
                                                                   : QStringList{"reindex"};
            QTest::addRow("header length +7, %s", command)
                << "header +7" << args << 1 << "header length" << laneFiles;
            QTest::addRow("header length -1, %s", command)
                << "header -1" << args << 1 << "SET.DBF" << laneFiles;
        }
        // The header claims 3 records while the file holds 18. The dump says so, still succeeds
        // and leaves the table as it is; the reindex row below may rewrite SET and WORKOUT.
        QTest::newRow("short count, dump")
            << "count 3" << QStringList{"dump", "SET"} << 0 << "18 whole records"
            << "^$";
        QTest::newRow("short count, reindex")
            << "count 3" << QStringList{"reindex"} << 0 << "18 whole records"
            << "^DATA/(SET|WORKOUT)\\.DBF$";
        QTest::newRow("count 0, setup") << "count 0" << setup << 0 << "18 whole records" << laneFiles;
        QTest::newRow("inf in SET") << "SET inf" << QStringList{"dump", "SET"} << 1 << "TIME"
                                    << "^$";
        QTest::newRow("nan in SET, setup") << "SET nan" << setup << 1 << "TIME" << laneFiles;
        QTest::newRow("1e300 in WORKOUT")
            << "WORKOUT 1e300" << QStringList{"dump", "WORKOUT"} << 1 << "SET_LENGTH"
            << "^$";
        const QStringList run{"run", "--speed", "1000"};
        // A run writes the new installation's port map when there is none.
        // A run writes what its lanes swam into the training log.
        const QString runChanges =
            "^DATA/WORK1\\.DBF(\\.BROKEN)?$|^DATA/WORK\\d+\\.DBF$|^PORTS\\.INI$|^DATA/SWIMLOG\\.DBF$";
        // A lane file that cannot be used does not fail the run: the status stays 0 and the
        // message names WORK1.
        QTest::newRow("inf in a lane file") << "lane inf" << run << 0 << "WORK1" << runChanges;
        QTest::newRow("2^63 in a wide lane field") << "lane 2^63" << run << 0 << "WORK1" << runChanges;
        // These arguments already begin with --home, so the test puts no other home in front of
        // them.
        QTest::newRow("empty --home") << "none" << QStringList{"--home", "", "dump", "SET"} << 2 << "--home"
                                      << "^$";
        // Whether the default port opens depends on the machine (status -1: either way).
        QTest::newRow("port map that is a folder")
            << "ports folder" << QStringList{"run", "--speed", "1000"} << -1 << "PORTS.INI"
            << "^DATA/SWIMLOG\\.DBF$";
        QTest::newRow("port map that is garbage")
            << "ports garbage" << QStringList{"run", "--speed", "1000"} << -1 << "PORTS.INI"
            << "^DATA/SWIMLOG\\.DBF$";
        // The lane files are made when missing; no draft of TEMP is left.
        QTest::newRow("TEMP.DBF a folder") << "temp folder" << setup << 1 << "TEMP"
                                           << "^DATA/WORK\\d+\\.DBF$";
    }

    // The order of steps carries the test: make an installation, plant the damage, take a
    // snapshot, run the command, take another. Since the first snapshot comes after the planting,
    // the damaged file itself is the state that has to be preserved, unless the row lets it
    // change.
    void attacksAreRefusedOrRepairedWithAMessage()
    {
        QFETCH(QString, attack);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, mayChange);
        // The home folder is only one entry of root. Snapshots cover the whole of root, so a write
        // that lands beside the installation is noticed too.
        QTemporaryDir root;
        const QString home = root.filePath("home");
        const QString data = home + "/DATA";
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        // The rows that start a run need lanes to swim. Lane 2 gets the same workout as lane 1,
        // which gives the run something to finish when lane 1 is unusable.
        if (attack.startsWith("lane") || attack.startsWith("ports"))
            QCOMPARE(cli({"--home", home, "setup", "--lane", "1", "MONDAY AEROBIC", "--lane", "2",
                          "MONDAY AEROBIC"})
                         .status,
                     0);
        // Files outside the installation that a planted journal aims at.
        QDir(root.path()).mkpath("outside");
        // Seen from home/DATA, ../../b.txt is the second file. "previous" is 8 bytes long, the
        // length given in the parent journal, so only that journal's second entry would show: put
        // at offset 0, its bytes would leave "PWNEDous".
        writeFile(root.filePath("outside/a.txt"), "precious");
        writeFile(root.filePath("b.txt"), "previous");
        const QString set = data + "/SET.DBF";
        // Stays -1 unless the journal is locked below, which is how the code after the run knows
        // whether there is a descriptor to close.
        int held = -1;
        if (attack == "journal absolute")
            writeFile(data + "/_vnjournal.1.0",
                      journalBytes({{1, root.filePath("outside/a.txt").toUtf8(), 0, {}}}));
        else if (attack == "journal parent")
            writeFile(data + "/_vnjournal.1.0",
                      journalBytes({{1, "../../b.txt", 8, {}}, {2, "../../b.txt", 0, "PWNED"}}));
        else if (attack == "journal foreign")
            writeFile(data + "/_vnjournal.1.0", journalBytes({{1, "../PORTS.INI", 0, {}}}));
        else if (attack == "journal oversized")
            writeFile(data + "/_vnjournal.1.0", journalBytes({{1, "SET.DBF", quint64(1) << 40, {}}}));
        if (attack == "journal pending" || attack == "journal held") {
            // A unit that appended a row and had not committed: the journal cuts it off again.
            const QByteArray committed = readFile(set);
            // A second copy is edited, because the committed bytes are needed again for the
            // journal.
            QByteArray uncommitted = committed;
            const int recordLength = qFromLittleEndian<quint16>(committed.constData() + 10);
            const quint32 count = qFromLittleEndian<quint32>(committed.constData() + 4);
            // The last byte of the table is its end-of-file mark 0x1A. It is taken off, the new
            // row is added and the mark is put back behind it.
            uncommitted.chop(1);
            // A space as deletion flag plus recordLength - 1 bytes make exactly one whole record.
            uncommitted += " " + QByteArray("GHOST").leftJustified(recordLength - 1, ' ') + "\x1a";
            // The count in the header rises too, from 18 to 19, so without the journal GHOST would
            // be read as an ordinary row.
            qToLittleEndian<quint32>(count + 1, uncommitted.data() + 4);
            writeFile(set, uncommitted);
            // The first entry gives the committed size of the table, the second its first 32
            // bytes, which include the record count at byte 4. Both are needed: cutting the file
            // alone would leave a header that counts one row too many.
            writeFile(data + "/_vnjournal.1.0", journalBytes({{1, "SET.DBF", quint64(committed.size()), {}},
                                                              {2, "SET.DBF", 0, committed.left(32)}}));
            // Without a lock the journal looks like that of a program that died, and the command
            // may clean up after it. With the lock it belongs to a program still at work, and the
            // command must keep its hands off.
            if (attack == "journal held") {
                // Opened for writing as well, since a write lock needs a descriptor that can
                // write.
                held = ::open(QFile::encodeName(data + "/_vnjournal.1.0").constData(), O_RDWR);
                // The empty braces set every member to zero. F_OFD_SETLK requires l_pid to be 0.
                struct flock lock
                {
                };
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = 0;
                lock.l_len = 1;
                // An open file description lock stays until this descriptor is closed. An ordinary
                // F_SETLK lock would be dropped as soon as this process closed any other
                // descriptor of the journal, and the snapshot below reads that file. F_OFD_SETLK
                // does not wait, so a conflict fails here at once.
                QVERIFY(::fcntl(held, F_OFD_SETLK, &lock) == 0);
            }
        }
        if (attack.startsWith("header")) {
            QByteArray bytes = readFile(set);
            // Only the length stored at byte 8 changes and no data moves, so the records no longer
            // start where the header says.
            const int delta = attack == "header +7" ? 7 : -1;
            qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(bytes.constData() + 8) + delta),
                                     bytes.data() + 8);
            writeFile(set, bytes);
        }
        if (attack.startsWith("count")) {
            QByteArray bytes = readFile(set);
            // The 18 rows stay in the file; only the count that claims to describe them is wrong.
            qToLittleEndian<quint32>(attack == "count 3" ? 3 : 0, bytes.data() + 4);
            writeFile(set, bytes);
        }
        if (attack == "SET inf")
            patchField(set, 1, "TIME", "inf");
        // Each of the 18 rows is patched, so the bad value is met whichever sets the workout
        // names.
        for (int r = 1; attack == "SET nan" && r <= 18; ++r)
            patchField(set, r, "TIME", "nan");
        if (attack == "WORKOUT 1e300")
            patchField(data + "/WORKOUT.DBF", 2, "SET_LENGTH", "1e300");
        if (attack == "lane inf")
            patchField(data + "/WORK1.DBF", 1, "TIME", "inf");
        if (attack == "lane 2^63") {
            // A lane file of another program, with a send-off time field 20 wide.
            DbfFixture f;
            // The row added below must follow these widths one by one: 30, 3, 3, 5, 15, 20, 1, 30,
            // 3 and 3. The number in TIME is 2^63, one more than the largest signed 64-bit
            // integer. It has 19 digits, hence the wide field.
            f.columns = {{"NAME", 'C', 30},   {"SET_REP", 'N', 3}, {"INT_REP", 'N', 3}, {"DIST", 'N', 5},
                         {"STROKE", 'C', 15}, {"TIME", 'N', 20},   {"COUNT", 'C', 1},   {"WORKOUT", 'C', 30},
                         {"SET_NUM", 'N', 3}, {"INT_NUM", 'N', 3}};
            f.add(QByteArray("EASY 400").leftJustified(30, ' ') + "  1" + "  1" + "  100" +
                  QByteArray("FREE").leftJustified(15, ' ') +
                  QByteArray("9223372036854775808").rightJustified(20) + "D" +
                  QByteArray("MONDAY AEROBIC").leftJustified(30, ' ') + "  1" + "  1");
            f.write(data + "/WORK1.DBF");
        }
        if (attack == "ports folder") {
            // The file has to go first, because mkdir fails when the name is taken. The same holds
            // for TEMP.DBF below.
            QFile::remove(home + "/PORTS.INI");
            QDir(home).mkdir("PORTS.INI");
        }
        if (attack == "ports garbage")
            writeFile(home + "/PORTS.INI", QByteArray("\x01\x02garbage\xff\nCom1 virtual\n"));
        if (attack == "temp folder") {
            QFile::remove(data + "/TEMP.DBF");
            QDir(data).mkdir("TEMP.DBF");
        }
        // Taken after the damage is in place. A folder put where a file belongs is not recorded,
        // as snapshot lists files only.
        const QMap<QString, QByteArray> before = snapshot(root.path());

        for (QString& a : args)
            if (a.isEmpty() && attack != "none")
                a = home;
        if (args.first() != "--home")
            args = QStringList{"--home", home} + args;
        const Result r = cli(args);
        // The lock has to last for the whole command, so the descriptor is closed only after cli
        // has returned.
        if (held >= 0)
            ::close(held);
        // A negative expected status accepts any outcome; the message and the files are checked
        // all the same.
        QVERIFY2(status < 0 || r.status == status,
                 qPrintable(QString("status %1: %2").arg(r.status).arg(r.err)));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // In a build with sanitizers a report may be printed although the exit status is the
        // expected one, so the error text is searched for it separately.
        QVERIFY2(!r.err.contains("runtime error") && !r.err.contains("AddressSanitizer"), qPrintable(r.err));

        const QRegularExpression changeable(mayChange);
        QMap<QString, QByteArray> after = snapshot(root.path());
        // First direction: whatever was there before must still be there, byte for byte, unless
        // the row lets it change. A file that may change may also vanish.
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QString name = QDir(root.path()).relativeFilePath(root.filePath(it.key()));
            // Cuts off "home/", so home/DATA/SET.DBF is matched as DATA/SET.DBF. For a file
            // outside the home folder the result is empty and no pattern can excuse a change to
            // it.
            const QString inHome = name.startsWith("home/") ? name.mid(5) : QString();
            if (!inHome.isEmpty() && changeable.match(inHome).hasMatch())
                continue;
            QVERIFY2(after.contains(it.key()), qPrintable(it.key() + " is gone"));
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " changed"));
        }
        // Second direction: a file that was not there before may appear only if mayChange matches
        // its path.
        for (auto it = after.begin(); it != after.end(); ++it)
            QVERIFY2(before.contains(it.key()) || changeable.match(it.key().mid(5)).hasMatch(),
                     qPrintable(it.key() + " is new"));

        // What each attack leaves behind.
        if (attack.startsWith("journal") && attack != "journal pending" && attack != "journal held") {
            // A refused journal is no longer found under its own name but as _vnjrefused with the
            // same number, so its content stays available.
            QVERIFY(QFile::exists(data + "/_vnjrefused.1.0"));
            QVERIFY(!QFile::exists(data + "/_vnjournal.1.0"));
        }
        if (attack == "journal pending") {
            QVERIFY(!r.out.contains("GHOST"));
            // The heading and the 18 committed rows. With the uncommitted row there would be 20
            // lines.
            QCOMPARE(r.out.count('\n'), 19);
            QVERIFY(!QFile::exists(data + "/_vnjournal.1.0"));
        }
        if (attack.startsWith("count")) {
            // A second command must again print 18 rows below the heading, whether the first one
            // rewrote the table or left the wrong count in it.
            const Result dump = cli({"--home", home, "dump", "SET"});
            QCOMPARE(dump.out.count('\n'), 19);
        }
        if (attack.startsWith("lane")) {
            QVERIFY(QFile::exists(data + "/WORK1.DBF.BROKEN"));
            // The run goes on without the lane: lane 2 runs to its end, lane 1 never starts.
            QVERIFY(r.out.contains(" 2 RUN") && r.out.contains("every lane is done"));
            // A status line reads as one word, blanks, the lane number and RUN. MultilineOption
            // lets ^ match at the start of each line; without it only the first line of the output
            // would be examined.
            QVERIFY(!QRegularExpression("^\\S+\\s+1 RUN", QRegularExpression::MultilineOption)
                         .match(r.out)
                         .hasMatch());
        }
    }

    // The rows come from searchCases, so this test supplies only the way each case is put to the
    // command line.
    void searchesTheLibrary_data() { searchCases(); }
    // Turns the fields of a case into command line options, leaving out those that are not set,
    // and compares the printed rows including their order.
    void searchesTheLibrary()
    {
        const auto [sets, name, stroke, time, distance, set, rows] = SearchCase::fetch();
        const QString home = m_dir.filePath("search");
        // The library is made by the first row that gets here and reused by the rest, so the
        // additional set is stored just once. The session ends with this block, before the command
        // opens the same library.
        if (!QFileInfo::exists(home + "/DATA/SET.DBF")) {
            QCOMPARE(cli({"--home", home, "init"}).status, 0);
            const vornella::core::Installation installation(home);
            vornella::store::Session session(installation.mainDir(), installation.dataDir());
            addFlySet(session);
        }
        QStringList args{"--home", home, "search", sets ? "sets" : "workouts"};
        // A flag is added only together with a value, which is what makes the count of arguments
        // below a reliable sign that no criterion was given.
        auto option = [&args](const char* flag, const QString& value) {
            if (!value.isEmpty())
                args << flag << value;
        };
        option("--name", name);
        option("--stroke", stroke);
        option("--time", time);
        // A distance of 0 means no criterion. The option is called --distance for sets and --yards
        // for workouts.
        option(sets ? "--distance" : "--yards", distance == 0 ? QString() : QString::number(distance));
        option("--set", set);
        const Result r = cli(args);
        // --home, its folder, search and the kind of search make 4 arguments, so a size of 4 means
        // that no option was added.
        if (args.size() == 4) {
            // No criterion is a usage error from a terminal.
            QCOMPARE(r.status, 2);
            return;
        }
        // Finding nothing gives status 1, yet the heading is still printed. The message about it
        // goes to the error stream and leaves the CSV clean of text.
        QCOMPARE(r.status, rows.isEmpty() ? 1 : 0);
        const QString header = sets ? "CATEGORY,NAME,INT_REP,DIST,STROKE,TIME" : "WORKOUT,SETNAME,DIST";
        QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts), QStringList{header} + rows);
        if (rows.isEmpty())
            QVERIFY(r.err.contains("Sorry, no matching records were found"));
    }

    // Test functions run in the order they are declared, so the counts of 18 and 12 also confirm
    // that the tests above left the shared library's rows in place.
    void reindexPacksTheLibrary()
    {
        const Result r = cli({"--home", m_home, "reindex"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("Building index files ...."));
        QVERIFY(r.out.contains("SET: 18 records, WORKOUT: 12 records"));
    }

    // An older library may hold two sets of one name in different categories; reindex names them so
    // that the coach can rename one.
    void reindexNamesASetNameTwoCategoriesShare()
    {
        // A home of its own, because the duplicate name would stay in the shared library.
        const QString home = m_dir.filePath("shared");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        const QString path = home + "/DATA/SET.DBF";
        QByteArray b = readFile(path);
        // Goes through quint8 so that a byte of 0x80 or more is not sign-extended: 0x88 has to
        // count as 136, not as -120.
        auto u16 = [&](int at) {
            return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
        };
        const int headerLength = u16(8);
        const int recordLength = u16(10);
        // The count is a 32-bit number, but its low byte is enough for 18 rows and for the 19
        // written back below.
        const int count = int(quint8(b[4]));
        // The last sample row, COOL DOWN's EASY 200, once more under WARM UP.
        QByteArray row = b.mid(headerLength + (count - 1) * recordLength, recordLength);
        // Confirms that the copied row is the expected one before it is changed. The category
        // starts at byte 1, after the deletion flag.
        QVERIFY(row.mid(1, 9) == "COOL DOWN");
        // Replaces the 30 bytes of the category with 30 others, so the row keeps its length and
        // the fields behind it their places.
        row.replace(1, 30, QByteArray("WARM UP").leftJustified(30, ' '));
        // Inserted right behind the last record and before whatever ends the file. The count is
        // raised next, or the new row would lie beyond the records the header announces.
        b.insert(headerLength + count * recordLength, row);
        b[4] = char(count + 1);
        writeFile(path, b);
        const Result r = cli({"--home", home, "reindex"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("SET NAME USED IN MORE THAN ONE CATEGORY: EASY 200 (COOL DOWN, WARM UP)\n"),
                 qPrintable(r.out));
        // EASY 400 was not copied, so it must not be reported along with EASY 200.
        QVERIFY(!r.out.contains("EASY 400 ("));
    }

    // The program loads only Qt Core and the archive libraries; the commands that drive the board,
    // print or chart come from the tools module beside it, and without the module they say so and
    // fail while every other command works.
    void theToolsComeFromTheirModule()
    {
        QProcess objdump;
        // objdump -p prints the dynamic section of the program, where each library it links
        // directly has a NEEDED line. The path of the program comes from the environment variable
        // VORNELLA_CLI.
        objdump.start("objdump", {"-p", qEnvironmentVariable("VORNELLA_CLI")});
        QVERIFY(objdump.waitForFinished(60000));
        QCOMPARE(objdump.exitCode(), 0);
        const QString headers = QString::fromUtf8(objdump.readAllStandardOutput());
        QVERIFY(headers.contains(QRegularExpression("NEEDED +libQt6Core")));
        // The dot after the name ends it, so libQt6Charts.so matches while a longer name that
        // merely begins with Charts would not.
        for (const char* heavy :
             {"Gui", "Widgets", "PrintSupport", "Charts", "SerialPort", "Network", "WebSockets"})
            QVERIFY2(!headers.contains(QRegularExpression(QStringLiteral("NEEDED +libQt6%1\\.").arg(heavy))),
                     heavy);

        // The copy lies in an empty folder, so the tools module is not beside it. The commands
        // below go through run, which starts this copy.
        QTemporaryDir alone;
        const QString copy = alone.filePath("vornella-cli");
        QVERIFY(QFile::copy(qEnvironmentVariable("VORNELLA_CLI"), copy));
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.start(copy, args);
            p.waitForFinished(120000);
            // A crash becomes -1, which equals none of the statuses expected here.
            return CliResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                             QString::fromUtf8(p.readAllStandardOutput()),
                             QString::fromUtf8(p.readAllStandardError())};
        };
        for (const QStringList& tool :
             {QStringList{"print", "set", "SPRINT 8X25", "--pdf", alone.filePath("set.pdf")},
              QStringList{"log"}, QStringList{"message", "list"}}) {
            const Result r = run(QStringList{"--home", m_home} + tool);
            QCOMPARE(r.status, 1);
            QVERIFY2(
                r.err.contains(tool.first() + " needs the program's tools module, which cannot be loaded"),
                qPrintable(r.err));
        }
        // The failed print must not leave an empty or half-written file behind.
        QVERIFY(!QFileInfo::exists(alone.filePath("set.pdf")));
        // Commands that need no module still work from the lone copy, and its help goes on listing
        // print.
        QCOMPARE(run({"--home", m_home, "init"}).status, 0);
        const Result help = run({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("\n  print set NAME"));
    }

    // Swim notation in and out: show set prints what add-set reads, export-text what import-text
    // reads; a refused text stores nothing and lists every error.
    void notationInAndOut()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        // Writes a text into the temporary folder and returns its path for use as an argument. The
        // file is closed when f goes out of scope, before the command that reads it starts.
        auto file = [&](const char* name, const QByteArray& text) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(text);
            return f.fileName();
        };
        // Both tables as text, to be compared after the refused import.
        const QString dump =
            cli({"--home", home, "dump", "SET"}).out + cli({"--home", home, "dump", "WORKOUT"}).out;

        // Refused whole: every error listed with its line and column, nothing stored.
        Result r =
            cli({"--home", home, "import-text",
                 file("bad.txt", "WORKOUT FRIDAY SPEED\n\nMAIN / NEW ONE\n4 x 100 @ 1:30\n\nNO SUCH SET\n\n"
                                 "DRILL / CATCH UP 8X50\n8 x 50 DRILL @ 1:00\n\nMAIN / OK SET\n200 FREE\n")});
        QCOMPARE(r.status, 1);
        const QStringList errors = r.err.split('\n', Qt::SkipEmptyParts);
        // Four errors and the closing line. The last set, OK SET, has no error of its own but is
        // not stored either.
        QCOMPARE(errors.size(), 5);
        QVERIFY2(
            errors.at(0).contains("line 1, column 1: another name; a workout is already named FRIDAY SPEED"),
            qPrintable(r.err));
        // In "4 x 100 @ 1:30" the distance ends at column 7 and the @ stands at column 9, where a
        // stroke should be.
        QVERIFY(errors.at(1).contains("line 4, column 9: a stroke, for example FREE"));
        QVERIFY(errors.at(2).contains("line 6, column 1: the name of a set; no set is named NO SUCH SET"));
        // The library's CATCH UP 8X50 also has a REST row, so the single line in the text makes it
        // a different set under a name in use.
        QVERIFY(errors.at(3).contains("line 8, column 1: a name no set has with other rows"));
        QCOMPARE(errors.at(4), QString("vornella-cli: nothing stored"));
        QCOMPARE(cli({"--home", home, "dump", "SET"}).out + cli({"--home", home, "dump", "WORKOUT"}).out,
                 dump);

        // A workout of new sets, a set named alone and a stored set written out with its own rows.
        const QByteArray workout = "# tuesday\n"
                                   "WORKOUT TUESDAY\n"
                                   "\n"
                                   "MAIN / TUE MAIN\n"
                                   "3 x [ 4 x 100 free @ 1:30 / r:30 ]\n"
                                   "\n"
                                   "SPRINT 8X25\n"
                                   "\n"
                                   "DRILL / CATCH UP 8X50\n"
                                   "8 x 50 DRILL @ 1:00 DOWN\n"
                                   "REST :30 DOWN\n"
                                   "\n"
                                   "TUE MAIN\n";
        // The text mixes lower case, a comment line, the short form r:30 and a repeated set. It is
        // imported as it stands; only the export shows the uniform spelling.
        r = cli({"--home", home, "import-text", file("tuesday.txt", workout)});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // TUE MAIN is counted twice, since the workout swims it at the start and again at the end.
        QCOMPARE(r.out, QString("stored workout TUESDAY with 4 sets\n"));
        const QString exported = cli({"--home", home, "export-text", "TUESDAY"}).out;
        // The export writes out the rows of a set at its first mention, even for SPRINT 8X25,
        // which was imported by name alone. The second TUE MAIN is just its name.
        QCOMPARE(exported, QString("WORKOUT TUESDAY\n"
                                   "\n"
                                   "MAIN / TUE MAIN\n"
                                   "3 x [\n"
                                   "  4 x 100 FREE @ 1:30\n"
                                   "  REST :30\n"
                                   "]\n"
                                   "\n"
                                   "SPRINT / SPRINT 8X25\n"
                                   "2 x [\n"
                                   "  8 x 25 FLY @ :40 DOWN\n"
                                   "  REST 1:00 DOWN\n"
                                   "]\n"
                                   "\n"
                                   "DRILL / CATCH UP 8X50\n"
                                   "8 x 50 DRILL @ 1:00 DOWN\n"
                                   "REST :30 DOWN\n"
                                   "\n"
                                   "TUE MAIN\n"));
        // The totals checked next follow from the text: 3 * 4 * 100 = 1200 for the distance and 3
        // * (4 * 90 + 30) = 1170 seconds, or 19:30, for the time.
        QCOMPARE(cli({"--home", home, "show", "workout", "TUESDAY"}).out, exported);
        // The set's totals are those the set editor gives it, in the set and the workout.
        QVERIFY(cli({"--home", home, "dump", "SET"})
                    .out.contains("MAIN,TUE MAIN,3,4,100,FREE,1:30,90,U,1200,1170,19:30"));
        // Its own text stores nothing twice: the workout name is taken now.
        QCOMPARE(cli({"--home", home, "import-text", dir.filePath("tuesday.txt")}).status, 1);

        // add-set reads what show set prints, and refuses a name a set already uses.
        const QString lines = cli({"--home", home, "show", "set", "TUE MAIN"}).out;
        QCOMPARE(lines, QString("3 x [\n  4 x 100 FREE @ 1:30\n  REST :30\n]\n"));
        r = cli({"--home", home, "add-set", "MAIN", "TUE COPY", file("lines.txt", lines.toUtf8())});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(cli({"--home", home, "show", "set", "TUE COPY"}).out, lines);
        // A set name has to be unique across categories, so KICK cannot have a TUE COPY while MAIN
        // has one.
        r = cli({"--home", home, "add-set", "KICK", "TUE COPY", dir.filePath("lines.txt")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("already used by a set in category MAIN"), qPrintable(r.err));
        // The text ends at column 18 with the 3; column 19 is where the second digit of the
        // seconds is expected.
        r = cli({"--home", home, "add-set", "KICK", "BAD", file("bad-lines.txt", "4 x 100 FREE @ 1:3\n")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("column 19: a send-off needs minutes and seconds, for example 1:30"),
                 qPrintable(r.err));
        QCOMPARE(cli({"--home", home, "show", "set", "BAD"}).status, 1);
        QCOMPARE(cli({"--home", home, "show", "workout", "NO SUCH"}).status, 1);
    }

    // Text that no table can hold as typed, or that would reach the board's wire as control bytes,
    // or that no reader can take without running out of stack: refused by every command that takes
    // it in, each with a message naming what, and nothing stored.
    void hostileTextIsRefusedByEveryCommand_data()
    {
        // The columns are the category, the name, the lines of the set and a part of the error.
        // Each row spoils one of the first three and keeps the others acceptable.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("error");
        // Puts depth groups around one swim: a depth of 2 gives "2 x [ 2 x [ 25 FLY ] ]".
        auto nested = [](int depth, const char* open, const char* close) {
            QString text;
            for (int i = 0; i < depth; ++i)
                text += QLatin1String(open);
            text += "25 FLY";
            for (int i = 0; i < depth; ++i)
                text += QLatin1String(close);
            return text;
        };
        QTest::newRow("groups nested 12,000 deep")
            << "MAIN"
            << "DEEP" << nested(12000, "2 x [ ", " ]") << "groups nested at most 8 deep";
        // One group more than the 8 allowed. Each opening stands on its own line as "1 x [", so
        // the bracket that goes too far is at column 5.
        QTest::newRow("groups nested 9 deep over lines")
            << "MAIN"
            << "DEEP" << nested(9, "1 x [\n", "\n]") << "column 5: groups nested at most 8 deep";
        // The literal is split after \x02 because a hex escape takes in every hex digit that
        // follows, and the 25 would become part of it.
        QTest::newRow("ETX and STX in a stroke") << "MAIN"
                                                 << "WIRE"
                                                 << "4 x 50 \"\x03\x02"
                                                    "25\" @ 12:34"
                                                 << "control character U+0003";
        QTest::newRow("a tab in a stroke") << "MAIN"
                                           << "TAB"
                                           << "4 x 50 FREE\tKICK @ :50"
                                           << "control character U+0009";
        QTest::newRow("a line break in a category") << "MAIN\nSET"
                                                    << "BROKEN"
                                                    << "4 x 50 FREE"
                                                    << "control character U+000a";
        QTest::newRow("ETX in a name") << "MAIN"
                                       << "SPRINT\x03"
                                       << "4 x 50 FREE"
                                       << "control character U+0003";
        QTest::newRow("DEL in a category") << "MA\x7fIN"
                                           << "DELETED"
                                           << "4 x 50 FREE"
                                           << "control character U+007f";
        // The error names the first character that Windows-1252 lacks, and the code page with it.
        QTest::newRow("a Cyrillic name")
            << "TEST" << QString::fromUtf8("ПЛАВ") << "4 x 50 FREE"
            << QString::fromUtf8("П, which the library's code page (Windows-1252)");
        QTest::newRow("a Cyrillic category")
            << QString::fromUtf8("ЖЖЖЖ") << "SWIM"
            << "4 x 50 FREE" << QString::fromUtf8("the category ЖЖЖЖ holds Ж");
        QTest::newRow("a Greek stroke") << "MAIN"
                                        << "GREEK" << QString::fromUtf8("4 x 50 ΔΕΛΤΑ @ :50")
                                        << QString::fromUtf8("the stroke ΔΕΛΤΑ holds Δ");
    }

    // Puts the same text to add-set, then to import-text, and some of it to a workout's name and
    // to ez. After each attempt to store, the data folder must be byte for byte what init left.
    void hostileTextIsRefusedByEveryCommand()
    {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, lines);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        const QString data = home + "/DATA";
        // Covers every file in DATA, not only SET and WORKOUT, so leftovers of a refused command
        // would show as well.
        const auto before = snapshot(data);
        auto file = [&](const char* fileName, const QString& text) {
            QFile f(dir.filePath(fileName));
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
            return f.fileName();
        };

        Result r = cli({"--home", home, "add-set", category, name, file("lines.txt", lines)});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(error) && r.err.contains("nothing stored"), qPrintable(r.err));
        QCOMPARE(snapshot(data), before);

        // A line break splits a heading in two, and the text is refused for what the halves say.
        r = cli({"--home", home, "import-text",
                 file("workout.txt", "WORKOUT HOSTILE\n\n" + category + " / " + name + "\n" + lines + "\n")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("nothing stored"), qPrintable(r.err));
        // With a line break in the category, the heading becomes two lines that give other errors,
        // so only the refusal itself is required for that row.
        if (!category.contains('\n'))
            QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(snapshot(data), before);

        // A name no table can hold is refused as a workout's name too.
        if (std::any_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c.unicode() < 32 || c.unicode() > 126; })) {
            // The bad name now stands in the WORKOUT line and the set below it is a valid one, so
            // the refusal can come only from the name.
            r = cli({"--home", home, "import-text",
                     file("named.txt", "WORKOUT " + name + "\n\nMAIN / SAFE\n4 x 50 FREE\n")});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(error) && r.err.contains("nothing stored"), qPrintable(r.err));
            QCOMPARE(snapshot(data), before);
        }

        // A lane typed in refuses what the reader refuses, before any board is opened.
        if (lines.contains('[') || lines.contains('\x03') || lines.contains('\t')) {
            // Nested groups, ETX and tabs are turned down with status 2, as a usage error, because
            // ez takes the notation directly from the command line. No library is involved, so
            // there is no snapshot to compare.
            r = cli({"--home", home, "ez", "--lane", "1", lines});
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains(error), qPrintable(r.err));
        }
    }

    // A workout whose rows sit at the ends of every range (the longest send-off, a pause counting up
    // and one counting down, both directions on every kind of row) goes out with export-text and
    // comes back into another library with import-text as the same rows, field for field.
    void extremeRowsRoundTripThroughText()
    {
        // Two separate libraries are needed: in the first one the workout name would already be
        // taken when its own export is read back.
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        const QString to = dir.filePath("to");
        QCOMPARE(cli({"--home", from, "init"}).status, 0);
        QCOMPARE(cli({"--home", to, "init"}).status, 0);
        QFile f(dir.filePath("edge.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 99999s and 1666:39 are the same time, as 1666 * 60 + 39 = 99999. The first form is
        // accepted on input, the second is what the export prints.
        f.write("WORKOUT EDGES\n\nEDGE / EXTREMES\n"
                "1 x 100 FREE @ 99999s\n500 x 99975 \"Back Kick\" @ :00 DOWN\n1 x 0 FLY @ 1666:39 DOWN\n"
                "REST 999:99 DOWN\nREST\nPAUSE\nPAUSE DOWN\n\n");
        // Closing writes out what is still buffered; the command reads the file through its own
        // handle.
        f.close();
        Result r = cli({"--home", from, "import-text", f.fileName()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // A pause stored from a text is read back from the table counting up, and said so.
        const QString exported = cli({"--home", from, "export-text", "EDGES"}).out;
        QVERIFY2(exported.contains("1 x 100 FREE @ 1666:39\n") && exported.contains("PAUSE UP\n") &&
                     exported.contains("PAUSE DOWN\n"),
                 qPrintable(exported));
        QFile text(dir.filePath("exported.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(exported.toUtf8());
        text.close();
        r = cli({"--home", to, "import-text", text.fileName()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Picks the rows of this one set out of the dump and leaves the sample sets aside.
        auto setRows = [&](const QString& home) {
            return cli({"--home", home, "dump", "SET"}).out.split('\n').filter("EDGE,EXTREMES,");
        };
        // Three swims, two rests and two pauses.
        QCOMPARE(setRows(to).size(), 7);
        const QStringList stored = setRows(from);
        // The first import stored the pause as INSERT PAUSE makes it, without a count; what export
        // printed of it reads back as the table reads it, counting up. Every other field is the same.
        QStringList want = stored;
        for (QString& row : want)
            if (row.contains(",PAUSE,,0,,"))
                row.replace(",PAUSE,,0,,", ",PAUSE,,0,U,");
        QCOMPARE(setRows(to), want);
        // Exporting the second library gives the first export again, so the text no longer changes
        // after one round.
        QCOMPARE(cli({"--home", to, "export-text", "EDGES"}).out, exported);
    }

    // What the code page holds stays accepted: letters of Windows-1252 and the multiplication sign.
    void lettersTheCodePageHoldsAreStored()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        QFile f(dir.filePath("lines.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The multiplication sign is read like the letter x and comes back as x. The quoted stroke
        // keeps its small letters and its quotes.
        f.write(QString::fromUtf8("4 × 50 \"Écho\" @ :50\n2 x 100 NIÑO ÜBER\n").toUtf8());
        f.close();
        const QString name = QString::fromUtf8("CAFÉ CRÈME");
        const Result r = cli({"--home", home, "add-set", QString::fromUtf8("ÉTÉ"), name, f.fileName()});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(cli({"--home", home, "show", "set", name}).out,
                 QString::fromUtf8("4 x 50 \"Écho\" @ :50\n2 x 100 NIÑO ÜBER\n"));
        // Reads the accented letters from the table itself, so they are checked in the stored row
        // as well as in the notation.
        QVERIFY(cli({"--home", home, "dump", "SET"})
                    .out.contains(QString::fromUtf8("ÉTÉ,CAFÉ CRÈME,1,4,50,Écho")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
