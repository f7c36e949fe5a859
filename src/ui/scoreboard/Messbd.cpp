/*
 * Collects a name for a stored message and passes it to the message store, whose outcome decides
 * whether the dialog closes. The constructor builds a name box and, for a copy, a source list;
 * picking a row there moves both m_record and the suggested name. Ok and Return in the name box
 * both end in ok(), which renames or copies m_record, and a successful result leaves through
 * messageNamed. The static row filler tags each row with its record number, so rows are matched by
 * record, not by name.
 */
#include "ui/scoreboard/Messbd.h"

#include "core/Dialogs.h"
#include "messages/MessageStore.h"
#include "ui/shell/ScreenWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vornella::ui {

Messbd::Messbd(Mode mode, qint64 record, messages::MessageStore& store, core::Dialogs& dialogs,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_mode(mode), m_record(record), m_store(store), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("messbd"));
    setWindowTitle(M_HEAD());
    auto* grid = new QGridLayout(this);
    int row = 0;
    if (mode == Mode::Copy) {
        grid->addWidget(label(this, "lblFrom", QStringLiteral("From")), row, 0, Qt::AlignTop);
        m_from = named(new QListWidget(this), "lstFrom");
        listNames(m_from, store, record);
        // Connected only after listNames has filled the list: making the first row current would
        // otherwise run this handler while m_name is still null. The item is null when the list
        // loses its current row. m_record moves only if the store accepts the choice, so ok()
        // copies the last message chosen successfully. Picking another row also replaces whatever
        // was typed in the name box.
        connect(m_from, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            if (item == nullptr)
                return;
            const qint64 recno = item->data(Qt::UserRole).toLongLong();
            if (m_store.choose(recno)) {
                m_record = recno;
                m_name->setText(item->text());
            }
        });
        grid->addWidget(m_from, row++, 1);
    }
    grid->addWidget(label(this, "lblName", mode == Mode::New ? QStringLiteral("NAME") : QStringLiteral("TO")),
                    row, 0);
    m_name = named(new QLineEdit(this), "txtName");
    m_name->setMaxLength(30);
    // Half the width of 31 capital W's: room for 30 characters of ordinary text, though not for 30
    // of the widest letters, which scroll.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QString(31, QLatin1Char('W'))) / 2);
    grid->addWidget(m_name, row++, 1);
    m_ok = button(this, "cmdOk", QStringLiteral("Ok"));
    m_cancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, row, 1);
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { ok(); });
    // The copy is named after the message it copies until the coach names it otherwise.
    if (mode == Mode::Copy)
        m_name->setText(store.message().name);
    // Wide enough for the caption in the window manager's bold lettering beside its buttons, so
    // that the title bar shows it whole.
    QFont caption = font();
    caption.setBold(true);
    setMinimumWidth(QFontMetrics(caption).horizontalAdvance(M_HEAD()) + 160);
    if (mode == Mode::New) {
        m_name->setFocus();
    } else {
        // The keyboard starts on the list, so the arrow keys change the source and the name box
        // follows.
        m_from->setFocus();
        m_name->selectAll();
    }
}

void Messbd::listNames(QListWidget* list, messages::MessageStore& store, qint64 chosen)
{
    list->clear();
    for (const messages::MessageStore::Entry& e : store.list()) {
        auto* item = new QListWidgetItem(e.name, list);
        // The record number travels with the row, since the row's position says nothing about the
        // record.
        item->setData(Qt::UserRole, e.recno);
        if (e.recno == chosen)
            list->setCurrentItem(item);
    }
}

QString Messbd::M_HEAD() const
{
    return m_mode == Mode::New ? QStringLiteral("Create a new message") : QStringLiteral("Copy a message");
}

QString Messbd::MESS_NAME() const
{
    return m_name->text();
}

void Messbd::refuse(bool refused)
{
    markRefused(m_name, refused);
    if (refused)
        m_name->setFocus();
}

// NEW renames the record that already exists, so recno stays m_record; COPY gets the new copy's
// number back and its outcome through the pointer. A taken name returns early with the dialog open
// for another try. The other outcomes close it, but a message that is gone is reported and emits
// no signal, so listeners hear only of a name that was stored.
void Messbd::ok()
{
    const QString name = MESS_NAME();
    using Outcome = messages::MessageStore::Outcome;
    Outcome outcome = Outcome::Done;
    qint64 recno = m_record;
    if (m_mode == Mode::New)
        outcome = m_store.rename(m_record, name);
    else
        recno = m_store.copy(m_record, name, &outcome);
    if (outcome == Outcome::NameTaken) {
        m_dialogs.refuse(QStringLiteral("THERE IS ALREADY A MESSAGE NAMED \"%1\"").arg(name.trimmed()),
                         M_HEAD());
        refuse(true);
        return;
    }
    // Clears the mark left by an earlier refused attempt before the dialog closes.
    refuse(false);
    if (outcome == Outcome::Gone)
        m_dialogs.refuse(QStringLiteral("ANOTHER PROGRAM HAS DELETED THE MESSAGE"), M_HEAD());
    else
        emit messageNamed(recno);
    accept();
}

} // namespace vornella::ui
