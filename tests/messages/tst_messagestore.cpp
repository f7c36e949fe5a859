// The MESSAGE records on a real installation: NEW, the naming dialog's Ok, COPY through TEMP,
// DELETE, and two programs on one installation, each through its own session as a second running
// program would: a write waits with RL's message for a record the other holds and then lands, and
// neither loses the other's messages or fields.
#include "core/Installation.h"
#include "core/SysSettings.h"
#include "messages/MessageStore.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace vornella;
using messages::Message;
using messages::MessageStore;
using Outcome = MessageStore::Outcome;

namespace {

// One program on the installation: its session, its settings and its message records.
struct Program
{
    Program(const core::Installation& installation)
        : session(installation.mainDir(), installation.dataDir()), store(session, settings)
    {
        settings.main_dir = installation.mainDir();
        settings.data_dir = installation.dataDir();
        store.open();
    }

    core::SysSettings settings;
    store::Session session;
    MessageStore store;
};

QStringList names(MessageStore& store)
{
    QStringList out;
    for (const MessageStore::Entry& e : store.list())
        out << e.name;
    return out;
}

} // namespace

class TestMessageStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<core::Installation> m_installation;

private slots:
    void init()
    {
        m_installation = std::make_unique<core::Installation>(
            m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction())));
        m_installation->ensure();
    }

    void newCopyRenameDelete()
    {
        Program p(*m_installation);
        QVERIFY(p.store.list().isEmpty());
        QCOMPARE(p.store.current(), 0);

        // NEW: a blank message scrolling, without alternates, kept with an empty name until Ok.
        const qint64 first = p.store.create();
        QCOMPARE(p.store.current(), first);
        Message m = p.store.message();
        QCOMPARE(m.name, QString());
        QCOMPARE(m.scrl_stat, Message::scrolling);
        QCOMPARE(names(p.store), QStringList{QString()});
        QCOMPARE(p.store.rename(first, "MEET"), Outcome::Done);

        QCOMPARE(p.store.write({{"SCRL_STAT", Message::fixed},
                                {"SC_FIXD", "WELCOME"},
                                {"L1", "LANE ONE"},
                                {"S1", true},
                                {"A1", "SECOND PAGE"},
                                {"SCROLL", "a long running text"}}),
                 Outcome::Done);

        // A name another message has is refused, the message's own is not.
        const qint64 second = p.store.create();
        QCOMPARE(p.store.rename(second, "MEET  "), Outcome::NameTaken);
        QCOMPARE(p.store.rename(second, "RELAY"), Outcome::Done);
        QCOMPARE(p.store.rename(second, "RELAY"), Outcome::Done);
        QCOMPARE(names(p.store), (QStringList{"MEET", "RELAY"}));

        // COPY: every field through TEMP, scrolling again, under its new name, at the end.
        Outcome outcome = Outcome::Gone;
        QCOMPARE(p.store.copy(first, "RELAY", &outcome), 0);
        QCOMPARE(outcome, Outcome::NameTaken);
        const qint64 copied = p.store.copy(first, "MEET 2", &outcome);
        QCOMPARE(outcome, Outcome::Done);
        QCOMPARE(copied, 3);
        QCOMPARE(p.store.current(), copied);
        Message expected = Message::read([&]() -> store::Table& {
            p.store.choose(first);
            return p.store.table();
        }());
        p.store.choose(copied);
        expected.name = "MEET 2";
        expected.scrl_stat = Message::scrolling;
        QCOMPARE(p.store.message(), expected);
        QVERIFY(QFileInfo::exists(p.session.tablePath("TEMP")));
        {
            store::Session look(m_installation->mainDir(), m_installation->dataDir());
            store::Table& temp = look.GF("0", "TEMP", false);
            QCOMPARE(temp.recordCount(), 1);
            QCOMPARE(temp.text("SCROLL"), QString("a long running text"));
        }

        QCOMPARE(p.store.remove(second), Outcome::Done);
        QCOMPARE(names(p.store), (QStringList{"MEET", "MEET 2"}));
        QCOMPARE(p.store.remove(second), Outcome::Gone);
        QVERIFY(p.store.chooseFirst());
        QCOMPARE(p.store.current(), first);
    }

    void aHeldRecordIsWaitedForAndNeitherProgramLosesAChange()
    {
        Program ours(*m_installation);
        const qint64 message = ours.store.create();
        QCOMPARE(ours.store.rename(message, "MEET"), Outcome::Done);

        Program theirs(*m_installation);
        QVERIFY(theirs.store.choose(message));
        QVERIFY(ours.store.choose(message));

        // The other program holds the record while its coach edits line 2, and writes it when done.
        QStringList waits;
        ours.session.lockWait = [&](const QString& text) {
            waits << text;
        };
        store::Table& held = theirs.store.table();
        theirs.session.RL();
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            theirs.session.inOneUnit([&] { held.replace("L2", "THEIRS"); });
            theirs.session.unlockRecord();
        });
        QCOMPARE(ours.store.write("L1", "OURS"), Outcome::Done);
        other.join();
        QCOMPARE(waits.size(), 1);
        QVERIFY2(waits.first().startsWith("WAITING FOR RECORD NO.    1 IN FILE "), qPrintable(waits.first()));
        QVERIFY(waits.first().endsWith("MESSAGE.DBF"));

        // Both programs append while the other's view is stale, and write the running text (a memo)
        // of their own message.
        const qint64 mine = ours.store.create();
        QCOMPARE(ours.store.rename(mine, "OURS"), Outcome::Done);
        const qint64 yours = theirs.store.create();
        QVERIFY(yours != mine);
        QCOMPARE(theirs.store.rename(yours, "OURS"), Outcome::NameTaken);
        QCOMPARE(theirs.store.rename(yours, "THEIRS"), Outcome::Done);
        QCOMPARE(ours.store.write("SCROLL", "our running text"), Outcome::Done);
        QVERIFY(theirs.store.choose(yours));
        QCOMPARE(theirs.store.write("SCROLL", "their running text"), Outcome::Done);
        // A message the other program deleted is gone, not written.
        QVERIFY(ours.store.choose(yours));
        QCOMPARE(theirs.store.remove(yours), Outcome::Done);
        QCOMPARE(ours.store.write("L1", "TOO LATE"), Outcome::Gone);

        Program check(*m_installation);
        QCOMPARE(names(check.store), (QStringList{"MEET", "OURS"}));
        QVERIFY(check.store.choose(message));
        QCOMPARE(check.store.message().l[0], QString("OURS"));
        QCOMPARE(check.store.message().l[1], QString("THEIRS"));
        QVERIFY(check.store.choose(mine));
        QCOMPARE(check.store.message().scroll, QString("our running text"));
        QCOMPARE(check.store.message().l[0], QString());
    }
};

QTEST_GUILESS_MAIN(TestMessageStore)
#include "tst_messagestore.moc"
