/*
 * Checks how a fatal error becomes a report, a log record, a notice and the end of the run, over a
 * temporary installation on disk. Errors come from a SET table overwritten with plain text or are
 * thrown by hand; reportFor turns a caught exception into an ErrorReport, and ERRHAND logs a
 * report, shows it and calls the end action. The fixture replaces that action and the clock, so a
 * test goes on after a fatal error and can compare the log byte for byte. The last cases test the
 * record's text and the size of the notice window without a handler.
 */
#include "core/ErrorHandler.h"
#include "core/ErrorLog.h"
#include "core/Installation.h"
#include "core/NoticeGeometry.h"
#include "core/ProgramError.h"
#include "core/ScriptedDialogs.h"
#include "core/Sysinit.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;

namespace {

// Keeps each notice with its wait flag and returns at once, so ERRHAND runs through without a key
// press.
struct RecordedNotices : core::Notices
{
    QList<QPair<QStringList, bool>> shown;
    void DISBMESS(const QStringList& lines, bool wait) override { shown.append({lines, wait}); }
    void removeNotice() override {}
};

// A file that cannot be opened gives an empty array, so a missing log fails the content checks
// instead of stopping the helper.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The fatal error handler and its log over a real installation whose SET table cannot be opened.
class TestErrorHandler : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Members are built in this order and destroyed in reverse: the folder must exist before
        // the installation and outlive the session with its open tables, and the handler is given
        // settings, dialogs and notices that must already be there.
        QTemporaryDir dir;
        core::Installation installation{dir.path()};
        core::SysSettings settings;
        core::ScriptedDialogs dialogs;
        RecordedNotices notices;
        std::unique_ptr<store::Session> session;
        core::ErrorHandler handler{settings, dialogs, notices};
        QList<int> ends;
        QList<int> tablesOpenAtEnd;

        Fixture()
        {
            installation.ensure();
            core::setStartValues(settings, installation.mainDir(), installation.dataDir());
            session = std::make_unique<store::Session>(installation.mainDir(), installation.dataDir());
            handler.setSession(session.get());
            // Records the exit code instead of leaving the process, and counts the open tables at
            // that very moment; a count taken after ERRHAND returned could not show that they were
            // closed before the end.
            handler.setEnd([this](int code) {
                ends.append(code);
                tablesOpenAtEnd.append(int(session->openAreas().size()));
            });
            // A fixed afternoon time makes the stamp predictable: 16:05:09 is logged as 04:05:09
            // PM.
            handler.setClock([] { return QDateTime(QDate(2026, 12, 22), QTime(16, 5, 9)); });
        }
        // SET.DBF replaced by a file that is no table.
        void breakSetTable()
        {
            // The file object closes on return, so the 19 bytes of text are on disk before a test
            // asks GF for the table.
            QFile f(installation.dataDir() + "SET.DBF");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("this is not a table");
        }
        // The log's place while sys_directory still has the value setStartValues gave it.
        QString logPath() const { return installation.mainDir() + "VORNELLA2/ERRORLOG.TXT"; }
    };

private slots:
    void theRecordOfAnErrorInsideGFWhileItOpensSET()
    {
        Fixture f;
        f.breakSetTable();
        // Leaves one table open, so that the count of 0 at the end proves something was closed.
        f.session->GF("0", "WORKOUT", true);
        int code = 0;
        QString message;
        try {
            f.session->GF("0", "SET", true);
            QFAIL("a broken SET opened");
        } catch (const store::StoreError& e) {
            code = e.code();
            message = e.message() + ": " + e.file();
        }
        // The report's fields are number, message, statement, procedure and line. The procedure is
        // plain GF here; the handler adds the table name from the session, which gives GFfile=SET
        // in the record.
        f.handler.ERRHAND({code, message, "GF(\"0\", \"SET\", true)", "GF", 42});

        const QByteArray expected = "12/22/26 04:05:09 PM\n"
                                    "error number" +
                                    QByteArray::number(code) +
                                    "\n"
                                    "Error message: " +
                                    message.toUtf8() +
                                    "\n"
                                    "line of code with error: GF(\"0\", \"SET\", true)\n"
                                    "line number of error: 42\n"
                                    "program with error: GFfile=SET\n"
                                    "VERSION: 2.0 10/20/09\n"
                                    ";;;\n"
                                    ";;;\n";
        QCOMPARE(readAll(f.logPath()), expected);

        // The six lines in the notice window, with its key wait; then the closing box; then the end
        // with every table closed.
        QCOMPARE(f.notices.shown.size(), 1);
        QCOMPARE(f.notices.shown.at(0).second, true);
        const QStringList lines = f.notices.shown.at(0).first;
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(4), QString("program with error: GFfile=SET"));
        // The window shows the record without its first line, the time stamp, and without the two
        // closing lines of three semicolons, which are 4 bytes each with their newline, hence the
        // 8 chopped.
        QCOMPARE(lines.join('\n').toUtf8() + '\n', expected.mid(expected.indexOf('\n') + 1, -1).chopped(8));
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.at(0).text, QString("Closing down system and returning to WINDOWS"));
        QCOMPARE(f.dialogs.asked.at(0).title, QString("Fatal system error...... "));
        QCOMPARE(f.dialogs.asked.at(0).icon, core::Dialogs::Icon::Stop);
        QCOMPARE(f.dialogs.asked.at(0).buttons, core::Dialogs::Buttons::Ok);
        QCOMPARE(f.ends, QList<int>{core::ErrorHandler::exitCode});
        QCOMPARE(f.tablesOpenAtEnd, QList<int>{0});

        // A second error appends its record after the first.
        f.handler.ERRHAND({1098, "second", "x = 1", "CMDEXIT.Click", 7});
        // The handler can be used again once ERRHAND has returned. The first record must still be
        // there unchanged, and what follows it is the second one, whose procedure is not GF and so
        // gets no table name.
        const QByteArray both = readAll(f.logPath());
        QVERIFY(both.startsWith(expected));
        QCOMPARE(both.mid(expected.size()), QByteArray("12/22/26 04:05:09 PM\n"
                                                       "error number1098\n"
                                                       "Error message: second\n"
                                                       "line of code with error: x = 1\n"
                                                       "line number of error: 7\n"
                                                       "program with error: CMDEXIT.Click\n"
                                                       "VERSION: 2.0 10/20/09\n"
                                                       ";;;\n"
                                                       ";;;\n"));
        // Line ends are bare newlines, with no carriage return added on any platform.
        QVERIFY(!both.contains('\r'));
    }

    void anOpeningFailureIsReportedAsGF_data()
    {
        QTest::addColumn<QString>("procedure");
        // Both rows must give the same report: the caller's own name is replaced by GF when the
        // failure belongs to the table GF was asked for.
        QTest::newRow("from an event handler") << "set_main.CMDSAVE";
        QTest::newRow("from start-up") << "main";
    }
    void anOpeningFailureIsReportedAsGF()
    {
        QFETCH(QString, procedure);
        Fixture f;
        f.breakSetTable();
        std::exception_ptr error;
        try {
            // The trailing blanks are deliberate: they have to come through to the procedure text,
            // which is checked below as GFfile=SET with the same two blanks.
            f.session->GF("0", "SET  ", true);
        } catch (...) {
            error = std::current_exception();
        }
        // Null means that GF opened the broken table; reportFor needs a real exception to look at.
        QVERIFY(error);
        const core::ErrorReport report = f.handler.reportFor(error, procedure, "statement");
        QCOMPARE(report.procedure, QString("GF"));
        QCOMPARE(report.number, int(store::StoreError::NotATable));
        QCOMPARE(core::ErrorLog::procedureText(report, f.session->lastTableAsked()), QString("GFfile=SET  "));
    }

    void reportsOfOtherErrors()
    {
        Fixture f;
        // Runs the thrower and builds the report inside the catch block, where current_exception
        // still refers to what was thrown. The empty report at the end is reached only if nothing
        // was thrown.
        auto reportOf = [&](auto thrower) {
            try {
                thrower();
            } catch (...) {
                return f.handler.reportFor(std::current_exception(), "system.CMDEXIT",
                                           "event MouseButtonRelease");
            }
            return core::ErrorReport{};
        };
        core::ErrorReport r = reportOf([] { throw std::runtime_error("boom"); });
        QCOMPARE(r.number, int(core::ErrorReport::Unexpected));
        QCOMPARE(r.message, QString("boom"));
        QCOMPARE(r.procedure, QString("system.CMDEXIT"));
        QCOMPARE(r.statement, QString("event MouseButtonRelease"));
        // bad_alloc is a standard exception too, so it has to be told apart from the general case
        // to get its own number.
        r = reportOf([] { throw std::bad_alloc(); });
        QCOMPARE(r.number, int(core::ErrorReport::OutOfMemory));
        // A thrown int has no message to read; it must still yield a report, with the same number
        // as an unexpected standard exception.
        r = reportOf([] { throw 7; });
        QCOMPARE(r.number, int(core::ErrorReport::Unexpected));
        // A ProgramError names its own procedure and statement, and these win over the ones passed
        // to reportFor. Its line is filled in although the call gives none.
        r = reportOf([] { throw core::ProgramError(5, "no record", "SYSINIT", "go top"); });
        QCOMPARE(r.procedure, QString("SYSINIT"));
        QCOMPARE(r.statement, QString("go top"));
        QVERIFY(r.line > 0);
        // A store failure of another table than the one GF was asked for is not GF's.
        f.session->GF("0", "WORKOUT", true);
        // The failing file is SET.DBF but the last table asked for is WORKOUT, so the caller's
        // procedure stays, while the number is still the store's own code.
        r = reportOf(
            [] { throw store::StoreError(store::StoreError::IoFailure, "disk full", "/x/SET.DBF"); });
        QCOMPARE(r.procedure, QString("system.CMDEXIT"));
        QCOMPARE(r.number, 1104);
    }

    void aFailureAtStartUpLogsInTheDefaultFolder()
    {
        // Before the first settings load sys_directory holds its start value.
        Fixture f;
        f.settings.sys_directory = "VORNELLA2";
        f.handler.ERRHAND({1, "missing", "GF(\"0\", \"WORKOUT\", true)", "GF", 1});
        // No table has been asked for in this session, so the check stops at the prefix and
        // expects no name after it.
        QVERIFY(readAll(f.logPath()).contains("program with error: GFfile="));
    }

    void aLogFolderThatIsMissingIsCreated()
    {
        Fixture f;
        // A backslash separates folders here: LOGS and NEW below it both have to be created before
        // the log can be opened.
        f.settings.sys_directory = "LOGS\\NEW";
        f.handler.ERRHAND({1098, "x", "y", "z", 1});
        QVERIFY(readAll(f.installation.mainDir() + "LOGS/NEW/ERRORLOG.TXT").startsWith("12/22/26"));
    }

    void aLogFolderOutsideTheInstallationIsNeverUsed()
    {
        Fixture f;
        // Built from the temporary folder's unique name, so runs side by side do not share it: for
        // a folder abc the target is abc-escape, right beside it.
        const QString escape = QFileInfo(f.dir.path()).fileName() + "-escape";
        const QString outside = QFileInfo(f.dir.path()).absolutePath() + '/' + escape;
        f.settings.sys_directory = "..\\" + escape;
        f.handler.ERRHAND({1098, "x", "y", "z", 1});
        // Noted before the clean-up and checked after it, because a failing QVERIFY returns at
        // once and would leave the folder behind.
        const bool escaped = QFileInfo::exists(outside);
        QDir(outside).removeRecursively();
        QVERIFY(!escaped);
        // The record is not lost when the folder is refused; it goes to the default one.
        QVERIFY(readAll(f.installation.mainDir() + "VORNELLA2/ERRORLOG.TXT").startsWith("12/22/26"));
    }

    void theRecordIsWrittenBeforeTheNoticeWaits()
    {
        // A program killed while the notice waits for its key must not have lost the record.
        Fixture f;
        // Reads the log at the moment the notice is shown, which is as late as a record could be
        // written and still survive a kill during the wait.
        struct Checking : core::Notices
        {
            QString log;
            QByteArray seen;
            void DISBMESS(const QStringList&, bool) override { seen = readAll(log); }
            void removeNotice() override {}
        } checking;
        checking.log = f.logPath();
        core::ErrorHandler handler(f.settings, f.dialogs, checking);
        handler.setEnd([](int) {});
        handler.ERRHAND({15, "the file is too short to be a table", "", "GF", 0});
        QVERIFY(checking.seen.contains("Error message: the file is too short to be a table"));
    }

    void aSecondErrorWhileHandlingEndsAtOnce()
    {
        Fixture f;
        struct Throwing : core::Notices
        {
            // Set after construction, since the handler needs the notices first and the notices
            // need the handler.
            core::ErrorHandler* handler = nullptr;
            void DISBMESS(const QStringList&, bool) override { handler->ERRHAND({1098, "inner", "", "", 0}); }
            void removeNotice() override {}
        } throwing;
        core::ErrorHandler handler(f.settings, f.dialogs, throwing);
        throwing.handler = &handler;
        int ends = 0;
        handler.setEnd([&](int) { ++ends; });
        // The outer call logs and shows its notice, which calls ERRHAND again; that inner call
        // ends at once, the first end, without a record or notice of its own, so there is no
        // endless recursion. As this end action returns, the outer call carries on to the second.
        handler.ERRHAND({1098, "outer", "", "", 0});
        // The inner error ended the run; the outer one still logged its record and ended.
        QCOMPARE(ends, 2);
        QVERIFY(readAll(f.logPath()).contains("Error message: outer"));
        QVERIFY(!readAll(f.logPath()).contains("inner"));
    }

    void timeStamps_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("stamp");
        // In the 12-hour form the hour 0 is written as 12 AM, and noon as 12 PM.
        QTest::newRow("after midnight") << QTime(0, 30, 0) << "01/02/09 12:30:00 AM";
        QTest::newRow("morning") << QTime(9, 5, 7) << "01/02/09 09:05:07 AM";
        QTest::newRow("noon") << QTime(12, 0, 0) << "01/02/09 12:00:00 PM";
        QTest::newRow("evening") << QTime(23, 59, 59) << "01/02/09 11:59:59 PM";
    }
    void timeStamps()
    {
        QFETCH(QTime, time);
        QFETCH(QString, stamp);
        core::SysSettings settings;
        const QByteArray record =
            core::ErrorLog::record({}, QString(), settings, QDateTime(QDate(2009, 1, 2), time));
        QCOMPARE(QString::fromUtf8(record.left(record.indexOf('\n'))), stamp);
        // One stamp, six lines of text and two closing lines make nine.
        QCOMPARE(record.count('\n'), 9);
    }

    void aMessageOfSeveralLinesKeepsNineLines()
    {
        core::SysSettings settings;
        // A carriage return with its newline becomes one blank, not two. Left as they are, the two
        // breaks in the message and the one in the statement would give 12 lines instead of 9.
        const QByteArray record = core::ErrorLog::record({1098, "one\r\ntwo\nthree", "a\nb", "p", 1}, "p",
                                                         settings, QDateTime::currentDateTime());
        QCOMPARE(record.count('\n'), 9);
        QVERIFY(record.contains("Error message: one two three\n"));
    }

    void noticeGeometry_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<QList<int>>("expected"); // first column, last column, first row, last row
        // In each row the box is 6 columns wider than its text and 4 rows higher than its number
        // of lines. Here 42 characters give 48 columns, 16 to 63, and one line gives 5 rows, 9 to
        // 13.
        QTest::newRow("one short line without wait")
            << QStringList{"FILE SET IN USE IN ANOTHER AREA -- WAITING"} << false
            << QList<int>{16, 63, 9, 13};
        // One character is far below the least width with a wait, so 27 counts instead: 27 + 6 =
        // 33 columns, 23 to 55.
        QTest::newRow("short lines with wait: width 27")
            << QStringList{"a", "b"} << true << QList<int>{23, 55, 9, 14};
        QTest::newRow("six lines of 40 with wait")
            << QStringList(6, QString(40, 'x')) << true << QList<int>{17, 62, 7, 16};
    }
    void noticeGeometry()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, wait);
        QFETCH(QList<int>, expected);
        const core::NoticeGeometry g = core::NoticeGeometry::of(lines, wait, 40, 12);
        QCOMPARE((QList<int>{g.firstColumn, g.lastColumn, g.firstRow, g.lastRow}), expected);
    }
};

QTEST_GUILESS_MAIN(TestErrorHandler)
#include "tst_errorhandler.moc"
