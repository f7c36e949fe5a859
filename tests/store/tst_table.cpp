/*
 * Checks the table layer against the bytes of real files. Some tables are made with Table::create
 * and then read back raw; others are built by DbfFixture, or bent byte by byte, and then opened to
 * see which values, warnings or error codes come out. Units of work, packing, copying, index tags
 * and code pages are covered as well. The tests share one temporary folder, so each uses file
 * names of its own, and a function ending in _data supplies the rows for the one it is named
 * after.
 */
#include "DbfFixture.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/UnitOfWork.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

class TestTable : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // One column for each field type, given as name, type, width and decimals, with N both with
    // and without decimals. A record takes 44 bytes: one for the deletion mark and 12 + 6 + 6 + 1
    // + 8 + 10 for the fields.
    static Structure allTypes()
    {
        return {{"NAME", 'C', 12, 0}, {"REPS", 'N', 6, 0}, {"PACE", 'N', 6, 2},
                {"ON", 'L', 1, 0},    {"DAY", 'D', 8, 0},  {"NOTES", 'M', 10, 0}};
    }

private slots:
    void roundTripsEveryTypeInTheFormatOthersRead()
    {
        const QString file = path("ROUND.DBF");
        Table::create(file, allTypes());
        {
            auto t = Table::open(file, Table::Access::Exclusive);
            t->appendRecord({{"NAME", "Café €"},
                             {"REPS", 12},
                             {"PACE", 1.5},
                             {"ON", true},
                             {"DAY", QDate(2026, 12, 22)},
                             {"NOTES", "a long memo\nwith two lines"}});
            t->append(); // a record left blank
        }
        const QByteArray bytes = readFile(file);
        // 0xF5 is the version of a FoxPro 2 table with an FPT memo file, the same one the "FoxPro
        // 2 + FPT" row below reads. Bit 0x02 of header byte 28 marks the memo file too, and bytes
        // 4 to 7 hold the record count.
        QCOMPARE(quint8(bytes[0]), quint8(0xF5));
        QCOMPARE(quint8(bytes[28]) & 0x02, 0x02);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 2u);
        // The header takes 32 bytes and the descriptor of NAME another 32, so this reads byte 12
        // of the second descriptor. The offset is 13 because the deletion mark takes one byte and
        // NAME twelve.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 32 + 32 + 12), 13u); // offset of REPS
        QVERIFY(QFileInfo::exists(path("ROUND.FPT")));
        // In code page 1252 é is the single byte E9 and € is 80, so the six characters must take
        // six bytes and not their longer UTF-8 form.
        QVERIFY(bytes.contains(QByteArray("Caf\xe9 \x80", 6)));
        // 1.5 in a field six wide with two decimals is stored as "1.50" with two blanks in front.
        QVERIFY(bytes.contains("  1.50"));
        QVERIFY(bytes.endsWith('\x1a'));

        auto t = Table::open(file, Table::Access::ReadOnly);
        QCOMPARE(t->recordCount(), 2);
        t->goTop();
        QCOMPARE(t->text("NAME"), QString("Café €"));
        QCOMPARE(t->number("REPS"), 12.0);
        QCOMPARE(t->number("PACE"), 1.5);
        QCOMPARE(t->logical("ON"), true);
        QCOMPARE(t->date("DAY"), QDate(2026, 12, 22));
        QCOMPARE(t->text("NOTES"), QString("a long memo\nwith two lines"));
        t->skip();
        // A blank field is told apart from a stored 0 or false: its value is an invalid QVariant,
        // and a blank date is an invalid QDate.
        QVERIFY(!t->value(t->field("REPS")).isValid());
        QVERIFY(!t->value(t->field("ON")).isValid());
        QVERIFY(!t->date("DAY").isValid());
        QCOMPARE(t->text("NOTES"), QString());
    }

    void readsTheVersionsOfOtherPrograms_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("memoSuffix");
        QTest::addColumn<QByteArray>("memo");
        QTest::addColumn<QByteArray>("pointer");

        // FPT: header with next free block 9 and block size 64 (big-endian); memo in block 8.
        const QByteArray fpt = fptWithOneMemo(9, "hello");
        // Visual FoxPro keeps the memo's block number as four binary bytes, low byte first. The
        // other versions in these rows write it as ten characters of text, padded with blanks on
        // the left.
        QByteArray vfpPointer(4, '\0');
        qToLittleEndian<quint32>(8, vfpPointer.data());

        // dBase III DBT: text in block 1, ended by 0x1A 0x1A.
        QByteArray dbt3(512, '\0');
        // The next free block is 2, since block 0 is the header and block 1 the one memo, each 512
        // bytes long.
        qToLittleEndian<quint32>(2, dbt3.data());
        dbt3 += QByteArray("hello\x1a\x1a", 7).leftJustified(512, '\0');

        // dBase IV DBT: FF FF 08 00 and a length counting the eight header bytes.
        QByteArray dbt4(512, '\0');
        qToLittleEndian<quint32>(2, dbt4.data());
        qToLittleEndian<quint16>(512, dbt4.data() + 20);
        QByteArray b4(512, '\0');
        b4[0] = char(0xFF);
        b4[1] = char(0xFF);
        b4[2] = 0x08;
        // 13 is the eight header bytes plus the five letters of "hello".
        qToLittleEndian<quint32>(13, b4.data() + 4);
        std::memcpy(b4.data() + 8, "hello", 5);
        dbt4 += b4;

        // An empty memo makes the test leave out the M column and the memo file altogether.
        QTest::newRow("dBase III") << 0x03 << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("dBase III + DBT") << 0x83 << QByteArray(".DBT") << dbt3 << QByteArray("         1");
        QTest::newRow("dBase IV + DBT") << 0x8B << QByteArray(".DBT") << dbt4 << QByteArray("         1");
        QTest::newRow("FoxPro 2 + FPT") << 0xF5 << QByteArray(".FPT") << fpt << QByteArray("         8");
        QTest::newRow("Visual FoxPro") << 0x30 << QByteArray(".FPT") << fpt << vfpPointer;
        QTest::newRow("Visual FoxPro autoinc") << 0x31 << QByteArray(".FPT") << fpt << vfpPointer;
    }

    void readsTheVersionsOfOtherPrograms()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, memoSuffix);
        QFETCH(QByteArray, memo);
        QFETCH(QByteArray, pointer);
        const QString base = QStringLiteral("V%1").arg(version, 2, 16, QLatin1Char('0'));
        DbfFixture f;
        f.version = quint8(version);
        // Visual FoxPro tables carry an extra backlink area in the header after the field
        // descriptors, so the first record starts later than in the older versions.
        f.backlink = version == 0x30 || version == 0x31;
        f.columns = {{"NAME", 'C', 8}, {"N", 'N', 4}};
        // The column is as wide as the pointer, ten characters or four bytes, so the records built
        // below match the declared length.
        if (!memo.isEmpty())
            f.columns.append({"M", 'M', int(pointer.size())});
        f.add(QByteArray("one     ") + "  42" + pointer);
        // The second record is marked as deleted. Its empty memo pointer is four zero bytes in the
        // binary form and ten blanks in the text form.
        f.add(QByteArray("gone    ") + "   1" + QByteArray(pointer.size(), pointer.size() == 4 ? '\0' : ' '),
              true);
        f.write(path(base + ".DBF"));
        if (!memo.isEmpty())
            writeFile(path(base + memoSuffix), memo);

        auto t = Table::open(path(base + ".DBF"), Table::Access::ReadOnly);
        // The count includes the deleted record, although skip() below passes over it and reaches
        // the end.
        QCOMPARE(t->recordCount(), 2);
        t->goTop();
        QCOMPARE(t->text("NAME"), QString("one"));
        QCOMPARE(t->number("N"), 42.0);
        if (!memo.isEmpty())
            QCOMPARE(t->text("M"), QString("hello"));
        t->skip();
        QVERIFY2(t->eof(), "a deleted record is invisible");
        QVERIFY(t->isDeleted(2));
    }

    // The store says whether a text fits a table's code page, naming where it does not, so that no
    // writer stores "?" in place of a letter.
    void tellsWhetherATextFitsTheCodePage_data()
    {
        // mark is the code page byte of a table header: 0x03 for 1252, 0xC9 for 1251 and 0x01 for
        // 437. unheld is the index of the first character the page lacks, or -1 when the whole
        // text fits.
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unheld");
        QTest::newRow("1252 letters") << 0x03 << QString::fromUtf8("CAFÉ ÜBER NIÑO €1") << -1;
        QTest::newRow("1252 without Cyrillic") << 0x03 << QString::fromUtf8("AB ПЛАВ") << 3;
        QTest::newRow("1252 without a sign of 1250") << 0x03 << QString::fromUtf8("ŁÓDŹ") << 0;
        // Positions count UTF-16 units. The emoji takes two of them, and 3 is the index of the
        // first.
        QTest::newRow("1252 without an emoji") << 0x03 << QString::fromUtf8("GO 🏊") << 3;
        QTest::newRow("1251 Cyrillic") << 0xC9 << QString::fromUtf8("ЖАБА ДЫНЯ") << -1;
        QTest::newRow("1251 without é") << 0xC9 << QString::fromUtf8("ЖАБА é") << 5;
        QTest::newRow("437 box drawing") << 0x01 << QString::fromUtf8("╔═╗ é") << -1;
        QTest::newRow("437 without €") << 0x01 << QString::fromUtf8("5 €") << 2;
    }

    void tellsWhetherATextFitsTheCodePage()
    {
        QFETCH(int, mark);
        QFETCH(QString, text);
        QFETCH(int, unheld);
        const CodePage page(static_cast<unsigned char>(mark));
        QCOMPARE(page.firstUnheld(text), qsizetype(unheld));
        QCOMPARE(page.holds(text), unheld < 0);
        // A text that fits must come back unchanged from encode and decode. For the others the
        // position checked above is the whole result.
        if (unheld < 0) {
            const QByteArray bytes = page.encode(text);
            QCOMPARE(page.decode(bytes.constData(), bytes.size()), text);
        }
        QVERIFY(page.name().contains(mark == 0x03 ? "1252" : mark == 0xC9 ? "1251" : "437"));
    }

    void readsTheNumberAndLogicalFormsOfOtherWriters_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QVariant>("expectedNumber");
        QTest::addColumn<char>("logical");
        QTest::addColumn<QVariant>("expectedLogical");
        // Blanks and asterisks in a number both mean that no value is there, as do a blank and a
        // question mark in a logical. The two halves of a row are independent and merely share one
        // record.
        QTest::newRow("blanks") << QByteArray("      ") << QVariant() << ' ' << QVariant();
        QTest::newRow("asterisks") << QByteArray("******") << QVariant() << '?' << QVariant();
        QTest::newRow("comma") << QByteArray("   1,5") << QVariant(1.5) << 't' << QVariant(true);
        QTest::newRow("point") << QByteArray("  -2.25") << QVariant(-2.25) << 'Y' << QVariant(true);
        QTest::newRow("no") << QByteArray("    10") << QVariant(10.0) << 'n' << QVariant(false);
        QTest::newRow("false") << QByteArray("     0") << QVariant(0.0) << 'F' << QVariant(false);
    }

    void readsTheNumberAndLogicalFormsOfOtherWriters()
    {
        QFETCH(QByteArray, number);
        QFETCH(QVariant, expectedNumber);
        QFETCH(char, logical);
        QFETCH(QVariant, expectedLogical);
        DbfFixture f;
        f.columns = {{"N", 'N', 7, 2}, {"L", 'L', 1}};
        // Most numbers are six characters long and gain one blank in front to fill the field of
        // seven; "  -2.25" fills it already. A wrong width here would shift the logical that
        // follows.
        f.add(number.rightJustified(7, ' ') + logical);
        f.write(path("FORMS.DBF"));
        auto t = Table::open(path("FORMS.DBF"), Table::Access::ReadOnly);
        QCOMPARE(t->value(t->field("N")), expectedNumber);
        QCOMPARE(t->value(t->field("L")), expectedLogical);
    }

    void refusesANumberThatDoesNotFitAndKeepsTheRecord()
    {
        const QString file = path("FIT.DBF");
        Table::create(file, {{"N", 'N', 6, 0}, {"P", 'N', 5, 2}});
        auto t = Table::open(file, Table::Access::Exclusive);
        t->appendRecord({{"N", 123456}, {"P", 12.5}});
        // Seven digits do not fit a width of six. In P, five wide with two decimals, 12.5 fills
        // the field as "12.50", while 123.45 needs six characters and is refused rather than cut
        // or rounded.
        QVERIFY_THROWS_EXCEPTION(StoreError, t->replace("N", 1234567));
        QVERIFY_THROWS_EXCEPTION(StoreError, t->replace("P", 123.45));
        // N would fit but P would not, and then no record may be added at all. The count of 1 is
        // checked both in the file and in the open table.
        QVERIFY_THROWS_EXCEPTION(StoreError, t->appendRecord({{"N", 1}, {"P", 1000}}));
        auto again = Table::open(file, Table::Access::ReadOnly);
        QCOMPARE(again->recordCount(), 1);
        QCOMPARE(again->number("N"), 123456.0);
        QCOMPARE(again->number("P"), 12.5);
        QCOMPARE(t->recordCount(), 1);
    }

    void survivesTheKnownFailuresOfOtherWriters_data()
    {
        QTest::addColumn<int>("countOverride");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("warned");
        // A record is nine bytes long, the deletion mark and eight for NAME. The first row claims
        // five records where two exist, the second leaves four bytes of a third one, and both must
        // warn. A missing end-of-file byte is accepted without a warning.
        QTest::newRow("count beyond the file") << 5 << QByteArray("\x1a") << true;
        QTest::newRow("torn append") << 2 << QByteArray(" thr") << true;
        QTest::newRow("no end-of-file byte") << 2 << QByteArray() << false;
    }

    void survivesTheKnownFailuresOfOtherWriters()
    {
        QFETCH(int, countOverride);
        QFETCH(QByteArray, tail);
        QFETCH(bool, warned);
        DbfFixture f;
        f.columns = {{"NAME", 'C', 8}};
        f.add("one");
        f.add("two");
        // The fixture leaves out its own closing byte, so tail alone decides what follows the
        // second record.
        f.endOfFileByte = false;
        f.countOverride = countOverride;
        f.flags = 0x01; // claims a structural index that is not there
        writeFile(path("SURV.DBF"), f.bytes() + tail);
        auto t = Table::open(path("SURV.DBF"), Table::Access::Exclusive);
        // The count comes from the whole records the file really holds: 2, even when the header
        // says 5.
        QCOMPARE(t->recordCount(), 2);
        QCOMPARE(t->warnings().isEmpty(), !warned);
        if (warned)
            QVERIFY(t->warnings().first().contains("SURV.DBF"));
        t->goBottom();
        QCOMPARE(t->text("NAME"), QString("two"));
        // The next append lands after the last whole record and leaves a sound file.
        t->appendRecord({{"NAME", "three"}});
        auto again = Table::open(path("SURV.DBF"), Table::Access::ReadOnly);
        QCOMPARE(again->recordCount(), 3);
        QVERIFY(again->warnings().isEmpty());
        again->goBottom();
        QCOMPARE(again->text("NAME"), QString("three"));
        // The append also clears the flag for the structural index, which has no file behind it.
        QCOMPARE(quint8(readFile(path("SURV.DBF"))[28]) & 0x01, 0);
    }

    void refusesBrokenFilesWithAClearError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");

        // A sound table is built once, and each case below spoils one thing in a copy of it, so
        // the error can come from that one place.
        DbfFixture good;
        good.columns = {{"NAME", 'C', 8}, {"N", 'N', 4}};
        good.add("one        1");
        const QByteArray sound = good.bytes();

        QByteArray headerBeyond = sound;
        // Header bytes 8 and 9 give the header length, and 4000 lies far beyond the end of this
        // small file. Bytes 10 and 11 give the record length, which must be 1 + 8 + 4 = 13, so 20
        // contradicts the fields.
        qToLittleEndian<quint16>(4000, headerBeyond.data() + 8);
        QByteArray lengthMismatch = sound;
        qToLittleEndian<quint16>(20, lengthMismatch.data() + 10);
        QByteArray badType = sound;
        // Field descriptors start at byte 32. Within each one, the name takes the first 11 bytes,
        // the type is byte 11 and the width byte 16.
        badType[32 + 11] = 'X';
        QByteArray zeroWidth = sound;
        zeroWidth[32 + 16] = 0;
        QByteArray noName = sound;
        std::memset(noName.data() + 32, 0, 11);
        QByteArray badWidth = sound;
        badWidth[32 + 32 + 11] = 'D'; // a date four characters wide

        // NotATable stands for content that has no table header at all, CorruptTable for a header
        // that contradicts itself or the length of the file.
        QTest::newRow("empty file") << QByteArray() << int(StoreError::NotATable);
        QTest::newRow("text file") << QByteArray("this is not a table at all, just some words\n")
                                   << int(StoreError::NotATable);
        QTest::newRow("header beyond the file") << headerBeyond << int(StoreError::CorruptTable);
        QTest::newRow("record length mismatch") << lengthMismatch << int(StoreError::CorruptTable);
        QTest::newRow("unknown field type") << badType << int(StoreError::CorruptTable);
        QTest::newRow("field without width") << zeroWidth << int(StoreError::CorruptTable);
        QTest::newRow("field without name") << noName << int(StoreError::CorruptTable);
        QTest::newRow("width its type cannot have") << badWidth << int(StoreError::CorruptTable);
    }

    void refusesBrokenFilesWithAClearError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        writeFile(path("BROKEN.DBF"), bytes);
        try {
            Table::open(path("BROKEN.DBF"), Table::Access::ReadOnly);
            QFAIL("a broken table was opened");
        } catch (const StoreError& e) {
            QCOMPARE(int(e.code()), code);
            QVERIFY(e.file().endsWith("BROKEN.DBF"));
            QVERIFY(!e.message().isEmpty());
        }
    }

    void refusesABrokenMemoWhenItIsRead()
    {
        DbfFixture f;
        f.version = 0xF5;
        f.columns = {{"M", 'M', 10}};
        // The pointer names block 999, which at 64 bytes a block would start at byte 63936 of a
        // 512-byte memo file.
        f.add("       999");
        f.write(path("MEMO.DBF"));
        QByteArray fpt(512, '\0');
        // Next free block 8 times 64 bytes gives 512, exactly the file's length, so the memo file
        // itself is consistent and the table opens. The error comes with the read of the field and
        // names the FPT, not the DBF.
        qToBigEndian<quint32>(8, fpt.data());
        qToBigEndian<quint16>(64, fpt.data() + 6);
        writeFile(path("MEMO.FPT"), fpt);
        auto t = Table::open(path("MEMO.DBF"), Table::Access::ReadOnly);
        try {
            t->text("M");
            QFAIL("a memo beyond the file was read");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::CorruptMemo);
            QVERIFY(e.file().endsWith("MEMO.FPT"));
        }
        QFile::remove(path("MEMO.FPT"));
        // Without its memo file the table is refused at the open already.
        QVERIFY_THROWS_EXCEPTION(StoreError, Table::open(path("MEMO.DBF"), Table::Access::ReadOnly));
    }

    void rollsBackAUnitInMemoryAndOnDisk()
    {
        const QString file = path("UNIT.DBF");
        Table::create(file, {{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
        auto t = Table::open(file, Table::Access::Exclusive);
        t->appendRecord({{"NAME", "kept"}, {"NOTES", "first"}});
        const QByteArray before = readFile(file);
        const QByteArray memoBefore = readFile(path("UNIT.FPT"));
        {
            // The block ends without a commit, so the destructor of work has to undo everything:
            // the changed name, the changed memo, the added record and the deletion. The memo file
            // is compared too, since a memo written early would show there.
            UnitOfWork work;
            work.enlist(*t);
            t->goTop();
            t->replace("NAME", "changed");
            t->replace("NOTES", "second");
            t->appendRecord({{"NAME", "added"}});
            t->goTop();
            t->deleteRecord();
            QCOMPARE(readFile(file), before); // nothing reaches the file before commit
        }
        QCOMPARE(t->recordCount(), 1);
        t->goTop();
        QCOMPARE(t->text("NAME"), QString("kept"));
        QCOMPARE(t->text("NOTES"), QString("first"));
        QCOMPARE(readFile(file), before);
        QCOMPARE(readFile(path("UNIT.FPT")), memoBefore);
    }

    void packsAndZapsByReplacingTheFile()
    {
        const QString file = path("PACK.DBF");
        Table::create(file, {{"NAME", 'C', 10}});
        auto t = Table::open(file, Table::Access::Exclusive);
        for (const char* name : {"a", "b", "c", "d"})
            t->appendRecord({{"NAME", name}});
        // Deleting record 2 does not renumber the ones after it, so "d" is still record 4. The
        // numbers change with pack(), which leaves "a" and "c" as records 1 and 2.
        t->go(2);
        t->deleteRecord();
        t->go(4);
        t->deleteRecord();
        t->pack();
        QCOMPARE(t->recordCount(), 2);
        QStringList names;
        for (t->goTop(); !t->eof(); t->skip())
            names << t->text("NAME");
        QCOMPARE(names, QStringList({"a", "c"}));
        // A second open reads the file by name, which shows that the replacement took its place on
        // disk while t went on working with it.
        auto reread = Table::open(file, Table::Access::ReadOnly);
        QCOMPARE(reread->recordCount(), 2);
        t->zap();
        QCOMPARE(t->recordCount(), 0);
        QVERIFY(t->eof());
        QCOMPARE(Table::open(file, Table::Access::ReadOnly)->recordCount(), 0);
        QVERIFY(!QFileInfo::exists(path("~new_PACK.DBF")));
    }

    void removesAStaleStructuralIndexOnTheFirstChange()
    {
        DbfFixture f;
        f.columns = {{"NAME", 'C', 8}};
        f.flags = 0x01;
        f.add("one");
        f.write(path("IDX.DBF"));
        // The content is no real index, so opening the table must not depend on reading it.
        writeFile(path("IDX.CDX"), QByteArray(1024, 'x'));
        {
            auto t = Table::open(path("IDX.DBF"), Table::Access::Exclusive);
            QVERIFY(QFileInfo::exists(path("IDX.CDX"))); // reading alone changes nothing
            t->goTop();
            t->replace("NAME", "two");
        }
        // Index and flag have to go together: a CDX left behind would no longer match the records,
        // and a flag without its file points to an index that does not exist.
        QVERIFY(!QFileInfo::exists(path("IDX.CDX")));
        QCOMPARE(quint8(readFile(path("IDX.DBF"))[28]) & 0x01, 0);
    }

    // Many records appended at once, with the tags deferred or copied byte for byte, leave every
    // tag as a record-by-record append would, and a rollback puts them back as they were.
    void bulkAppendsKeepTheTagsRight_data()
    {
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<bool>("bytes");
        QTest::newRow("deferred values") << true << false;
        QTest::newRow("bytes, tags kept") << false << true;
        QTest::newRow("deferred bytes") << true << true;
    }
    void bulkAppendsKeepTheTagsRight()
    {
        QFETCH(bool, deferred);
        QFETCH(bool, bytes);
        // The flags become part of the name, for instance BULK10.DBF for deferred values, so each
        // row works on files of its own.
        const QString file = path(QStringLiteral("BULK%1%2.DBF").arg(deferred).arg(bytes));
        Table::create(file, {{"NAME", 'C', 10, 0}, {"N", 'N', 4, 0}});
        auto source = Table::open(file, Table::Access::Exclusive);
        for (const char* n : {"DELTA", "ALPHA", "CHARLIE"})
            source->appendRecord({{"NAME", n}, {"N", 1}});
        const QString copy = path(QStringLiteral("BULKCOPY%1%2.DBF").arg(deferred).arg(bytes));
        Table::create(copy, {{"NAME", 'C', 10, 0}, {"N", 'N', 4, 0}});
        auto t = Table::open(copy, Table::Access::Exclusive);
        // BRAVO is in the table before the unit starts, so the rollback has a tag entry to keep as
        // well as three to take out.
        t->appendRecord({{"NAME", "BRAVO"}, {"N", 2}});
        t->addTag("BYNAME", {"NAME"}, false);
        // unit is declared after t and so is destroyed before it, while the table it enlisted
        // still exists.
        UnitOfWork unit;
        unit.enlist(*t);
        if (deferred)
            t->deferTags();
        for (qint64 r = 1; r <= source->recordCount(); ++r) {
            if (bytes) {
                // Raw bytes fit because both tables were created with the same fields. The other
                // branch sets NAME alone and leaves N blank, which is enough since the checks read
                // just the names.
                t->appendRecordBytes(source->rawRecord(r));
            } else {
                t->append();
                t->replace("NAME", source->value(r, 0));
            }
        }
        // This must come before the tag is used for order or seek. It also runs in the row that
        // deferred nothing, where it must do no harm.
        t->resumeTags();
        t->setOrder("BYNAME");
        QStringList order;
        for (t->goTop(); !t->eof(); t->skip())
            order << t->text("NAME");
        QCOMPARE(order, (QStringList{"ALPHA", "BRAVO", "CHARLIE", "DELTA"}));
        QVERIFY(t->seek("CHARLIE"));
        // BRAVO is record 1, and DELTA, ALPHA and CHARLIE follow as 2, 3 and 4 in the order of the
        // source, whatever the tag's order is.
        QCOMPARE(t->recno(), qint64(4));
        unit.rollback();
        order.clear();
        for (t->goTop(); !t->eof(); t->skip())
            order << t->text("NAME");
        QCOMPARE(order, QStringList{"BRAVO"});
    }

    void copiesVisibleRecordsIntoANewTable()
    {
        const QString file = path("SRC.DBF");
        Table::create(file, {{"NAME", 'C', 10}, {"N", 'N', 3}, {"NOTES", 'M', 10}});
        auto t = Table::open(file, Table::Access::Exclusive);
        for (int i = 1; i <= 5; ++i)
            t->appendRecord(
                {{"NAME", QString("row%1").arg(i)}, {"N", i}, {"NOTES", QString("memo %1").arg(i)}});
        t->go(1);
        t->deleteRecord();
        // The filter reads the record number it is given and not the cursor. It hides row3, and
        // row1 is deleted, so rows 2, 4 and 5 remain to be copied.
        t->setFilter(
            [](const Table& table, qint64 r) { return table.value(r, table.field("N")).toInt() != 3; });
        // The target already exists and is no table, so copyTo has to replace it without trying to
        // read it.
        writeFile(path("TEMP.DBF"), "old contents that are replaced");
        t->copyTo(path("TEMP.DBF"));
        auto copy = Table::open(path("TEMP.DBF"), Table::Access::ReadOnly);
        QStringList seen;
        for (copy->goTop(); !copy->eof(); copy->skip())
            seen << copy->text("NAME") + "/" + copy->text("NOTES");
        // Each memo must stay with its own row, although two of the five rows were left out on the
        // way.
        QCOMPARE(seen, QStringList({"row2/memo 2", "row4/memo 4", "row5/memo 5"}));
        t->copyStructureTo(path("EMPTY.DBF"));
        auto empty = Table::open(path("EMPTY.DBF"), Table::Access::ReadOnly);
        QCOMPARE(empty->recordCount(), 0);
        QCOMPARE(empty->structure().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
