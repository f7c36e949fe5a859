#pragma once

#include "core/SysSettings.h"
#include "Message.h"

#include <functional>
#include <QList>
#include <QString>
#include <QVariant>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::messages {

// The MESSAGE table of the folder `sys_directory`, shared with any other program on the
// installation. The current message is the record the table stands on. Every change is one unit of
// work; a change of a stored message is made under its record lock (RL, which waits for another
// program holding it and starts from what that program left), and an append under the table's
// header lock, so that two programs never lose each other's messages.
class MessageStore
{
public:
    struct Entry
    {
        qint64 recno = 0;
        QString name;
    };

    enum class Outcome
    {
        Done,
        NameTaken, // another message already has the name
        Gone       // another program deleted the message meanwhile
    };

    // What the message board reads of the SYSCOM settings record.
    struct BoardValues
    {
        double page_delay = 0;
        int no_fixd_ch = 16; // the width every centring uses
    };

    MessageStore(store::Session& session, const core::SysSettings& settings);

    // The settings record's page delay and fixed-line width.
    BoardValues boardValues();

    // Opens MESSAGE through GF (shared) and goes to the first message.
    void open();
    // Closes MESSAGE.
    void close();

    // Every message, in table order, as the file holds them now.
    QList<Entry> list();

    // The current message's record; 0 when there is none.
    qint64 current() const;
    // Makes the message current, as the file holds it now; false (and no message current) when it
    // is gone.
    bool choose(qint64 recno);
    // Makes the first message current; false when there is none.
    bool chooseFirst();
    // The current message; blank when there is none.
    Message message() const;

    // One field of the current message, written when it differs from the stored value.
    Outcome write(const QString& field, const QVariant& value);
    // Several fields of the current message in one change.
    Outcome write(const QList<QPair<QString, QVariant>>& values);

    // NEW: a blank message appended (name empty, `scrl_stat` 1, no alternate page) and made current.
    qint64 create();
    // COPY: the message `from` copied through the scratch table TEMP of the data folder as a new
    // message at the end, named name, with `scrl_stat` 1; made current. 0 when `from` is gone or
    // the name is taken (outcome says which).
    qint64 copy(qint64 from, const QString& name, Outcome* outcome = nullptr);
    // The naming dialog's Ok: the message's name becomes name, unless another message has it.
    Outcome rename(qint64 recno, const QString& name);
    // DELETE of the message.
    Outcome remove(qint64 recno);

    // Whether a message other than `except` is named name (trailing blanks ignored).
    bool nameTaken(const QString& name, qint64 except = 0);

    store::Table& table();

private:
    // The table as the file holds it now, with what other programs changed; as it stands while a
    // change of this program's own is not yet committed.
    store::Table& asOnFile();
    // Runs change on record recno as one unit of work under its record lock; again from the file
    // when another program changed the table between the lock and the commit.
    Outcome underLock(qint64 recno, const std::function<Outcome(store::Table&)>& change);
    // Runs append as one unit of work on the table as the file holds it now; again when another
    // program appended meanwhile.
    void appending(const std::function<void(store::Table&)>& append);

    store::Session& m_session;
    const core::SysSettings& m_settings;
};

} // namespace vornella::messages
