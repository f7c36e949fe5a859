#pragma once

#include "messages/Message.h"
#include "messages/MessageStore.h"
#include "ui/scoreboard/Messbd.h"

#include <array>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vornella::board {
class Scoreboard;
}
namespace vornella::boardsim {
class BoardPanel;
class VirtualBoardWindow;
} // namespace vornella::boardsim
namespace vornella::core {
class Dialogs;
}

namespace vornella::ui {

struct ProgramContext;

class Msgshtct;

// `message`, the message board (caption "Message board"): the stored messages by name, the scroll
// line's running or fixed text, and each fixed line's first and alternate page, sent to the maker's
// board by TRANSMIT. Not modal; it holds the board port from opening to CLOSE, and only CLOSE closes
// it. What the coach types goes into the current message when the box is left (or the window is),
// each change under the record's lock as one unit of work.
class MessageBoard : public QWidget
{
    Q_OBJECT

public:
    MessageBoard(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                 core::Dialogs& dialogs, QWidget* parent = nullptr);
    ~MessageBoard() override;

    // When the port is the virtual scoreboard, the screen shows the board below its lines (the
    // board's own window stays closed until the panel's button opens it). Before start().
    void showBoardInside(boardsim::VirtualBoardWindow* board);
    boardsim::BoardPanel* boardPanel() const { return m_boardPanel; }

    // Opens MESSAGE, goes to the first message, opens the port and sends the page delay; false when
    // the port did not open (the user was told, and the window is to be closed).
    bool start();

    // Opens the screen over the main window once an open time-of-day clock has given up the board,
    // or brings the open one forward.
    static void open(ProgramContext& context);
    // The open message board, or null.
    static MessageBoard* current();

    // The right-click of a box: the focus goes to it and the shortcut menu opens for it.
    void openShortcutMenu(QWidget* box, const QPoint& at);
    Msgshtct* shortcutMenu() const { return m_menu; }
    // The naming dialog while NEW or COPY has it open.
    Messbd* namingDialog() const { return m_naming; }

    messages::MessageStore& store() { return m_store; }
    // What the screen shows of the current message.
    const messages::Message& shown() const { return m_shown; }

    // CLOSE.
    void closeScreen();

    // The naming dialog's Ok: the list re-read with the new message current, its name shown.
    void showNamed(qint64 recno);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Line
    {
        QLabel* label = nullptr;
        QLineEdit* page1 = nullptr;
        QCheckBox* flag = nullptr;
        QLineEdit* page2 = nullptr;
    };

    void build();
    void releaseBoard();
    void finish();
    QLineEdit* textBox(const char* name, int characters);
    // The boxes the coach types into: the scroll and fixed boxes, then each line's first and
    // alternate page.
    QList<QWidget*> textBoxes() const;
    // The screen shown anew on the current message, the name list re-read.
    void redisplay();
    void fillList();
    void choose(qint64 recno);
    void showMessage();
    void showScrollBoxes();
    // Writes every box whose text the coach changed; false when the message is gone.
    bool writeEdits();
    bool writeBox(QWidget* box);
    void write(const QList<QPair<QString, QVariant>>& values);
    void messageGone();
    QString fieldOf(const QWidget* box) const;
    // The text box of a field; null for the option and the flags.
    QWidget* boxOf(const QString& field) const;
    void setBoxText(QWidget* box, const QString& text);

    void transmit();
    void newMessage();
    void copyMessage();
    // The naming dialog of NEW (record: the message appended) or COPY (record: the message current).
    void openNaming(Messbd::Mode mode, qint64 record);
    void deleteMessage();
    void alignCenter(QWidget* box);
    void centerAllLines();

    core::SysSettings& m_settings;
    board::Scoreboard& m_board;
    core::Dialogs& m_dialogs;
    messages::MessageStore m_store;
    messages::Message m_shown;
    int m_centringWidth = 16;
    double m_pageDelay = 0;
    bool m_open = false;
    bool m_writing = false;

    QListWidget* m_names = nullptr;
    QGroupBox* m_scrollGroup = nullptr;
    QRadioButton* m_scrolls = nullptr;
    QRadioButton* m_fixed = nullptr;
    QPlainTextEdit* m_scroll = nullptr;
    QLineEdit* m_scrollFixed = nullptr;
    std::array<Line, messages::Message::lines> m_lines{};
    std::array<QLabel*, 4> m_headings{};
    QPushButton* m_transmit = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_status = nullptr;
    Msgshtct* m_menu = nullptr;
    QVBoxLayout* m_outer = nullptr;
    boardsim::BoardPanel* m_boardPanel = nullptr;
    QPointer<Messbd> m_naming;
};

} // namespace vornella::ui
