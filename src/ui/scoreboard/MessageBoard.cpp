/*
 * Edits the stored messages and sends the current one to the scoreboard. The store holds the
 * current record, m_shown holds the values the screen last loaded or wrote, and each text box
 * carries its field name and the text it last showed as properties. A box is written when it loses
 * focus or before an action that needs the record up to date, and only if its text has changed. If
 * the record turns out to be gone, the screen moves to another message. open frees the board,
 * start opens the store and the port, and finish writes the edits before closing both.
 */
#include "ui/scoreboard/MessageBoard.h"

#include "board/Scoreboard.h"
#include "boardsim/BoardPanel.h"
#include "boardsim/VirtualBoardWindow.h"
#include "core/Dialogs.h"
#include "messages/BoardText.h"
#include "messages/MessageFrames.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/scoreboard/BoardInUse.h"
#include "ui/scoreboard/Messbd.h"
#include "ui/scoreboard/Msgshtct.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <algorithm>
#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vornella::ui {

using messages::Message;
using Outcome = messages::MessageStore::Outcome;

namespace {

// The pointer turns null by itself when the window is deleted on closing, so open and current need
// no call from the destructor.
QPointer<MessageBoard>& running()
{
    static QPointer<MessageBoard> window;
    return window;
}

const char* const kField = "field";
// Comparing texts, and not watching for key presses, means that a change typed and then taken back
// is not written.
const char* const kShownText = "shownText";

QFont fixedPitch(const QFont& base)
{
    QFont f = base;
    f.setFamily(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// The two kinds of box have no common way to read their text, so the type is looked up at run
// time; any other widget gives an empty text.
QString boxText(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText();
    return {};
}

} // namespace

MessageBoard::MessageBoard(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                           core::Dialogs& dialogs, QWidget* parent)
    // No close, minimise or maximise box: only CLOSE closes the screen.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_settings(settings),
      m_board(board), m_dialogs(dialogs), m_store(session, settings)
{
    setObjectName(QStringLiteral("message"));
    setWindowTitle(QStringLiteral("Message board"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::MessageBoard));
    build();
}

// This closes the port for a screen destroyed without being closed first. After finish m_open is
// false, so the port is not closed a second time.
MessageBoard::~MessageBoard()
{
    if (m_open && m_board.timer_ok())
        m_board.close_port();
    releaseBoard();
}

void MessageBoard::showBoardInside(boardsim::VirtualBoardWindow* board)
{
    if (m_boardPanel != nullptr)
        return;
    m_boardPanel = boardsim::BoardPanel::inside(board, this);
    if (m_boardPanel)
        m_outer->addWidget(m_boardPanel, 1);
}

void MessageBoard::releaseBoard()
{
    if (m_boardPanel)
        m_boardPanel->release();
}

void MessageBoard::finish()
{
    if (!m_open)
        return;
    // The edits must go first: writeBox and write do nothing once m_open is false, and the store
    // has to be open to take them.
    writeEdits();
    // Cleared before the rest, so that a further call of finish returns at once.
    m_open = false;
    if (m_board.timer_ok())
        m_board.close_port();
    m_store.close();
    releaseBoard();
}

QLineEdit* MessageBoard::textBox(const char* name, int characters)
{
    auto* box = named(new QLineEdit(this), name);
    box->setFont(fixedPitch(box->font()));
    box->setMaxLength(std::max(characters, 1));
    const QFontMetrics metrics(box->font());
    // The width follows the limit within bounds, plus two characters to spare: a limit of 60 gives
    // room for 38 letters, a limit of 4 room for 10. The limit on typing is the unbounded value,
    // though at least 1.
    box->setMinimumWidth(
        metrics.horizontalAdvance(QString(std::clamp(characters, 8, 36) + 2, QLatin1Char('W'))));
    return box;
}

void MessageBoard::build()
{
    m_outer = new QVBoxLayout(this);
    auto* outer = new QHBoxLayout;
    m_outer->addLayout(outer);

    auto* left = new QVBoxLayout;
    left->addWidget(label(this, "lblMessage", QStringLiteral("MESSAGE")));
    m_names = named(new QListWidget(this), "lstMessage");
    m_names->setMinimumWidth(m_names->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('W'))));
    // The item is null when the list loses its current row, for instance when it is emptied, and
    // that is no choice of a message.
    connect(m_names, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr)
            choose(item->data(Qt::UserRole).toLongLong());
    });
    left->addWidget(m_names, 1);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    m_scrollGroup = named(new QGroupBox(QStringLiteral("Scrolling Line"), this), "opgScroll");
    auto* options = new QHBoxLayout(m_scrollGroup);
    m_scrolls = named(new QRadioButton(QStringLiteral("Scroll"), m_scrollGroup), "optScroll");
    m_fixed = named(new QRadioButton(QStringLiteral("Fixed"), m_scrollGroup), "optFixed");
    options->addWidget(m_scrolls);
    options->addWidget(m_fixed);
    options->addStretch();
    // clicked comes from the user alone; setChecked in showMessage does not send it. Showing a
    // message therefore does not write its own values back to the record.
    connect(m_scrolls, &QRadioButton::clicked, this, [this] {
        write({{QStringLiteral("SCRL_STAT"), Message::scrolling}});
        showScrollBoxes();
    });
    connect(m_fixed, &QRadioButton::clicked, this, [this] {
        write({{QStringLiteral("SCRL_STAT"), Message::fixed}});
        showScrollBoxes();
    });
    right->addWidget(m_scrollGroup);

    m_scroll = named(new QPlainTextEdit(this), "edtScroll");
    m_scroll->setFont(fixedPitch(m_scroll->font()));
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The property ties the box to its field in the record. writeBox reads it to know where the
    // text goes, and boxOf searches by it.
    m_scroll->setProperty(kField, QStringLiteral("SCROLL"));
    m_scroll->setFixedHeight(QFontMetrics(m_scroll->font()).lineSpacing() * 4 + 12);
    right->addWidget(m_scroll);
    m_scrollFixed = textBox("txtScFixd", m_settings.no_ch_scroll);
    m_scrollFixed->setProperty(kField, QStringLiteral("SC_FIXD"));
    right->addWidget(m_scrollFixed);

    auto* grid = new QGridLayout;
    const char* headingNames[] = {"lblLane", "lblPage1", "lblAlternate", "lblPage2"};
    const QString headings[] = {QStringLiteral("LANE"), QStringLiteral("PAGE 1"), QStringLiteral("ALTERNATE"),
                                QStringLiteral("PAGE 2")};
    for (int c = 0; c < 4; ++c) {
        m_headings[size_t(c)] = label(this, headingNames[c], headings[c]);
        grid->addWidget(m_headings[size_t(c)], 0, c, c == 2 ? Qt::AlignCenter : Qt::Alignment());
    }
    for (int n = 1; n <= Message::lines; ++n) {
        // Lines count from 1 in the control and field names and from 0 in the array.
        Line& l = m_lines[size_t(n - 1)];
        const QByteArray number = QByteArray::number(n);
        l.label = label(this, ("lblLane" + number).constData(), QString::number(n));
        l.page1 = textBox(("txtL" + number).constData(), m_settings.no_ch_lane);
        l.page1->setProperty(kField, Message::firstPageField(n));
        l.flag = named(new QCheckBox(this), ("chkS" + number).constData());
        l.page2 = textBox(("txtA" + number).constData(), m_settings.no_ch_lane);
        l.page2->setProperty(kField, Message::alternateField(n));
        grid->addWidget(l.label, n, 0, Qt::AlignRight);
        grid->addWidget(l.page1, n, 1);
        grid->addWidget(l.flag, n, 2, Qt::AlignCenter);
        grid->addWidget(l.page2, n, 3);
        // The write can find the record gone and leave no message current. showMessage has then
        // disabled the box, and it has to stay that way.
        connect(l.flag, &QCheckBox::clicked, this, [this, n](bool on) {
            write({{Message::flagField(n), on}});
            if (m_store.current() != 0)
                m_lines[size_t(n - 1)].page2->setEnabled(on);
        });
    }
    right->addLayout(grid);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    m_transmit = button(this, "cmdTransmit", QStringLiteral("TRANSMIT"));
    m_new = button(this, "cmdNew", QStringLiteral("NEW"));
    m_copy = button(this, "cmdCopy", QStringLiteral("COPY"));
    m_delete = button(this, "cmdDelete", QStringLiteral("DELETE"));
    m_close = button(this, "cmdClose", QStringLiteral("CLOSE"));
    for (QPushButton* b : {m_transmit, m_new, m_copy, m_delete, m_close})
        buttons->addWidget(b);
    right->addLayout(buttons);
    m_status = named(new QLabel(this), "lblStatus");
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(
        QStringLiteral("Removes the selection and places it onto the Clipboard")));
    right->addWidget(m_status);
    outer->addLayout(right);

    connect(m_transmit, &QPushButton::clicked, this, [this] { transmit(); });
    connect(m_new, &QPushButton::clicked, this, [this] { newMessage(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { copyMessage(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteMessage(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeScreen(); });

    m_menu = new Msgshtct(this);
    connect(m_menu, &Msgshtct::alignCenterChosen, this, [this](QWidget* box) { alignCenter(box); });
    connect(m_menu, &Msgshtct::centerAllLinesChosen, this, [this] { centerAllLines(); });
    connect(m_menu, &Msgshtct::statusText, m_status, &QLabel::setText);

    // textBoxes reads the members filled above, so this loop can run only after all the boxes
    // exist.
    for (QWidget* box : textBoxes()) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint& at) { openShortcutMenu(box, at); });
        onFocusLeave(box, [this, box](QWidget*) { writeBox(box); });
    }
}

bool MessageBoard::start()
{
    const messages::MessageStore::BoardValues values = m_store.boardValues();
    m_pageDelay = values.page_delay;
    m_centringWidth = values.no_fixd_ch;
    m_store.chooseFirst(); // opens MESSAGE through GF
    // finish would return at once here, since m_open is still false, so the store and the board
    // panel are given back by hand.
    if (!m_board.TIMRINIT()) {
        m_store.close();
        releaseBoard();
        return false;
    }
    // Set only once the port is open: until then choose, writeBox and write do nothing, whatever
    // signals the controls send.
    m_open = true;
    if (m_boardPanel)
        m_boardPanel->showWhenDriven();
    // The page delay goes out for this one value of sys_sbmfg, compared without surrounding
    // spaces, and can be sent only now that the port is open.
    if (m_settings.sys_sbmfg.trimmed() == QLatin1String("ZOR"))
        m_board.SENDSTR(messages::MessageFrames::pageDelay(m_settings, m_pageDelay));
    redisplay();
    return true;
}

void MessageBoard::redisplay()
{
    // The order matters: showMessage reads m_shown and looks for the current record among the rows
    // that fillList has just made.
    m_shown = m_store.message();
    fillList();
    showMessage();
}

void MessageBoard::fillList()
{
    // Rebuilding the list changes its current row, and without the block each such change would
    // call choose and switch the record.
    const QSignalBlocker block(m_names);
    Messbd::listNames(m_names, m_store, m_store.current());
}

void MessageBoard::choose(qint64 recno)
{
    if (!m_open)
        return;
    // Edits are written while the store still stands on the old record; after the switch they
    // would go into the newly chosen one.
    writeEdits();
    // A refusal means that the record behind the row no longer exists, so the list is out of date
    // and is rebuilt.
    if (!m_store.choose(recno)) {
        messageGone();
        return;
    }
    m_shown = m_store.message();
    showMessage();
}

void MessageBoard::messageGone()
{
    m_status->setText(QStringLiteral("Another program deleted the message"));
    // When no message is left, current() stays 0 and redisplay shows the boxes disabled.
    m_store.chooseFirst();
    redisplay();
}

void MessageBoard::setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        // setText leaves the cursor at the end, which would scroll the start of a long text out of
        // view.
        line->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) {
        edit->setPlainText(text);
    }
    // What the box shows now (a box narrower than the stored text shows its start): a change is
    // written only when the coach made one.
    box->setProperty(kShownText, boxText(box));
}

void MessageBoard::showMessage()
{
    // Record number 0 stands for no current message; the boxes and the buttons that need one are
    // then disabled.
    const bool some = m_store.current() != 0;
    const bool scrollLine = m_settings.sys_scroll != 0;
    {
        // Selecting the row by code must not count as the coach's choice: choose would write, load
        // and come back here.
        const QSignalBlocker block(m_names);
        const qint64 current = m_store.current();
        for (int i = 0; i < m_names->count(); ++i)
            if (m_names->item(i)->data(Qt::UserRole).toLongLong() == current)
                m_names->setCurrentRow(i);
    }
    m_scrolls->setChecked(m_shown.scrl_stat == Message::scrolling);
    m_fixed->setChecked(m_shown.scrl_stat != Message::scrolling);
    m_scrollGroup->setEnabled(scrollLine && some);
    setBoxText(m_scroll, m_shown.scroll);
    setBoxText(m_scrollFixed, m_shown.sc_fixd);
    m_scroll->setEnabled(scrollLine && some);
    m_scrollFixed->setEnabled(scrollLine && some);
    bool anyRow = false;
    for (int n = 1; n <= Message::lines; ++n) {
        Line& l = m_lines[size_t(n - 1)];
        const bool row = m_settings.sb_nl > n;
        // With mess_num set, a row keeps its number but its boxes and flag are hidden.
        const bool texts = row && !m_settings.mess_num;
        anyRow = anyRow || row;
        l.label->setVisible(row);
        l.page1->setVisible(texts);
        l.flag->setVisible(texts);
        l.page2->setVisible(texts);
        // Hidden rows are filled too. Otherwise their boxes would keep the last message's text,
        // with nothing to tie them to this record.
        setBoxText(l.page1, m_shown.l[size_t(n - 1)]);
        setBoxText(l.page2, m_shown.a[size_t(n - 1)]);
        l.flag->setChecked(m_shown.s[size_t(n - 1)]);
        l.page1->setEnabled(some);
        l.flag->setEnabled(some);
        // The second page can be typed only while the line's alternate flag is set; its stored
        // text is still shown.
        l.page2->setEnabled(some && m_shown.s[size_t(n - 1)]);
    }
    m_headings[0]->setVisible(anyRow);
    for (int c = 1; c < 4; ++c)
        m_headings[size_t(c)]->setVisible(anyRow && !m_settings.mess_num);
    m_transmit->setEnabled(some);
    m_copy->setEnabled(some);
    m_delete->setEnabled(some);
    // Comes after the radio buttons are set, because they decide which of the two scroll boxes is
    // visible.
    showScrollBoxes();
}

void MessageBoard::showScrollBoxes()
{
    m_scroll->setVisible(m_scrolls->isChecked());
    m_scrollFixed->setVisible(!m_scrolls->isChecked());
}

QString MessageBoard::fieldOf(const QWidget* box) const
{
    return box->property(kField).toString();
}

// Null is a normal result: SCRL_STAT and the flag fields have no text box, and write then has
// nothing to mark.
QWidget* MessageBoard::boxOf(const QString& field) const
{
    for (QWidget* box : textBoxes())
        if (fieldOf(box) == field)
            return box;
    return nullptr;
}

// The result is false only when a write was tried and no message is current afterwards. An
// unchanged box, a closed screen or no message to begin with all give true.
bool MessageBoard::writeBox(QWidget* box)
{
    if (!m_open || m_store.current() == 0)
        return true;
    const QString text = boxText(box);
    if (text == box->property(kShownText).toString())
        return true;
    const QString field = fieldOf(box);
    write({{field, text}});
    return m_store.current() != 0;
}

QList<QWidget*> MessageBoard::textBoxes() const
{
    QList<QWidget*> boxes{m_scroll, m_scrollFixed};
    for (const Line& l : m_lines)
        boxes << l.page1 << l.page2;
    return boxes;
}

bool MessageBoard::writeEdits()
{
    // Stops at the first false, since there is then no record left for the remaining boxes.
    for (QWidget* box : textBoxes())
        if (!writeBox(box))
            return false;
    return true;
}

void MessageBoard::write(const QList<QPair<QString, QVariant>>& values)
{
    // A box left while RL's message waits for the record is written when that write is done.
    if (!m_open || m_writing || m_store.current() == 0)
        return;
    // The store may show a message while it waits, and focus changes can then call write again. A
    // box of another field refused meanwhile still differs from its shown text, so the next
    // writeEdits picks it up.
    m_writing = true;
    Outcome outcome = Outcome::Done;
    try {
        outcome = m_store.write(values);
    } catch (...) {
        // Without this reset an exception would leave the flag set and every later write would be
        // refused.
        m_writing = false;
        throw;
    }
    m_writing = false;
    // The values just typed have no record to go to, so they are dropped and the screen turns to
    // another message.
    if (outcome == Outcome::Gone) {
        messageGone();
        return;
    }
    // The values are read back and not taken from the arguments, so m_shown has them as the store
    // keeps them. Fields outside this write stay as the screen shows them, even if the record now
    // holds something else.
    const Message stored = m_store.message();
    // The fields written are now what the screen shows; the boxes keep what the coach sees.
    for (const auto& [field, value] : values) {
        Q_UNUSED(value)
        if (field == QLatin1String("SCROLL"))
            m_shown.scroll = stored.scroll;
        else if (field == QLatin1String("SC_FIXD"))
            m_shown.sc_fixd = stored.sc_fixd;
        else if (field == QLatin1String("SCRL_STAT"))
            m_shown.scrl_stat = stored.scrl_stat;
        for (int n = 1; n <= Message::lines; ++n) {
            if (field == Message::firstPageField(n))
                m_shown.l[size_t(n - 1)] = stored.l[size_t(n - 1)];
            else if (field == Message::alternateField(n))
                m_shown.a[size_t(n - 1)] = stored.a[size_t(n - 1)];
            else if (field == Message::flagField(n))
                m_shown.s[size_t(n - 1)] = stored.s[size_t(n - 1)];
        }
        // The box now counts as unchanged, so leaving it or closing the screen does not write the
        // same text again.
        if (QWidget* box = boxOf(field))
            box->setProperty(kShownText, boxText(box));
    }
}

void MessageBoard::openShortcutMenu(QWidget* box, const QPoint& at)
{
    // Moving the focus here first makes the box that had it write its own changes.
    box->setFocus(Qt::MouseFocusReason);
    m_menu->prepareFor(box, box == m_scroll);
    m_menu->popup(box->mapToGlobal(at));
}

void MessageBoard::transmit()
{
    // What goes to the board is m_shown, not the boxes, so text still being typed has to be
    // written first to be part of it. The write may also leave no message, hence the test that
    // follows.
    writeEdits();
    if (m_store.current() == 0)
        return;
    const bool delivered = messages::MessageFrames::send(m_board, m_dialogs, m_shown, m_settings);
    m_status->setText(delivered
                          ? QStringLiteral("Message sent to the board")
                          : QStringLiteral("The board did not get the message: its port is not connected"));
}

void MessageBoard::newMessage()
{
    // Must come before choose, while the edits still belong to the message being left.
    writeEdits();
    // The record is made before it has a name, so the naming dialog can work on it by its number.
    const qint64 recno = m_store.create();
    m_store.choose(recno);
    redisplay();
    openNaming(Messbd::Mode::New, recno);
}

void MessageBoard::copyMessage()
{
    writeEdits();
    // Read after the edits are written, because that write can move the screen to another message
    // or leave none.
    const qint64 from = m_store.current();
    if (from == 0)
        return;
    openNaming(Messbd::Mode::Copy, from);
}

void MessageBoard::openNaming(Messbd::Mode mode, qint64 record)
{
    m_naming = new Messbd(mode, record, m_store, m_dialogs, this);
    m_naming->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_naming, &Messbd::messageNamed, this, [this](qint64 named) { showNamed(named); });
    // Left without Ok, the message chosen under "From" stays current.
    if (mode == Messbd::Mode::Copy)
        connect(m_naming, &QDialog::rejected, this, [this] { redisplay(); });
    // open() returns at once and the outcome arrives through the signals, so they have to be
    // connected before this point.
    m_naming->setWindowModality(Qt::WindowModal);
    m_naming->open();
}

void MessageBoard::showNamed(qint64 recno)
{
    m_store.choose(recno);
    redisplay();
    m_names->setFocus();
}

void MessageBoard::deleteMessage()
{
    writeEdits();
    const qint64 recno = m_store.current();
    if (recno == 0)
        return;
    const core::Dialogs::Answer answer =
        m_dialogs.ask({QStringLiteral("ARE YOU SURE WANT TO DELETE THIS MESSAGE?"),
                       QStringLiteral("DELETING ") + m_shown.name, core::Dialogs::Icon::None,
                       core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No});
    if (answer == core::Dialogs::Answer::Yes)
        m_store.remove(recno);
    // Runs whatever the answer was, so after No the screen also goes to the first message.
    m_store.chooseFirst();
    redisplay();
}

void MessageBoard::alignCenter(QWidget* box)
{
    if (box == m_scroll || m_store.current() == 0)
        return;
    const QString centred = messages::BoardText::centred(boxText(box), m_centringWidth);
    // setBoxText records the centred text as already shown. Unless that record is cleared,
    // writeBox would see no change and store nothing.
    setBoxText(box, centred);
    box->setProperty(kShownText, QString()); // written whatever the box showed before
    writeBox(box);
}

void MessageBoard::centerAllLines()
{
    // The centred texts are made from m_shown, so anything typed but not yet written has to get
    // there first.
    if (!writeEdits() || m_store.current() == 0)
        return;
    // All lines go to the store in one write, not one write for each box.
    QList<QPair<QString, QVariant>> values;
    for (int n = 1; n <= Message::lines; ++n) {
        values.append({Message::firstPageField(n),
                       messages::BoardText::centred(m_shown.l[size_t(n - 1)], m_centringWidth)});
        values.append({Message::alternateField(n),
                       messages::BoardText::centred(m_shown.a[size_t(n - 1)], m_centringWidth)});
    }
    // The fixed line is centred only while it is the one in use; a scrolling text is left as it
    // is.
    if (m_fixed->isChecked())
        values.append(
            {QStringLiteral("SC_FIXD"), messages::BoardText::centred(m_shown.sc_fixd, m_centringWidth)});
    write(values);
    m_shown = m_store.message();
    // The boxes show the centred texts with their spaces on the right too.
    for (const auto& [field, value] : values)
        if (QWidget* box = boxOf(field))
            setBoxText(box, value.toString());
}

void MessageBoard::closeScreen()
{
    // close() leads to closeEvent, which calls finish again; that second call finds m_open false
    // and returns.
    finish();
    close();
    if (parentWidget() != nullptr)
        parentWidget()->update();
}

void MessageBoard::closeEvent(QCloseEvent* event)
{
    // A close that does not come from the CLOSE button, such as one made by code, still writes the
    // edits and frees the port here.
    finish();
    event->accept();
}

void MessageBoard::changeEvent(QEvent* event)
{
    // A message shown by the store during a write, or the open naming dialog, also takes the
    // activation. Neither counts as leaving the screen, so nothing is written and the list is not
    // rebuilt under them.
    if (event->type() == QEvent::ActivationChange && m_open && !m_writing &&
        (m_naming == nullptr || !m_naming->isVisible())) {
        if (!isActiveWindow())
            writeEdits(); // another window taken (the main window's menu, the virtual board)
        else
            fillList(); // back: the names as they are now, another program's messages among them
    }
    QWidget::changeEvent(event);
}

MessageBoard* MessageBoard::current()
{
    return running();
}

void MessageBoard::open(ProgramContext& context)
{
    // A closed window can still exist until Qt deletes it. Being hidden it does not count as open,
    // and a new screen is made.
    if (running() && running()->isVisible()) {
        running()->raise();
        running()->activateWindow();
        return;
    }
    // The EZ workout and the board test hold the port while they are open.
    if (refusedWhileInUse(context, QStringLiteral("Message board"), BoardNeeds::Board))
        return;
    // The screen is built in a callback that runs once the board is free. The context is captured
    // by reference, so it must still exist at that time.
    Tod::freeBoard(context.mainWindow, [&context] {
        auto* screen = new MessageBoard(context.session, context.settings, context.scoreboard,
                                        context.dialogs, context.mainWindow);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The panel has to be in place before start, which decides whether to show it once the
        // port is open.
        screen->showBoardInside(context.virtualBoard);
        if (!screen->start()) {
            screen->deleteLater();
            return;
        }
        // Stored only after a successful start, so current() never returns a screen whose board
        // did not open.
        running() = screen;
        Tod::holdBoard(screen);
        context.capsLock.switchOn();
        // The screen itself is not shown yet, so isVisible() would be false for the panel in any
        // case; isVisibleTo tells whether it will appear along with the screen.
        if (screen->boardPanel() != nullptr && screen->boardPanel()->isVisibleTo(screen)) {
            // The board inside: the screen comes back where it was left, else centred.
            showRemembered(screen, context.settings.main_dir, false);
        } else {
            screen->show();
            keepClearOf(screen, context.virtualBoard);
        }
        screen->raise();
        screen->activateWindow();
    });
}

} // namespace vornella::ui
