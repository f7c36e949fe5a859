#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vornella::core {
class Dialogs;
}
namespace vornella::messages {
class MessageStore;
}

namespace vornella::ui {

// `messbd`, the naming dialog of the message board (caption M_HEAD): the name box of MESS_NAME and
// "Ok", and for "COPY" the list "From" of the messages to copy. "NEW" names the blank message the
// screen appended (left without Ok it keeps its empty name); "COPY" makes the copy on Ok, its name box
// starting with the name of the message copied. A name another message has is refused: the box turns
// red and keeps the focus. Cancel, Escape and the close box always leave the dialog, the refused name
// stored nowhere.
class Messbd : public QDialog
{
    Q_OBJECT

public:
    enum class Mode
    {
        New,
        Copy
    };

    // record: the message appended for NEW, or the current message for COPY.
    Messbd(Mode mode, qint64 record, messages::MessageStore& store, core::Dialogs& dialogs, QWidget* parent);

    // "NEW" or "COPY".
    QString MODE() const { return m_mode == Mode::New ? QStringLiteral("NEW") : QStringLiteral("COPY"); }
    QString M_HEAD() const;
    QString MESS_NAME() const;

    // Ok.
    void ok();

    // The names of the stored messages in table order, each row carrying its record number (as
    // Qt::UserRole); the row of the record chosen is made current. The screen's name list and the
    // list "From" both show them so.
    static void listNames(QListWidget* list, messages::MessageStore& store, qint64 chosen);

signals:
    // The message named (NEW) or made (COPY) on Ok.
    void messageNamed(qint64 recno);

private:
    void refuse(bool refused);

    Mode m_mode;
    qint64 m_record;
    messages::MessageStore& m_store;
    core::Dialogs& m_dialogs;
    QLineEdit* m_name = nullptr;
    QListWidget* m_from = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vornella::ui
