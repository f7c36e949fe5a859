#include "ui/scoreboard/Ezwork.h"

#include "core/Dialogs.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "ui/scoreboard/BoardInUse.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/IntervalTyping.h"
#include "ui/scoreboard/LaneRows.h"
#include "ui/scoreboard/RemotePanel.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

const QString caption = QStringLiteral("EZ WORKOUT");

// The narrowest each column may be, the status box and the clock as their texts need in the
// screen's font; the category, set and stroke columns share out the rest of the width, the
// category and the set the most, so that the screen fits from 1024 pixels up. A name wider still
// shows cut with "…".
QList<LaneColumns::Column> ezColumns(const QFont& font)
{
    // The order has to match the list of widgets at the end of buildLane, which are put into these
    // twelve columns by position.
    return {{QStringLiteral("LANE"), 56, 0},       {QStringLiteral("STATUS"), statusBoxWidth(font), 0},
            {QStringLiteral("CATEGORY"), 110, 22}, {QStringLiteral("SET"), 110, 22},
            {QStringLiteral("DIST."), 52, 0},      {QStringLiteral("STROKE"), 80, 6},
            {QStringLiteral("ON"), 72, 0},         {QStringLiteral("TIME"), clockBoxWidth(font), 0},
            {QStringLiteral("HOLD"), 56, 0},       {QStringLiteral("INT."), 56, 0},
            {QStringLiteral("SET\nREP"), 64, 0},   {QStringLiteral("INTV\nREP"), 64, 0}};
}

// The QPointer turns null by itself when the screen is destroyed, so a closed and deleted screen
// is not found here.
QPointer<Ezwork>& openScreen()
{
    static QPointer<Ezwork> screen;
    return screen;
}

QLineEdit* entry(QWidget* parent, const QString& name, const QString& toolTip)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

// With no clock passed in, the screen makes and owns a steady one; m_ez is handed a reference to
// it, so the clock has to be made first.
Ezwork::Ezwork(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
               core::Dialogs& dialogs, const run::RunClock* clock, QWidget* parent)
    : QWidget(parent, screenFlags()), m_ownClock(clock ? nullptr : std::make_unique<run::SteadyRunClock>()),
      m_ez(session, settings, board, dialogs, clock ? *clock : *m_ownClock), m_dialogs(dialogs),
      m_mainDir(settings.main_dir)
{
    // The EZ workout is opened under the run screen's name, through which the lane procedures
    // reach its lane controls.
    setObjectName(QStringLiteral("RUNSCBD"));
    setWindowTitle(caption);
    setProperty(HelpWindow::topicProperty, int(HelpWindow::EzWorkout));
    m_ez.engine().setView(this);
    build();
}

// Covers a screen destroyed without a close event; after a normal close finish returns at once.
Ezwork::~Ezwork()
{
    finish();
}

// The list is a child of the lane's row, so buildLane has to make the row before calling this.
QComboBox* Ezwork::laneList(int n, const QString& name, const QString& toolTip)
{
    auto* list = new NameList(m_lanes.at(size_t(n)).row);
    list->setObjectName(name);
    list->setToolTip(toolTip);
    // A wheel turn over a running lane's list, or an arrow key on it, is no choice.
    chooseOnlyFromOpenList(list);
    return list;
}

void Ezwork::build()
{
    QFont base = font();
    base.setPointSize(std::max(base.pointSize(), 9) + 4);
    setFont(base);

    m_outer = new QVBoxLayout(this);
    m_columns = std::make_unique<LaneColumns>(ezColumns(font()));
    m_outer->addLayout(m_columns->headings(this));

    auto* rows = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(2);
    for (int n = 1; n <= run::LaneState::lanes; ++n) {
        buildLane(n, rows);
        rowsLayout->addWidget(m_lanes.at(size_t(n)).row);
    }
    rowsLayout->addStretch();
    // The room below the rows is the board's when the screen shows the board inside.
    m_outer->addWidget(rows);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("START ALL"), this);
    m_start->setObjectName(QStringLiteral("cmdstart"));
    connect(m_start, &QPushButton::clicked, this, [this] {
        engine().startStopAll();
        for (int n = 1; n <= m_ez.work_lines(); ++n)
            recolourStatus(n);
        m_start->setText(engine().startAllCaption());
    });
    m_clearAll = new QPushButton(QStringLiteral("CLEAR ALL"), this);
    m_clearAll->setObjectName(QStringLiteral("cmdclear"));
    connect(m_clearAll, &QPushButton::clicked, this, &Ezwork::clearAll);
    auto* hint = new QLabel(QStringLiteral("Right Click Lane Number to Clear Lane"), this);
    hint->setObjectName(QStringLiteral("lblCLEARHINT"));
    // On a narrow screen with the remote's panel shown the hint takes two lines.
    hint->setWordWrap(true);
    // The row keeps room for both lines, so that neither is cut when it wraps.
    hint->setMinimumHeight(2 * hint->fontMetrics().lineSpacing());
    m_exit = new QPushButton(QStringLiteral("EXIT"), this);
    m_exit->setObjectName(QStringLiteral("cmdexit"));
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    m_typing = new IntervalTyping([this](int n, const QString& line) { return typeInterval(n, line); }, this);
    m_typing->setFreeLane([this] { return firstFreeLane(); });
    buttons->addWidget(m_start);
    buttons->addWidget(m_clearAll);
    buttons->addWidget(m_typing->button());
    buttons->addSpacing(16);
    // The hint takes the room the buttons leave, on one line where it fits.
    buttons->addWidget(hint, 1);
    m_remote = new RemotePanel(*this, m_mainDir, m_dialogs, this);
    buttons->addWidget(m_remote->button());
    buttons->addWidget(m_remote);
    buttons->addStretch();
    buttons->addWidget(DeckDisplay::button(this, [this]() -> run::LaneRunEngine& { return engine(); }));
    buttons->addWidget(m_exit);
    m_outer->addLayout(buttons);

    auto* ticker = new run::RunTicker(engine(), this);
    ticker->setOnSecond([this] { tellSecondCounted(); });
    m_timer = ticker->timer();
    m_timer->setObjectName(QStringLiteral("TMRCLOCK"));
    m_columns->fitInside(this, m_outer);
}

// Makes one lane's row and ties its controls to lane n, which counts from 1 and is also the index
// into m_lanes. The typed boxes are applied when they are left, not at each key; the lists and the
// hold box act at once.
void Ezwork::buildLane(int n, QWidget* rows)
{
    Lane& l = m_lanes.at(size_t(n));
    const QString s = QString::number(n);
    l.row = new QFrame(rows);
    l.row->setObjectName(QStringLiteral("rowLANE") + s);
    l.row->setAutoFillBackground(true);

    l.button = new QPushButton(s, l.row);
    l.button->setObjectName(QStringLiteral("btnLANE") + s);
    l.button->setToolTip(QStringLiteral("PRESS TO START OR STOP LANE, RIGHT CLICK TO CLEAR"));
    l.button->setFont(laneFont(l.button->font()));
    // A QPushButton gives no clicked signal for the right button, so clearing the lane goes
    // through eventFilter.
    l.button->installEventFilter(this);
    connect(l.button, &QPushButton::clicked, this, [this, n] {
        engine().laneButton(n);
        recolourStatus(n);
    });

    l.status = laneDisplay(l.row, QStringLiteral("TXTST") + s);
    l.status->installEventFilter(this);

    // Lane 5's category list has no tip.
    l.categories =
        laneList(n, QStringLiteral("CMBCAT") + s, n == 5 ? QString() : QStringLiteral("SELECT A CATEGORY"));
    connect(l.categories, &QComboBox::activated, this, [this, n](int index) { chooseCategory(n, index); });
    l.sets = laneList(n, QStringLiteral("CMBSET") + s, QStringLiteral("SELECT A SET"));
    connect(l.sets, &QComboBox::activated, this, [this, n](int index) { chooseSet(n, index); });

    l.dist = entry(l.row, QStringLiteral("DIST") + s, QStringLiteral("ENTER DISTANCE"));
    l.dist->setMaxLength(5);
    onFocusLeave(l.dist, [this, n](QWidget*) { leaveDistance(n); });
    l.stroke = entry(l.row, QStringLiteral("STROKE") + s, QStringLiteral("ENTER STROKE"));
    l.stroke->setMaxLength(15);
    // textEdited comes only from typing, so the setText here does not call this again. setText
    // moves the cursor to the end, so its place is put back: an "a" typed in the middle of a word
    // leaves the cursor right after the "A".
    connect(l.stroke, &QLineEdit::textEdited, l.stroke, [box = l.stroke](const QString& text) {
        if (text != text.toUpper()) {
            const int at = box->cursorPosition();
            box->setText(text.toUpper());
            box->setCursorPosition(at);
        }
    });
    onFocusLeave(l.stroke, [this, n](QWidget*) { leaveStroke(n); });
    l.on = entry(l.row, QStringLiteral("TXTON") + s, QStringLiteral("SET NEW TIME"));
    l.on->setMaxLength(8);
    onFocusLeave(l.on, [this, n](QWidget*) { leaveOnBox(n); });

    l.time = laneDisplay(l.row, QStringLiteral("TIME") + s, true);
    l.hold = new QCheckBox(l.row);
    l.hold->setObjectName(QStringLiteral("CHKHOLD") + s);
    l.hold->setToolTip(QStringLiteral("PUT LANE ON HOLD"));
    // clicked is not emitted by setChecked, so refreshLane can set the box from the lane state
    // without putting the lane on hold again.
    connect(l.hold, &QCheckBox::clicked, this, [this, n](bool on) {
        engine().setHold(n, on);
        recolourStatus(n);
        refreshLane(n);
    });
    l.intervals = laneList(n, QStringLiteral("CMBINT") + s, QStringLiteral("SELECT THE INTERVAL"));
    connect(l.intervals, &QComboBox::activated, this, [this, n](int index) {
        // The item's data is the record number of a row in the lane file; the text shown is only
        // the interval's number.
        m_ez.chooseInterval(n, m_lanes.at(size_t(n)).intervals->itemData(index).toLongLong());
        refreshLane(n);
        recolourStatus(n);
    });
    l.setReps = laneDisplay(l.row, QStringLiteral("TXTIS") + s);
    l.setReps->setToolTip(QStringLiteral("REP'S LEFT OF..."));
    l.intReps = entry(l.row, QStringLiteral("TXTIR") + s, QStringLiteral("ENTER REPS"));
    l.intReps->setMaxLength(9);
    onFocusLeave(l.intReps, [this, n](QWidget*) { leaveRepetitions(n); });
    // Enter in a box of the row moves on, which is leaving it.
    for (QLineEdit* box : {l.dist, l.stroke, l.on, l.intReps})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    QHBoxLayout* h = LaneColumns::rowLayout(l.row);
    int column = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{l.button, l.status, l.categories, l.sets, l.dist,
                                                      l.stroke, l.on, l.time, centredCell(l.row, l.hold),
                                                      l.intervals, l.setReps, l.intReps})
        m_columns->add(h, column++, w);
    h->addStretch();
}

// Loads one typed interval into lane n and returns an empty text, or returns the reason and leaves
// the lane as it was shown. With 6 lanes, lane 7 is answered with "a lane from 1 to 6". The line
// is read before anything is loaded, so a line that cannot be read does not reach the lane.
QString Ezwork::typeInterval(int n, const QString& line)
{
    // Lane 1 shows even on a board that gives no lane count.
    const int lanes = std::max(shownLanes(), 1);
    if (n < 1 || n > lanes)
        return QStringLiteral("a lane from 1 to %1").arg(lanes);
    QString why;
    const std::optional<run::EzWorkout::Interval> interval = run::EzWorkout::readInterval(line, &why);
    if (!interval)
        return why;
    if (!m_ez.loadInterval(n, *interval))
        return QStringLiteral("the interval does not fit the lane; nothing was loaded");
    // The lane holds the typed interval alone: no set of the library is chosen for it any more.
    Lane& l = m_lanes.at(size_t(n));
    forgetSetChoice(l);
    // Set before showLane, which enables the lane's controls by this flag.
    l.loaded = true;
    showLane(n);
    return {};
}

int Ezwork::firstFreeLane() const
{
    // A lane with nothing loaded, else one whose set is done.
    for (int n = 1; n <= shownLanes(); ++n)
        if (!m_lanes.at(size_t(n)).loaded)
            return n;
    for (int n = 1; n <= shownLanes(); ++n)
        if (engine().lane_state.LN_STATUS[n] == run::LaneStatus::DONE)
            return n;
    return 0;
}

void Ezwork::resizeEvent(QResizeEvent* event)
{
    m_columns->fitInside(this, m_outer);
    QWidget::resizeEvent(event);
}

void Ezwork::showBoardInside(boardsim::VirtualBoardWindow* board)
{
    m_board.place(board, this, m_outer);
}

// Opens the workout and fills the screen; false means that the board's port failed and the caller
// has to dispose of the screen. showBoardInside has to come before it, since the board window is
// shown from here.
bool Ezwork::start()
{
    if (m_ez.open() == run::EzWorkout::Opened::PortFailed) {
        releaseBoard();
        // Marks the screen as finished, so that the destructor does not close a workout that never
        // opened.
        m_finished = true;
        return false;
    }
    for (int n = 1; n <= run::LaneState::lanes; ++n) {
        Lane& l = m_lanes.at(size_t(n));
        // Lane 1 stays even when the board reports no lanes: a count of 0 shows row 1 alone, 6
        // shows rows 1 to 6.
        l.row->setVisible(n == 1 || n <= m_ez.work_lines());
        // The category list is built once, from the list read at opening.
        const QSignalBlocker block(l.categories);
        l.categories->clear();
        for (const run::EzWorkout::Entry& e : m_ez.categories())
            l.categories->addItem(e.text, QVariant::fromValue(e.recno));
        // Comes after the filling: the first item added to an empty combo box becomes the current
        // one, and this sets the choice back to none.
        showCleared(n);
    }
    m_typing->setLanes(shownLanes());
    m_start->setText(engine().startAllCaption());
    m_board.showIfDriven();
    m_timer->start();
    m_lanes.at(1).button->setFocus();
    return true;
}

// The visibility test leaves out a screen that is closed but not yet deleted. A minimized window
// still counts as visible, so open brings it back instead of making a second one.
Ezwork* Ezwork::current()
{
    Ezwork* screen = openScreen();
    return screen != nullptr && screen->isVisible() ? screen : nullptr;
}

// Brings an open screen forward, or refuses while another screen holds the board or the lanes, or
// has the clock free the board and goes on in openNow. The callback keeps a reference to the
// context, which therefore has to outlive the wait.
void Ezwork::open(ProgramContext& context)
{
    if (Ezwork* screen = current()) {
        if (screen->isMinimized())
            screen->showMaximized();
        screen->raise();
        screen->activateWindow();
        return;
    }
    if (refusedWhileInUse(context, caption, BoardNeeds::BoardAndLanes))
        return;
    Tod::freeBoard(context.mainWindow, [&context] { openNow(context); });
}

void Ezwork::openNow(ProgramContext& context)
{
    // The second's wait for the clock is over: whatever opened meanwhile still has its say.
    if (current() != nullptr || refusedWhileInUse(context, caption, BoardNeeds::BoardAndLanes))
        return;
    auto* screen = new Ezwork(context.session, context.settings, context.scoreboard, context.dialogs, nullptr,
                              context.mainWindow);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->showBoardInside(context.virtualBoard);
    // The screen is recorded and takes hold of the board only after a successful start, so a
    // failed one leaves no trace in openScreen.
    if (!screen->start()) {
        screen->deleteLater();
        return;
    }
    openScreen() = screen;
    Tod::holdBoard(screen);
    screen->showMaximized();
    screen->raise();
    screen->activateWindow();
    if (context.deckWithEveryRun)
        DeckDisplay::openFor(screen, screen->engine());
}

void Ezwork::chooseCategory(int n, int index)
{
    Lane& l = m_lanes.at(size_t(n));
    const QSignalBlocker block(l.sets);
    l.sets->clear();
    for (const run::EzWorkout::Entry& e : m_ez.chooseCategory(n, l.categories->itemText(index)))
        l.sets->addItem(e.text, QVariant::fromValue(e.recno));
    // The lane runs on with its set, shown where the category holds it.
    l.sets->setCurrentIndex(m_ez.LN_SET(n, 1).isEmpty() ? -1 : l.sets->findText(m_ez.LN_SET(n, 1)));
    l.sets->setEnabled(true);
}

// Loads the picked set by its text and then shows the lane.
void Ezwork::chooseSet(int n, int index)
{
    Lane& l = m_lanes.at(size_t(n));
    if (!m_ez.chooseSet(n, l.sets->itemText(index))) {
        // Deleted in the set editor since the list was built: the lane stays as it was.
        m_dialogs.refuse(
            QStringLiteral("THE SET %1 IS NO LONGER IN THE LIBRARY").arg(l.sets->itemText(index)),
            QStringLiteral("SELECT A SET"));
        const QSignalBlocker block(l.sets);
        // The list already shows the failed pick, so it is put back to the lane's own set; if that
        // set is not in this list findText gives -1 and nothing is shown as chosen.
        l.sets->setCurrentIndex(l.sets->findText(m_ez.LN_SET(n, 1)));
        return;
    }
    l.loaded = true;
    showLane(n);
}

run::LaneRow Ezwork::shownRow(int n) const
{
    // A finished set shows the interval it ended on.
    const run::LaneFile& file = engine().laneFile(n);
    return file.row(file.atRow() ? file.recno() : engine().loadedRow(n));
}

void Ezwork::leaveDistance(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    const run::LaneRow row = shownRow(n);
    const QString shown = row.dist > 0 ? QString::number(row.dist) : QString();
    if (l.dist->text().trimmed() != shown && !m_ez.setDistance(n, l.dist->text()))
        l.dist->setText(shown);
    refreshLane(n);
}

void Ezwork::leaveStroke(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    if (l.stroke->text().trimmed() != shownRow(n).stroke.trimmed())
        m_ez.setStroke(n, l.stroke->text());
    refreshLane(n);
}

void Ezwork::leaveRepetitions(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    // The box left as it shows (left of total) changes nothing.
    if (l.intReps->text() == engine().lane_state.INT_REP[n].text)
        return;
    m_ez.setRepetitions(n, l.intReps->text());
    // Rewritten from the lane state whether the entry was taken or not, so the box shows the
    // lane's own count.
    l.intReps->setText(engine().lane_state.INT_REP[n].text);
}

void Ezwork::leaveOnBox(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    // Every leave asks the count direction and loads the lane, changed or not; a time that cannot
    // be read is refused and loads nothing.
    if (!m_ez.leaveOnBox(n, l.on->text())) {
        l.on->setText(engine().lane_state.TIME[n]);
        return;
    }
    // A time alone is enough to load a lane; no set need have been chosen.
    l.loaded = true;
    showLane(n);
}

void Ezwork::showLane(int n)
{
    enableLane(n);
    m_columns->fitClocks(*this, this, m_outer);
    moveIntervalList(n);
    refreshLane(n);
    recolourStatus(n);
}

// Drops the lane's chosen category and set. The categories themselves stay, since they are filled
// only in start; the sets are emptied and locked until a category is picked again.
void Ezwork::forgetSetChoice(Lane& l)
{
    {
        const QSignalBlocker block(l.categories);
        l.categories->setCurrentIndex(-1);
    }
    const QSignalBlocker block(l.sets);
    l.sets->clear();
    l.sets->setEnabled(false);
}

void Ezwork::showCleared(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    l.loaded = false;
    forgetSetChoice(l);
    // These boxes are emptied here because refreshLane leaves alone a box that has the focus.
    l.dist->clear();
    l.stroke->clear();
    l.intReps->clear();
    showLane(n);
}

// If m_ez does not clear the lane, the row keeps what it shows.
void Ezwork::clearLane(int n)
{
    if (m_ez.clearLane(n))
        showCleared(n);
}

void Ezwork::clearAll()
{
    if (!m_ez.clearAll())
        return;
    for (int n = 1; n <= m_ez.work_lines(); ++n)
        showCleared(n);
    m_start->setText(engine().startAllCaption());
}

// Two levels: a loaded lane gets its button, status, clock and hold box, and one with a chosen set
// also gets its repetitions left and interval list. A typed interval has no set, so it stays at
// the first level. The category list and the entry boxes are not touched, as they are the ways to
// load an empty lane.
void Ezwork::enableLane(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    for (QWidget* w : std::initializer_list<QWidget*>{l.status, l.button, l.time, l.hold})
        w->setEnabled(l.loaded);
    const bool setChosen = l.loaded && !m_ez.LN_SET(n, 1).isEmpty();
    l.setReps->setEnabled(setChosen);
    l.intervals->setEnabled(setChosen);
}

void Ezwork::refreshLane(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    const run::LaneState& st = engine().lane_state;
    const run::LaneRow row = shownRow(n);
    l.time->setText(l.loaded ? st.LN_TIME[n].text : QString());
    l.setReps->setText(l.loaded && !m_ez.LN_SET(n, 1).isEmpty() ? st.SET_REP[n].text : QString());
    // A box the coach is typing in keeps what is typed.
    if (!l.intReps->hasFocus())
        l.intReps->setText(st.INT_REP[n].text);
    if (!l.on->hasFocus())
        l.on->setText(st.TIME[n]);
    if (!l.dist->hasFocus())
        l.dist->setText(row.recno && row.dist > 0 ? QString::number(row.dist) : QString());
    if (!l.stroke->hasFocus())
        l.stroke->setText(row.recno ? row.stroke.trimmed() : QString());
    {
        const QSignalBlocker block(l.hold);
        l.hold->setChecked(st.HOLD[n]);
    }
    const QSignalBlocker block(l.intervals);
    l.intervals->setCurrentIndex(row.recno ? l.intervals->findData(QVariant::fromValue(row.recno)) : -1);
}

// Fills the list with the intervals of the set that the current row belongs to, starting from that
// set's first row, and picks the current one. A lane without a chosen set is left with an empty
// list.
void Ezwork::moveIntervalList(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    const QSignalBlocker block(l.intervals);
    l.intervals->clear();
    if (m_ez.LN_SET(n, 1).isEmpty())
        return;
    const run::LaneFile& file = engine().laneFile(n);
    const qint64 current = file.atRow() ? file.recno() : engine().loadedRow(n);
    for (const run::LaneFile::IntervalEntry& e : file.intervalsOfSet(file.firstRowOfSet(current)))
        l.intervals->addItem(QString::number(e.intNum), QVariant::fromValue(e.recno));
    l.intervals->setCurrentIndex(l.intervals->findData(QVariant::fromValue(current)));
}

void Ezwork::recolourStatus(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    paintStatus(l.status, l.row, engine().lane_state.LN_STATUS[n], l.loaded, l.button->font().pointSize());
    // build makes the rows before START ALL, so the button is checked for. The caption is renewed
    // here because one lane starting or stopping can change what START ALL offers.
    if (m_start)
        m_start->setText(engine().startAllCaption());
}

bool Ezwork::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int n = 1; n <= run::LaneState::lanes; ++n) {
            const Lane& l = m_lanes.at(size_t(n));
            if (watched == l.status && l.status->isEnabled())
                recolourStatus(n);
            if (watched == l.button && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                // A lane with nothing loaded (its button disabled) has nothing to clear.
                if (l.button->isEnabled())
                    clearLane(n);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

int Ezwork::shownLanes() const
{
    // Keeps the board's count within the rows that exist; a negative count becomes 0.
    return std::clamp(m_ez.work_lines(), 0, run::LaneState::lanes);
}

bool Ezwork::laneLoaded(int n) const
{
    // The range is tested before the row is looked up, so any number may be asked for; a hidden
    // lane counts as not loaded.
    return n >= 1 && n <= shownLanes() && m_lanes.at(size_t(n)).loaded;
}

// The number has to be that of an existing row, as it is not checked here. The widgets remain the
// screen's own.
Ezwork::LaneWidgets Ezwork::laneWidgets(int n) const
{
    const Lane& lane = m_lanes.at(size_t(n));
    return {lane.button, lane.hold, lane.sets, lane.intervals};
}

QPushButton* Ezwork::startAllButton() const
{
    return m_start;
}

bool Ezwork::setSendOff(int n, long long seconds)
{
    // As the ON box left with a new time; the count direction is kept, as no one at the laptop is
    // asked from a phone.
    if (!laneLoaded(n) || !m_ez.retimeLane(n, seconds))
        return false;
    showLane(n);
    return true;
}

void Ezwork::releaseBoard()
{
    m_board.release();
}

// Ends the screen once; the flag is set first, so that a call made while closing, or the later one
// from the destructor, does nothing. The deck display watches the engine and the timer drives it,
// so both stop before m_ez is closed, and the board is released last.
void Ezwork::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // The remote and the deck display stop with the screen: nothing reaches lanes no longer shown.
    tellClosing();
    DeckDisplay::closeFor(this);
    if (m_timer)
        m_timer->stop();
    m_ez.close();
    releaseBoard();
}

bool Ezwork::lanesRunning() const
{
    const run::LaneState& st = engine().lane_state;
    for (int n = 1; n <= shownLanes(); ++n)
        if (st.ACTIVE[n] &&
            (st.LN_STATUS[n] == run::LaneStatus::RUN || st.LN_STATUS[n] == run::LaneStatus::PAUSE))
            return true;
    return false;
}

void Ezwork::closeEvent(QCloseEvent* event)
{
    // EXIT and the close box alike. Lanes in the middle of their sets end with the screen: the coach
    // says so first. Then the board is cleared and its port released.
    if (!m_finished && lanesRunning() &&
        m_dialogs.ask({QStringLiteral("LANES ARE STILL RUNNING. EXITING ENDS THEM AND CLEARS THE BOARD.\n\n"
                                      "DO YOU WANT TO EXIT THE EZ WORKOUT?"),
                       caption, core::Dialogs::Icon::Question, core::Dialogs::Buttons::YesNo,
                       core::Dialogs::Answer::No}) != core::Dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    finish();
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
