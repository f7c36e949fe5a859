// Damaged and planted files as an attacker or an unlucky coach leaves them: each is refused or
// repaired with a message naming the file, and no byte outside what the store should change moves.
#include "DbfFixture.h"
#include "JournalFixture.h"
#include "store/RawFile.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <array>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

namespace {

// A small library table of 18 whole records, as the program writes SET.
DbfFixture library(unsigned char version = 0x03)
{
    DbfFixture f;
    f.version = version;
    // These two versions are the Visual FoxPro ones, whose header has room for a backlink of 263
    // bytes after the field list.
    f.backlink = version == 0x30 || version == 0x31;
    f.columns = {{"NAME", 'C', 10}, {"TIME", 'N', 6}};
    // Each row fills its columns exactly, 10 characters of name and 6 of number. With the deletion
    // mark in front a record is 17 bytes long, which the link test below relies on.
    for (int i = 1; i <= 18; ++i)
        f.add(QByteArray("SET ") + QByteArray::number(i).leftJustified(6, ' ') +
              QByteArray::number(i * 10).rightJustified(6, ' '));
    return f;
}

} // namespace

// QTest stores the columns of its data tables as QVariant, so the entry type must be known to the
// meta-type system before the first QFETCH.
Q_DECLARE_METATYPE(JournalEntry)

class TestAttacks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // An entry of kind 1 gives a file's original length, and one of kind 2 gives bytes to put back
    // at an offset. Each row breaks one rule for such entries, and "why" is a piece of text the
    // warning must contain.
    void aPlantedJournalIsSetAsideAndNothingIsWritten_data()
    {
        QTest::addColumn<QList<JournalEntry>>("entries");
        QTest::addColumn<QString>("why");
        // The rows are built before the test function makes its own folder, so the absolute path
        // has to point into the folder shared by the whole class.
        const QByteArray outside = QDir(m_dir.filePath("outside")).absoluteFilePath("a.txt").toUtf8();
        QTest::newRow("absolute path") << QList<JournalEntry>{{1, outside, 0, {}}} << "a.txt";
        QTest::newRow("parent folder")
            << QList<JournalEntry>{{1, "../outside/a.txt", 10, {}}, {2, "../outside/a.txt", 0, "PWNED"}}
            << "../outside/a.txt";
        // This file lies in the data folder itself; it is refused because it is not a table file
        // of the store.
        QTest::newRow("foreign name") << QList<JournalEntry>{{1, "PORTS.INI", 0, {}}} << "PORTS.INI";
        // Where the backslash is no separator this is one odd file name, so looking for forward
        // slashes alone would let it through.
        QTest::newRow("backslash path") << QList<JournalEntry>{{1, "..\\outside\\a.txt", 0, {}}} << "outside";
        QTest::newRow("length beyond the file")
            << QList<JournalEntry>{{1, "LIB.DBF", 1 << 30, {}}} << "original length";
        // The five bytes from offset 98 would end at 103, past the original length of 100.
        QTest::newRow("image beyond the length")
            << QList<JournalEntry>{{1, "LIB.DBF", 100, {}}, {2, "LIB.DBF", 98, "PWNED"}} << "beyond";
        QTest::newRow("image without a length")
            << QList<JournalEntry>{{2, "LIB.DBF", 0, "PWNED"}} << "without its original length";
        // A good entry before a bad one: the whole journal is refused, the good one not applied.
        QTest::newRow("sound entry then a bad one")
            << QList<JournalEntry>{{1, "LIB.DBF", 40, {}}, {1, "../outside/a.txt", 0, {}}} << "outside";
    }

    // The journal lies in the data folder before the session opens its first table, which is when
    // recovery runs. A refused journal must not keep the table from opening: the expected result
    // is 18 records, one warning, the journal renamed and each other file byte for byte as it was.
    void aPlantedJournalIsSetAsideAndNothingIsWritten()
    {
        QFETCH(QList<JournalEntry>, entries);
        QFETCH(QString, why);
        QTemporaryDir root;
        QDir(root.path()).mkpath("main/DATA");
        QDir(root.path()).mkpath("outside");
        // The entries name "../outside" relative to DATA, and the absolute row names this test's
        // own outside folder: both are made to hold a file worth keeping.
        QDir().mkpath(m_dir.filePath("outside"));
        // Three places the entries could reach: "../outside" seen from DATA, the same name beside
        // main, and the folder of the absolute path.
        for (const QString& victim : {root.filePath("main/outside/a.txt"), root.filePath("outside/a.txt"),
                                      m_dir.filePath("outside/a.txt")}) {
            QDir().mkpath(QFileInfo(victim).absolutePath());
            writeFile(victim, "precious");
        }
        const QString data = root.filePath("main/DATA");
        library().write(data + "/LIB.DBF");
        writeFile(data + "/PORTS.INI", "Com1=virtual\n");
        // Taken before the journal is written, so the later comparison shows whether any entry was
        // applied to the table, including a sound one standing before a bad one.
        const QByteArray before = readFile(data + "/LIB.DBF");
        writeFile(data + "/_vnjournal.1.0", journalBytes(entries));

        Session session(root.filePath("main"), data);
        QStringList warnings;
        // Set after the session is constructed and still in time, because recovery waits for the
        // first table to be opened.
        session.warning = [&](const QString& m) {
            warnings << m;
        };
        Table* opened = nullptr;
        try {
            opened = &session.GF("0", "LIB", true);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.message() + " " + e.file()));
        }
        QCOMPARE(opened->recordCount(), 18);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains("_vnjournal.1.0") && warnings.first().contains(why),
                 qPrintable(warnings.first()));
        QVERIFY(!QFile::exists(data + "/_vnjournal.1.0"));
        // The refused journal is kept under another name with its content unchanged, so it can
        // still be examined but is not picked up again.
        QVERIFY(QFile::exists(data + "/_vnjrefused.1.0"));
        QCOMPARE(readFile(data + "/_vnjrefused.1.0"), journalBytes(entries));
        QCOMPARE(readFile(data + "/LIB.DBF"), before);
        QCOMPARE(readFile(data + "/PORTS.INI"), QByteArray("Com1=virtual\n"));
        for (const QString& victim : {root.filePath("main/outside/a.txt"), root.filePath("outside/a.txt"),
                                      m_dir.filePath("outside/a.txt")})
            QCOMPARE(readFile(victim), QByteArray("precious"));
        // Set aside once: the next opening finds nothing to say.
        session.closeAll();
        session.GF("0", "LIB", true);
        QCOMPARE(warnings.size(), 1);
    }

    void aHeaderLengthThatDisagreesWithTheFieldsIsRefused_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("delta");
        // Shifts in both directions: single bytes, a few bytes, and 32, which is the size of one
        // whole field descriptor.
        for (int version : {0x03, 0x83, 0x8B, 0xF5, 0x30, 0x31})
            for (int delta : {-7, -1, 1, 2, 7, 32})
                QTest::addRow("0x%02x %+d", version, delta) << version << delta;
    }

    void aHeaderLengthThatDisagreesWithTheFieldsIsRefused()
    {
        QFETCH(int, version);
        QFETCH(int, delta);
        QByteArray bytes = library(quint8(version)).bytes();
        // A DBF header keeps its own length at offset 8 as a little-endian 16-bit number, and the
        // first record starts there. For two fields without a backlink it is 32 + 2 x 32 + 1 = 97;
        // changing it to 98 would read each record one byte late.
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + 8);
        qToLittleEndian<quint16>(quint16(length + delta), bytes.data() + 8);
        const QString path = m_dir.filePath("SHIFTED.DBF");
        writeFile(path, bytes);
        try {
            Table::open(path, Table::Access::Exclusive);
            // QFAIL leaves the function, so the checks in the handler and the one after it run
            // just when the open has thrown.
            QFAIL("a shifted table was opened");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::CorruptTable);
            QVERIFY(e.file().endsWith("SHIFTED.DBF"));
        }
        // Although the table was asked for exclusively, the refusal comes before anything is
        // written.
        QCOMPARE(readFile(path), bytes);
    }

    // Padding that is not zeros would be read as the start of the first record.
    void aPaddingThatIsNotZerosIsRefused_data()
    {
        QTest::addColumn<int>("version");
        for (int version : {0x03, 0x30, 0x31})
            QTest::addRow("0x%02x", version) << version;
    }

    void aPaddingThatIsNotZerosIsRefused()
    {
        QFETCH(int, version);
        DbfFixture f = library(quint8(version));
        // Without the backlink the header is 97 bytes long in all three versions, so the inserted
        // byte comes straight after the terminator.
        f.backlink = false;
        QByteArray bytes = f.bytes();
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + 8);
        // Here the stated length and the position of the records agree, unlike in the shifted
        // tables above: the value of the extra byte is the one thing wrong.
        bytes.insert(length, QByteArray(1, ' '));
        qToLittleEndian<quint16>(quint16(length + 1), bytes.data() + 8);
        const QString path = m_dir.filePath("PADDED.DBF");
        writeFile(path, bytes);
        QVERIFY_THROWS_EXCEPTION(StoreError, Table::open(path, Table::Access::ReadOnly));
    }

    void theHeaderLengthsOtherWritersUseAreRead_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("backlink");
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("dBase III, NUL after the terminator") << 0x03 << false << QByteArray(1, '\0');
        // 263 zero bytes are the size of a Visual FoxPro backlink, here after the header of an
        // older version.
        QTest::newRow("dBase III, empty backlink") << 0x03 << false << QByteArray(263, '\0');
        QTest::newRow("FoxPro 2, empty backlink") << 0xF5 << false << QByteArray(263, '\0');
        // Several writers of Visual FoxPro tables put one NUL after the terminator and no backlink.
        QTest::newRow("Visual FoxPro, NUL and no backlink") << 0x30 << false << QByteArray(1, '\0');
        QTest::newRow("Visual FoxPro, no backlink") << 0x30 << false << QByteArray();
        QTest::newRow("Visual FoxPro autoincrement, NUL and no backlink")
            << 0x31 << false << QByteArray(1, '\0');
        QTest::newRow("Visual FoxPro, backlink") << 0x30 << true << QByteArray();
    }

    void theHeaderLengthsOtherWritersUseAreRead()
    {
        QFETCH(int, version);
        QFETCH(bool, backlink);
        QFETCH(QByteArray, extra);
        DbfFixture f = library(quint8(version));
        f.backlink = backlink;
        QByteArray bytes = f.bytes();
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + 8);
        // The filler goes in at the end of the header and the stated length grows by the same
        // amount, so the records are still where the header says.
        bytes.insert(length, extra);
        qToLittleEndian<quint16>(quint16(length + extra.size()), bytes.data() + 8);
        const QString path = m_dir.filePath("PADDED.DBF");
        writeFile(path, bytes);
        auto t = Table::open(path, Table::Access::ReadOnly);
        QCOMPARE(t->recordCount(), 18);
        QVERIFY(t->warnings().isEmpty());
        // The last record shows that the start and the size of the records were both taken
        // correctly.
        t->goBottom();
        QCOMPARE(t->text("NAME"), QString("SET 18"));
    }

    void recordsBeyondAShortCountAreReadAndNeverDropped_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("count 3 of 18") << 3;
        QTest::newRow("count 0 of 18") << 0;
        QTest::newRow("count 17 of 18") << 17;
    }

    void aSharedTableWithAWrongCountCanStillBeWritten_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("count 3 of 18") << 3;
        // Too high as well as too low: a count of 30 promises 12 records the file does not hold.
        QTest::newRow("count 30 of 18") << 30;
    }

    void aSharedTableWithAWrongCountCanStillBeWritten()
    {
        // The count check that guards a shared table against another program's appends compares with
        // the header as read, not with the records the repair found.
        QFETCH(int, count);
        DbfFixture f = library();
        f.countOverride = count;
        const QString path = m_dir.filePath("SHAREDCOUNT.DBF");
        writeFile(path, f.bytes());
        {
            // The inner block closes the table, so the reopening below sees what the append left
            // in the file. The new record must be number 19, behind the 18 found, not number 4 or
            // 31 as the header's count would suggest.
            auto t = Table::open(path, Table::Access::Shared);
            QCOMPARE(t->recordCount(), 18);
            t->appendRecord({{"NAME", "NEW"}});
        }
        auto again = Table::open(path, Table::Access::ReadOnly);
        QVERIFY(again->warnings().isEmpty());
        QCOMPARE(again->recordCount(), 19);
        // Records are numbered from 1 and fields from 0.
        QCOMPARE(again->value(19, 0).toString(), QString("NEW"));
    }

    void recordsBeyondAShortCountAreReadAndNeverDropped()
    {
        QFETCH(int, count);
        DbfFixture f = library();
        // The sound bytes are taken before the count is overridden, to serve as the model for the
        // repaired file.
        const QByteArray sound = f.bytes();
        f.countOverride = count;
        const QString path = m_dir.filePath("SHORT.DBF");
        writeFile(path, f.bytes());
        {
            auto t = Table::open(path, Table::Access::Exclusive);
            QCOMPARE(t->recordCount(), 18);
            QCOMPARE(t->warnings().size(), 1);
            QVERIFY(t->warnings().first().contains("SHORT.DBF"));
            // Packing rewrites the table, which is where a wrong count would lose data: trusting a
            // count of 3 would drop 15 records.
            t->pack();
        }
        // The pack wrote every record back and a sound count: the file is the sound one, its date
        // of last change apart.
        QByteArray after = readFile(path);
        QCOMPARE(after.size(), sound.size());
        // Byte 0 is the version and bytes 1 to 3 are the date. The record count starts at byte 4,
        // so it is part of the comparison.
        QCOMPARE(after.mid(4), sound.mid(4));
        auto again = Table::open(path, Table::Access::ReadOnly);
        QVERIFY(again->warnings().isEmpty());
        QCOMPARE(again->recordCount(), 18);
    }

    void aDamagedNumberIsAnErrorNamingFileFieldAndRecord_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("inf") << QByteArray("inf") << 6 << true;
        QTest::newRow("-inf") << QByteArray("-inf") << 6 << true;
        QTest::newRow("nan") << QByteArray("nan") << 6 << true;
        QTest::newRow("1e300") << QByteArray("1e300") << 6 << true;
        // Six characters hold at most 999999, so a million written with an exponent is out of
        // range although the text itself fits and parses as a number.
        QTest::newRow("1e6 in six") << QByteArray("1e6") << 6 << true;
        QTest::newRow("letters") << QByteArray("12ab") << 6 << true;
        // One more than the largest signed 64-bit integer.
        QTest::newRow("2^63 in 19") << QByteArray("9223372036854775808") << 19 << true;
        // These 19 digits fit into a field of 20, so the width alone does not decide; the next
        // row, ten times smaller, is accepted.
        QTest::newRow("1e18 in 20") << QByteArray("1000000000000000000") << 20 << true;
        QTest::newRow("1e17 in 19") << QByteArray("100000000000000000") << 19 << false;
        QTest::newRow("1e25 in 20") << QByteArray("1e25") << 20 << true;
        QTest::newRow("999999 in six") << QByteArray("999999") << 6 << false;
    }

    // Damage is reported when the value is read, not when the table is opened: the open succeeds,
    // record 1 gives its number, and record 2 alone throws.
    void aDamagedNumberIsAnErrorNamingFileFieldAndRecord()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, width);
        QFETCH(bool, damaged);
        DbfFixture f;
        f.columns = {{"NAME", 'C', 4}, {"TIME", 'N', width}};
        f.add(QByteArray("ONE ") + QByteArray("1").rightJustified(width, ' '));
        f.add(QByteArray("TWO ") + text.rightJustified(width, ' '));
        const QString path = m_dir.filePath("NUMBERS.DBF");
        f.write(path);
        const QByteArray before = readFile(path);
        auto t = Table::open(path, Table::Access::Exclusive);
        QCOMPARE(t->value(1, 1).toDouble(), 1.0);
        try {
            const QVariant v = t->value(2, 1);
            // Reached when nothing was thrown, which is right for the undamaged rows alone; those
            // must give the number the text spells.
            QVERIFY2(!damaged, qPrintable(v.toString()));
            QCOMPARE(v.toDouble(), text.toDouble());
        } catch (const StoreError& e) {
            QVERIFY(damaged);
            QCOMPARE(e.code(), StoreError::DamagedValue);
            QVERIFY(e.file().endsWith("NUMBERS.DBF"));
            QVERIFY2(e.message().contains("record 2") && e.message().contains("TIME"),
                     qPrintable(e.message()));
        }
        // Tags over the field still sort (a damaged value as zero) and nothing was written.
        t->addTag("t", {"TIME"}, false);
        t->setOrder("t");
        t->goTop();
        QVERIFY(!t->eof());
        QCOMPARE(readFile(path), before);
    }

    void aMemoPointerBeyondTheFileIsRepairedToItsEnd_data()
    {
        QTest::addColumn<quint32>("nextFree");
        QTest::addColumn<bool>("warned");
        // Blocks are 64 bytes and the memo file is 576 bytes long, so 9 is the first block past
        // its end. A larger pointer is beyond the file and draws a warning; 9 itself and anything
        // below it do not.
        QTest::newRow("0xFFFFFFFF") << 0xFFFFFFFFu << true;
        QTest::newRow("one block beyond") << 10u << true;
        QTest::newRow("at the end") << 9u << false;
        QTest::newRow("inside the file") << 3u << false;
    }

    void aMemoPointerBeyondTheFileIsRepairedToItsEnd()
    {
        QFETCH(quint32, nextFree);
        QFETCH(bool, warned);
        DbfFixture f;
        f.version = 0xF5;
        f.columns = {{"M", 'M', 10}};
        // The memo field holds a block number as text in ten characters. Block 8 starts at 8 x 64
        // = 512, right behind the memo file's header.
        f.add("         8");
        const QString path = m_dir.filePath("NOTES.DBF");
        f.write(path);
        const QByteArray fpt = fptWithOneMemo(nextFree, "hello");
        writeFile(m_dir.filePath("NOTES.FPT"), fpt);
        {
            auto t = Table::open(path, Table::Access::Exclusive);
            QCOMPARE(t->warnings().size(), warned ? 1 : 0);
            if (warned)
                QVERIFY(t->warnings().first().contains("NOTES.FPT"));
            // The new memo must go to block 9 whatever the pointer said. With a pointer of 3 it
            // would otherwise land at byte 192, inside the header.
            t->appendRecord({{"M", QString("a new memo")}});
        }
        const QByteArray after = readFile(m_dir.filePath("NOTES.FPT"));
        // One block for the new memo, at the end; the old memo and the rest of the header as they were.
        QCOMPARE(after.size(), fpt.size() + 64);
        // The first four bytes are the pointer to the next free block, stored big-endian, and the
        // append has to change them. It ends at 10 in each row, since one block was added at 9.
        QCOMPARE(after.mid(4, fpt.size() - 4), fpt.mid(4));
        QCOMPARE(qFromBigEndian<quint32>(after.constData()), 10u);
        auto t = Table::open(path, Table::Access::ReadOnly);
        QCOMPARE(t->value(1, 0).toString(), QString("hello"));
        QCOMPARE(t->value(2, 0).toString(), QString("a new memo"));
    }

    // Recovery checks the files a journal names and puts them back; the table is then opened by
    // name. A link swapped into its place in between must be refused, never followed, and a
    // draft name taken by a link must not lead a new table's bytes elsewhere.
    void aLinkSwappedInAfterRecoveryIsNotFollowed()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("main/DATA");
        const QString data = root.filePath("main/DATA");
        const QString target = root.filePath("ELSEWHERE.DBF");
        library().write(target);
        const QByteArray elsewhere = readFile(target);
        library().write(data + "/LIB.DBF");
        // The length of the sound table is what the journal restores; the bytes appended below lie
        // beyond it.
        const qint64 size = QFileInfo(data + "/LIB.DBF").size();
        // An append that a dead program left unfinished: the journal cuts LIB back to its length.
        writeFile(data + "/_vnjournal.1.0", journalBytes({{1, "LIB.DBF", quint64(size), {}}}));
        QFile lib(data + "/LIB.DBF");
        QVERIFY(lib.open(QIODevice::Append));
        // 17 bytes are one whole blank record, which the header's count does not include. The file
        // is closed before the session starts, so that recovery finds them on disk.
        lib.write(QByteArray(17, ' '));
        lib.close();

        Session session(root.filePath("main"), data);
        QStringList putBack;
        // Called once a file has been put back and before the table is opened by name, which is
        // just the moment to swap the link in.
        session.rolledBack = [&](const QString& path) {
            putBack << QFileInfo(path).fileName();
            QFile::remove(path);
            QVERIFY(QFile::link(target, path));
        };
        try {
            session.GF("0", "LIB", true);
            QFAIL("the table was opened through the link swapped into its place");
        } catch (const StoreError& e) {
            QVERIFY2(e.message().contains("link"), qPrintable(e.message()));
            QVERIFY(e.file().endsWith("LIB.DBF"));
        }
        // Shows that the swap did take place and that recovery put back one file, so the refusal
        // above was caused by the link.
        QCOMPARE(putBack, QStringList{"LIB.DBF"});
        // The table behind the link is unchanged: the refusal came before any write through it.
        QCOMPARE(readFile(target), elsewhere);

        // Without a recovery a link to a table is the coach's own arrangement and is followed.
        Session plain(root.filePath("main"), data);
        // LIB.DBF is still the link made above, but the journal is used up, so nothing is
        // recovered and the 18 records of the target are read.
        QCOMPARE(plain.GF("0", "LIB", true).recordCount(), 18);
        plain.closeAll();

        // A new table's draft is never written through a link planted under the draft's name.
        const QString victim = root.filePath("victim.txt");
        writeFile(victim, "precious");
        // The draft name is the table's name with "~new_" in front, so the link has to stand in
        // the same folder before create() runs.
        QVERIFY(QFile::link(victim, data + "/~new_FRESH.DBF"));
        QVERIFY_THROWS_EXCEPTION(StoreError, Table::create(data + "/FRESH.DBF", {{"NAME", 'C', 10, 0}}));
        QCOMPARE(readFile(victim), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(TestAttacks)
#include "tst_attacks.moc"
