/*
 * Reads and changes the stored messages while other programs may be changing the same table. Reads
 * that need fresh data go through asOnFile(), changes of an existing record through underLock(),
 * and new records through appending(). The last two repeat their work when a commit fails because
 * the table changed elsewhere. The position of the table is the shared state: current(), message()
 * and write() take their record from it, while choose(), create() and copy() move it.
 */
#include "MessageStore.h"

#include "BoardText.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <algorithm>
#include <cmath>
#include <QThread>

namespace vornella::messages {

namespace {

const QString kMessage = QStringLiteral("MESSAGE");
const QString kTemp = QStringLiteral("TEMP");
// A change that meets another program's commit is made again from the file; a program that
// commits more often than this in a row is not one a coach runs.
constexpr int kAttempts = 50;

// Whether a message other than `except` is named name, trailing blanks ignored.
bool namedElsewhere(const store::Table& t, const QString& name, qint64 except)
{
    // Upper and lower case count as different. Two empty names count as the same, so a message
    // without a name blocks that name for others. Record numbers start at 1, so an `except` of 0
    // leaves no record out.
    const QString wanted = BoardText::withoutTrailingBlanks(name);
    const int field = t.field(QStringLiteral("NAME"));
    for (const qint64 recno : t.visibleRecords())
        if (recno != except && BoardText::withoutTrailingBlanks(t.value(recno, field).toString()) == wanted)
            return true;
    return false;
}

bool changedElsewhere(const store::StoreError& e)
{
    // The one error that the retry loops answer with another attempt; any other goes straight to
    // the caller.
    return e.code() == store::StoreError::ChangedElsewhere;
}

} // namespace

MessageStore::MessageStore(store::Session& session, const core::SysSettings& settings)
    : m_session(session), m_settings(settings)
{}

MessageStore::BoardValues MessageStore::boardValues()
{
    BoardValues values;
    store::Table& syscom = m_session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    // When the configured record is absent or not visible, the first record stands in for it. With
    // no record at all the defaults of BoardValues are returned.
    if (!syscom.go(m_settings.sys_com_rec) || !syscom.isVisible(syscom.recno()))
        syscom.goTop();
    if (syscom.eof())
        return values;
    values.page_delay = syscom.number(QStringLiteral("PAGE_DELAY"));
    const double width = syscom.number(QStringLiteral("NO_FIXD_CH"));
    // A stored 300 is held to 255 and a negative width to 0. A width that is not finite also
    // becomes 0, not the default of 16.
    values.no_fixd_ch = std::isfinite(width) ? int(std::clamp(std::lround(width), 0L, 255L)) : 0;
    return values;
}

store::Table& MessageStore::table()
{
    return m_session.GF(QStringLiteral("0"), kMessage, false, m_settings.sys_directory);
}

void MessageStore::open()
{
    chooseFirst();
}

void MessageStore::close()
{
    m_session.close(kMessage);
}

store::Table& MessageStore::asOnFile()
{
    store::Table& t = table();
    if (!t.hasChanges())
        t.refresh();
    return t;
}

QList<MessageStore::Entry> MessageStore::list()
{
    // Noted before the refresh and set again after it, so that listing the messages does not
    // change which one is current.
    const qint64 keep = table().recno();
    store::Table& t = asOnFile();
    t.go(keep);
    QList<Entry> out;
    const std::vector<qint64> records = t.visibleRecords();
    out.reserve(qsizetype(records.size()));
    const int name = t.field(QStringLiteral("NAME"));
    for (const qint64 recno : records)
        out.append({recno, BoardText::withoutTrailingBlanks(t.value(recno, name).toString())});
    return out;
}

qint64 MessageStore::current() const
{
    // Looks the table up without opening it: while MESSAGE is closed there is no current message.
    // write() relies on the 0 to answer Gone.
    const store::Table* t = m_session.table(kMessage);
    return t != nullptr && t->isVisible(t->recno()) ? t->recno() : 0;
}

bool MessageStore::choose(qint64 recno)
{
    store::Table& t = asOnFile();
    if (!t.isVisible(recno)) {
        // One past the last record, for example 8 in a table of 7, so that current() does not go
        // on reporting the message chosen before.
        t.go(t.recordCount() + 1);
        return false;
    }
    return t.go(recno);
}

bool MessageStore::chooseFirst()
{
    store::Table& t = asOnFile();
    t.goTop();
    return !t.eof();
}

Message MessageStore::message() const
{
    const store::Table* t = m_session.table(kMessage);
    return t != nullptr && t->isVisible(t->recno()) ? Message::read(*t) : Message{};
}

// The change may run several times, so it must work from the table it is given and set afresh
// whatever it passes out. The order within an attempt matters: find the record, lock it, check
// that it still exists, change and commit, unlock. The lock is released on every way out,
// exceptions included.
MessageStore::Outcome MessageStore::underLock(qint64 recno,
                                              const std::function<Outcome(store::Table&)>& change)
{
    for (int attempt = 1;; ++attempt) {
        store::Table& t = table();
        if (!t.go(recno) && !t.hasChanges()) {
            // Appended by another program since this one last read the file.
            t.refresh();
            t.go(recno);
        }
        if (t.eof())
            return Outcome::Gone;
        m_session.RL(); // the record as another program left it
        try {
            // Tested only once the lock is held, because another program may have deleted the
            // record while this one waited.
            if (t.isDeleted()) {
                m_session.unlockRecord();
                return Outcome::Gone;
            }
            Outcome outcome = Outcome::Done;
            // The unit of work ends before the lock is released, so no other program can lock the
            // record between the change and its commit.
            m_session.inOneUnit([&] { outcome = change(t); });
            m_session.unlockRecord();
            return outcome;
        } catch (const store::StoreError& e) {
            m_session.unlockRecord();
            // The 50th failed attempt passes the error on instead of trying again.
            if (!changedElsewhere(e) || attempt == kAttempts)
                throw;
        } catch (...) {
            m_session.unlockRecord();
            throw;
        }
        // Without this the next attempt would start from the same outdated state that made the
        // commit fail.
        t.refresh();
        QThread::msleep(10);
    }
}

// Like underLock(), this may call its function more than once, so results captured by reference
// must be assigned anew on each run. No record lock is taken, since the record does not exist yet.
void MessageStore::appending(const std::function<void(store::Table&)>& append)
{
    for (int attempt = 1;; ++attempt) {
        store::Table& t = table();
        t.refresh(); // the records other programs appended, so that the count agrees at the commit
        try {
            m_session.inOneUnit([&] { append(t); });
            return;
        } catch (const store::StoreError& e) {
            if (!changedElsewhere(e) || attempt == kAttempts)
                throw;
        }
        QThread::msleep(10);
    }
}

MessageStore::Outcome MessageStore::write(const QString& field, const QVariant& value)
{
    return write({{field, value}});
}

MessageStore::Outcome MessageStore::write(const QList<QPair<QString, QVariant>>& values)
{
    const qint64 recno = current();
    if (recno == 0)
        return Outcome::Gone;
    return underLock(recno, [&](store::Table& t) {
        for (const auto& [field, value] : values) {
            const int index = t.field(field);
            // Read inside the lock, so the comparison is with what the file holds now. The stored
            // type picks the comparison: text ignores trailing padding, so "Relay" against "Relay
            // " is no change and is not written; flags compare as booleans and the rest as
            // numbers.
            const QVariant stored = t.value(index);
            bool same = false;
            if (stored.typeId() == QMetaType::QString)
                same = BoardText::withoutTrailingBlanks(stored.toString()) ==
                       BoardText::withoutTrailingBlanks(value.toString());
            else if (stored.typeId() == QMetaType::Bool)
                same = stored.toBool() == value.toBool();
            else
                same = stored.toDouble() == value.toDouble();
            if (!same)
                t.replace(index, value);
        }
        return Outcome::Done;
    });
}

qint64 MessageStore::create()
{
    qint64 recno = 0;
    appending([&](store::Table& t) {
        t.append();
        t.replace(QStringLiteral("NAME"), QString());
        t.replace(QStringLiteral("SCRL_STAT"), Message::scrolling);
        for (int n = 1; n <= Message::lines; ++n)
            t.replace(Message::flagField(n), false);
        // Taken while the table stands on the new record; a repeated attempt overwrites the number
        // from the failed one.
        recno = t.recno();
    });
    return recno;
}

bool MessageStore::nameTaken(const QString& name, qint64 except)
{
    // An early answer without a lock. rename() and copy() check again at the time of the change,
    // as the name may be taken in between.
    return namedElsewhere(asOnFile(), name, except);
}

qint64 MessageStore::copy(qint64 from, const QString& name, Outcome* outcome)
{
    auto tell = [outcome](Outcome o) {
        if (outcome != nullptr)
            *outcome = o;
    };
    store::Table& t = table();
    if (!choose(from)) {
        tell(Outcome::Gone);
        return 0;
    }
    // Nothing is excepted, so copying a message under its own name is refused too.
    if (namedElsewhere(t, name, 0)) {
        t.go(from);
        tell(Outcome::NameTaken);
        return 0;
    }
    // The one record goes into TEMP, written anew, and from there to the end of MESSAGE.
    m_session.close(kTemp);
    // Limits copyTo() to the one record. The filter has to come off on both paths below, or the
    // other messages would stay hidden from later reads.
    t.setFilter([from](const store::Table&, qint64 recno) { return recno == from; });
    try {
        t.copyTo(m_session.tablePath(kTemp));
    } catch (...) {
        t.clearFilter();
        t.go(from);
        throw;
    }
    t.clearFilter();
    // Held in memory so that TEMP can be closed before the append begins, and a repeated append
    // need not read it again.
    QList<QPair<QString, QVariant>> values;
    {
        store::Table& temp = m_session.GF(QStringLiteral("0"), kTemp, true);
        temp.goTop();
        if (!temp.eof())
            for (int i = 0; i < temp.fields().size(); ++i)
                values.append({temp.fields().at(i).name, temp.value(i)});
        m_session.close(kTemp);
    }
    qint64 recno = 0;
    bool taken = false;
    appending([&](store::Table& m) {
        // Checked again on the file as it is now: another program may have taken the name.
        taken = namedElsewhere(m, name, 0);
        if (taken)
            return;
        m.append();
        // Fields are matched by name, not by position; one that MESSAGE does not have is passed
        // over.
        for (const auto& [field, value] : values)
            if (m.fieldIndex(field) >= 0)
                m.replace(field, value);
        // Set after the copied values, which would otherwise put back the scroll state and name of
        // the source.
        m.replace(QStringLiteral("SCRL_STAT"), Message::scrolling);
        m.replace(QStringLiteral("NAME"), name);
        recno = m.recno();
    });
    if (taken) {
        choose(from);
        tell(Outcome::NameTaken);
        return 0;
    }
    tell(Outcome::Done);
    return recno;
}

MessageStore::Outcome MessageStore::rename(qint64 recno, const QString& name)
{
    // The message itself is left out of the name check, so confirming an unchanged name ends in
    // Done without a write.
    return underLock(recno, [&](store::Table& t) {
        // Checked under the lock, on the names as the file holds them now.
        if (namedElsewhere(t, name, recno))
            return Outcome::NameTaken;
        if (BoardText::withoutTrailingBlanks(t.text(QStringLiteral("NAME"))) !=
            BoardText::withoutTrailingBlanks(name))
            t.replace(QStringLiteral("NAME"), name);
        return Outcome::Done;
    });
}

MessageStore::Outcome MessageStore::remove(qint64 recno)
{
    // A message that is already deleted does not get here: underLock() answers Gone first.
    return underLock(recno, [](store::Table& t) {
        t.deleteRecord();
        return Outcome::Done;
    });
}

} // namespace vornella::messages
