/*
 * Shows a row of controls for each lane over a lane run engine. Clicks, list picks and typed times
 * become engine calls, and the engine answers through refreshLane(), moveIntervalList() and
 * recolourStatus(), which copy its lane state back into the widgets. The constructor builds the
 * rows once; start() then opens the run, fills the rows and starts the timer, so showBoardInside()
 * has to come before it. The remote is handed the same buttons, lists and hold boxes, while its
 * send-off times reach the engine through setSendOff(). EXIT, the close box and destruction all
 * end in finish(), which does its work once.
 */
#include "ui/scoreboard/Runscbd.h"

#include "core/Dialogs.h"
#include "run/RunTicker.h"
#include "run/SteadyRunClock.h"
#include "ui/scoreboard/BoardInUse.h"
#include "ui/scoreboard/DeckDisplay.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// Data role for the set number of a set list's entry. The default Qt::UserRole is already taken by
// the record number that rowList() hands to the engine.
constexpr int kSetNumberRole = Qt::UserRole + 1;

// The narrowest each column may be, the status box and the clock as their texts need in the
// screen's font; the columns of names share out the rest of the width, the workout and the set
// the most, so that the screen fits from 1024 pixels up. A name wider still shows cut with "…".
QList<LaneColumns::Column> runColumns(const QFont& font)
{
    // An entry reads heading, narrowest width, share of the spare width. WORKOUT and SET weigh 22
    // each against STROKE's 6, and a column with share 0 takes no part. The order must match the
    // widget list in build(), which places its widgets by column number.
    return {{QStringLiteral("LANE"), 56, 0},      {QStringLiteral("STATUS"), statusBoxWidth(font), 0},
            {QStringLiteral("WORKOUT"), 110, 22}, {QStringLiteral("SET"), 110, 22},
            {QStringLiteral("DIST."), 52, 0},     {QStringLiteral("STROKE"), 80, 6},
            {QStringLiteral("ON"), 72, 0},        {QStringLiteral("TIME"), clockBoxWidth(font), 0},
            {QStringLiteral("SET\nREP"), 64, 0},  {QStringLiteral("INTV\nREP"), 64, 0},
            {QStringLiteral("INT."), 56, 0},      {QStringLiteral("HOLD"), 56, 0}};
}

} // namespace

// With no clock passed in, the screen makes a SteadyRunClock of its own. m_ownClock is declared
// before m_run in the class, so the clock exists when m_run is constructed with it and is
// destroyed after it; the two members must keep that order.
Runscbd::Runscbd(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
                 core::Dialogs& dialogs, const run::RunClock* clock, QWidget* parent)
    : QDialog(parent), m_ownClock(clock ? nullptr : std::make_unique<run::SteadyRunClock>()),
      m_run(session, settings, board, dialogs, clock ? *clock : *m_ownClock), m_dialogs(dialogs),
      m_mainDir(settings.main_dir)
{
    setObjectName(QStringLiteral("RUNSCBD"));
    setWindowTitle(QStringLiteral("RUN WORKOUTS ON SCOREBOARD"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::RunScoreboard));
    setModal(true);
    m_run.engine().setView(this);
    build();
}

Runscbd::~Runscbd()
{
    // A screen destroyed without having been closed still ends its run and gives the board back
    // here. After a normal close m_finished is set and the call returns at once.
    finish(false);
}

// Serves both the set list and the interval list: the member function pointer says which engine
// call a pick makes, and the entry's data says for which record. Qt emits activated for a user's
// choice but not for setCurrentIndex(), so filling a list or moving its index from code starts
// nothing in the engine. The lane's row must exist already, as it becomes the list's parent.
QComboBox* Runscbd::rowList(int n, const QString& name, const QString& toolTip, Pick pick)
{
    auto* list = new NameList(m_lanes.at(size_t(n)).row);
    list->setObjectName(name);
    list->setToolTip(toolTip);
    // A wheel turn over a running lane's list, or an arrow key on it, is no choice.
    chooseOnlyFromOpenList(list);
    connect(list, &QComboBox::activated, this, [this, n, list, pick](int index) {
        const qint64 recno = list->itemData(index).toLongLong();
        (engine().*pick)(n, recno);
        recolourStatus(n);
    });
    return list;
}

// Makes the widgets of every lane the engine knows, whether used or not; start() decides later
// which rows show. Lanes count from 1 and index m_lanes directly, so its element 0 stays empty.
void Runscbd::build()
{
    QFont base = font();
    // The size is at least 9 before 4 is added: a base of 8 gives 13, one of 10 gives 14. A font
    // sized in pixels reports -1, which also counts as 9.
    base.setPointSize(std::max(base.pointSize(), 9) + 4);
    setFont(base);

    auto* outer = new QVBoxLayout(this);
    m_outer = outer;
    // The column widths are measured from the font in force, so the enlarged font has to be set
    // before this.
    m_columns = std::make_unique<LaneColumns>(runColumns(font()));
    outer->addLayout(m_columns->headings(this));

    auto* rows = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(2);
    for (int n = 1; n <= run::LaneState::lanes; ++n) {
        Lane& l = m_lanes.at(size_t(n));
        const QString s = QString::number(n);
        l.row = new QFrame(rows);
        l.row->setObjectName(QStringLiteral("rowLANE") + s);
        l.row->setAutoFillBackground(true);
        QHBoxLayout* h = LaneColumns::rowLayout(l.row);

        l.button = new QPushButton(s, l.row);
        l.button->setObjectName(QStringLiteral("btnLANE") + s);
        l.button->setToolTip(QStringLiteral("PRESS TO START OR STOP LANE"));
        // Enter in a box of the screen must never press a lane button.
        l.button->setAutoDefault(false);
        l.button->setFont(laneFont(l.button->font()));
        connect(l.button, &QPushButton::clicked, this, [this, n] {
            engine().laneButton(n);
            recolourStatus(n);
        });

        l.status = laneDisplay(l.row, QStringLiteral("TXTST") + s);
        // The status box offers no click signal of its own, so a mouse press on it is caught in
        // eventFilter().
        l.status->installEventFilter(this);
        // The workout's name and, beside it, the pace the lane runs it at.
        auto* workoutCell = new QWidget(l.row);
        auto* workoutLayout = new QHBoxLayout(workoutCell);
        workoutLayout->setContentsMargins(0, 0, 0, 0);
        workoutLayout->setSpacing(2);
        l.workout = new NameDisplay(workoutCell, QStringLiteral("TXTWK") + s);
        l.pace = laneDisplay(workoutCell, QStringLiteral("TXTPACE") + s);
        l.pace->setToolTip(QStringLiteral("THE LANE'S PACE"));
        // The width is measured from a sample text rather than from the pace shown, so it stays
        // the same for every pace and the workout's name takes the rest of the cell.
        l.pace->setFixedWidth(boxWidthFor(l.pace->font(), {QStringLiteral("-599 FIT")}));
        l.pace->hide();
        workoutLayout->addWidget(l.workout, 1);
        workoutLayout->addWidget(l.pace);

        l.sets = rowList(n, QStringLiteral("CMBSET") + s, QStringLiteral("SELECT A DIFFERENT SET"),
                         &run::LaneRunEngine::pickSet);

        l.dist = laneDisplay(l.row, QStringLiteral("DIST") + s);
        l.stroke = laneDisplay(l.row, QStringLiteral("STROKE") + s);

        l.on = new QLineEdit(l.row);
        l.on->setObjectName(QStringLiteral("TXTON") + s);
        l.on->setToolTip(QStringLiteral("SET NEW TIME"));
        l.on->setAlignment(Qt::AlignCenter);
        l.on->setMaxLength(8);
        onFocusLeave(l.on, [this, n](QWidget*) {
            if (m_enterApplied != n)
                onLeft(n);
        });
        // Enter applies the time once and moves on; that move is no second leave.
        connect(l.on, &QLineEdit::returnPressed, this, [this, n] {
            onLeft(n);
            // The lane number stands here only while focusNextChild() runs, because that call
            // raises the focus leave of this very box. Lanes start at 1, so 0 matches none and
            // later leaves are applied again.
            m_enterApplied = n;
            focusNextChild();
            m_enterApplied = 0;
        });

        l.time = laneDisplay(l.row, QStringLiteral("TIME") + s, true);
        l.setReps = laneDisplay(l.row, QStringLiteral("TXTIS") + s);
        l.setReps->setToolTip(QStringLiteral("REP'S LEFT OF..."));
        l.intReps = laneDisplay(l.row, QStringLiteral("TXTIR") + s);
        l.intReps->setToolTip(QStringLiteral("REP'S LEFT OF..."));

        l.intervals = rowList(n, QStringLiteral("CMBINT") + s, QStringLiteral("SELECT THE INTERVAL"),
                              &run::LaneRunEngine::pickInterval);

        l.hold = new QCheckBox(l.row);
        l.hold->setObjectName(QStringLiteral("CHKHOLD") + s);
        l.hold->setToolTip(QStringLiteral("PUT LANE ON HOLD"));
        // toggled fires for a change made by code as well as for a click. Code that only wants to
        // show the engine's hold state must therefore block the box's signals, as refreshLane()
        // does.
        connect(l.hold, &QCheckBox::toggled, this, [this, n](bool on) {
            engine().setHold(n, on);
            recolourStatus(n);
            refreshLane(n);
        });

        // The twelve widgets stand in the order of runColumns(), the name and its pace counting as
        // one. A widget added or moved here needs the same change there, or it gets another
        // column's width and heading.
        int column = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{l.button, l.status, workoutCell, l.sets, l.dist,
                                                          l.stroke, l.on, l.time, l.setReps, l.intReps,
                                                          l.intervals, centredCell(l.row, l.hold)}) {
            m_columns->add(h, column++, w);
        }
        h->addStretch();
        rowsLayout->addWidget(l.row);
    }
    rowsLayout->addStretch();
    // The lane rows fit the screen without scrolling; the room below them is the board's when the
    // screen shows the board inside (showBoardInside).
    outer->addWidget(rows);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("START ALL"), this);
    m_start->setObjectName(QStringLiteral("cmdstart"));
    m_start->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, [this] {
        engine().startStopAll();
        m_start->setText(engine().startAllCaption());
    });
    m_stopAfterSet = new QCheckBox(QStringLiteral("STOP AFTER SET"), this);
    m_stopAfterSet->setObjectName(QStringLiteral("CHKSTOP"));
    connect(m_stopAfterSet, &QCheckBox::toggled, this,
            [this](bool on) { engine().lane_state.set_stop = on; });
    m_exit = new QPushButton(QStringLiteral("EXIT"), this);
    m_exit->setObjectName(QStringLiteral("cmdexit"));
    m_exit->setAutoDefault(false);
    connect(m_exit, &QPushButton::clicked, this, &Runscbd::exitScreen);
    // The screen passes itself as the LaneControl, so what the remote asks for lands on the
    // controls built above.
    m_remote = new RemotePanel(*this, m_mainDir, m_dialogs, this);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stopAfterSet);
    buttons->addStretch();
    buttons->addWidget(m_remote->button());
    buttons->addWidget(m_remote);
    buttons->addStretch();
    // The return type is spelled out because a lambda without it would return the engine by value
    // instead of by reference.
    buttons->addWidget(DeckDisplay::button(this, [this]() -> run::LaneRunEngine& { return engine(); }));
    buttons->addWidget(m_exit);
    outer->addLayout(buttons);

    // The ticker drives the engine, and its callback passes a counted second on just as
    // timerCall() does. The timer is only fetched and named here; start() sets it going once the
    // run is open.
    auto* ticker = new run::RunTicker(engine(), this);
    ticker->setOnSecond([this] { tellSecondCounted(); });
    m_timer = ticker->timer();
    m_timer->setObjectName(QStringLiteral("TMRCLOCK"));
    m_columns->fitInside(this, m_outer);
}

void Runscbd::resizeEvent(QResizeEvent* event)
{
    m_columns->fitInside(this, m_outer);
    QDialog::resizeEvent(event);
}

void Runscbd::showBoardInside(boardsim::VirtualBoardWindow* board)
{
    m_board.place(board, this, m_outer);
}

// Opens the run first, since everything shown below is read from it. When the port fails, the
// board is released and m_finished is set, so that the destructor's finish() does not close a run
// that never opened. The caller then has to dispose of the screen.
bool Runscbd::start()
{
    const run::ScoreboardRun::Opened opened = m_run.open();
    if (opened == run::ScoreboardRun::Opened::PortFailed) {
        releaseBoard();
        m_finished = true;
        return false;
    }
    const run::LaneState& st = engine().lane_state;
    for (int n = 1; n <= run::LaneState::lanes; ++n) {
        Lane& l = m_lanes.at(size_t(n));
        // With 4 work lines, rows 1 to 4 show. With 0, row 1 still shows so that the screen is not
        // empty, but the line count makes rows false and its controls are disabled.
        l.row->setVisible(n == 1 || n <= st.work_lines);
        const bool rows = n <= st.work_lines && m_run.laneHasRows(n);
        l.workout->setText(engine().laneFile(n).workoutName());
        const QString pace = n <= st.work_lines ? m_run.paceShown(n) : QString();
        l.pace->setText(pace);
        l.pace->setVisible(!pace.isEmpty());
        // The list has to be filled before refreshLane(), which looks the lane's current set up in
        // it.
        fillSetList(n);
        enableLane(n, rows);
        refreshLane(n);
        moveIntervalList(n);
        recolourStatus(n);
    }
    {
        // The box opens unchecked, and the blocker keeps that from reaching set_stop as if the
        // coach had clicked.
        const QSignalBlocker block(m_stopAfterSet);
        m_stopAfterSet->setChecked(false);
    }
    m_start->setText(engine().startAllCaption());
    m_columns->fitClocks(*this, this, m_outer);
    m_board.showIfDriven();
    m_timer->start();
    return true;
}

// Opening takes two steps: a board or lanes in use refuse it, otherwise openNow() is handed to
// Tod::freeBoard() to run once the board is free. The context is captured by reference and so has
// to outlive that wait.
void Runscbd::open(ProgramContext& context)
{
    if (refusedWhileInUse(context, QStringLiteral("RUN WORKOUTS ON SCOREBOARD"), BoardNeeds::BoardAndLanes))
        return;
    Tod::freeBoard(context.mainWindow, [&context] { openNow(context); });
}

// Shows the screen without exec(), so this returns while the run is still on, and closing deletes
// the screen. A screen whose start() failed was never shown or closed, so it has to be deleted
// explicitly.
void Runscbd::openNow(ProgramContext& context)
{
    auto* screen = new Runscbd(context.session, context.settings, context.scoreboard, context.dialogs,
                               nullptr, context.mainWindow);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->showBoardInside(context.virtualBoard);
    if (!screen->start()) {
        screen->deleteLater();
        return;
    }
    screen->setWindowModality(Qt::ApplicationModal);
    screen->showMaximized();
    if (context.deckWithEveryRun)
        DeckDisplay::openFor(screen, screen->engine());
}

void Runscbd::releaseBoard()
{
    m_board.release();
}

void Runscbd::timerCall()
{
    if (engine().UP_CLK())
        tellSecondCounted();
}

// Keeps the line count within what the rows can hold: a negative count becomes 0 and one above
// LaneState::lanes becomes that maximum. A lane number from 1 to this result is thus a valid index
// into m_lanes.
int Runscbd::shownLanes() const
{
    return std::clamp(m_run.engine().lane_state.work_lines, 0, run::LaneState::lanes);
}

bool Runscbd::laneLoaded(int n) const
{
    // The range is tested first, so a lane number from outside that no row stands for does not
    // reach m_run.
    return n >= 1 && n <= shownLanes() && m_run.laneHasRows(n);
}

Runscbd::LaneWidgets Runscbd::laneWidgets(int n) const
{
    const Lane& lane = m_lanes.at(size_t(n));
    return {lane.button, lane.hold, lane.sets, lane.intervals};
}

QPushButton* Runscbd::startAllButton() const
{
    return m_start;
}

// The tests run from left to right, so the engine is asked only about a loaded lane of an open
// run.
bool Runscbd::setSendOff(int n, long long seconds)
{
    // As the ON box left with a new time, without the box's refusal message: the client is told.
    if (!laneLoaded(n) || !m_run.isOpen() || !engine().setSendOff(n, seconds))
        return false;
    // The box takes the time in the engine's own form, even while the coach has the focus in it,
    // which refreshLane() would leave alone.
    m_lanes.at(size_t(n)).on->setText(engine().lane_state.TIME[n]);
    recolourStatus(n);
    m_columns->fitClocks(*this, this, m_outer);
    return true;
}

// Gives each entry two values: its first record, which a pick hands to the engine, and its set
// number, by which refreshLane() finds the entry again.
void Runscbd::fillSetList(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    const QSignalBlocker block(l.sets);
    l.sets->clear();
    for (const run::LaneFile::SetEntry& e : engine().laneFile(n).sets()) {
        l.sets->addItem(e.name, QVariant::fromValue(e.firstRecno));
        l.sets->setItemData(l.sets->count() - 1, QVariant::fromValue(e.setNum), kSetNumberRole);
    }
}

// Disabling does more than grey the row out: a disabled ON box makes onLeft() return, and a
// disabled status box ignores the press watched for in eventFilter(). The plain displays of name,
// pace, distance and stroke are left alone.
void Runscbd::enableLane(int n, bool rows)
{
    Lane& l = m_lanes.at(size_t(n));
    for (QWidget* w : std::initializer_list<QWidget*>{l.status, l.button, l.setReps, l.intReps, l.on, l.hold,
                                                      l.time, l.sets, l.intervals})
        w->setEnabled(rows);
}

// Redraws a lane's row from the engine's state without sending anything back. A lane beyond the
// line count or without rows gets blank texts, so whatever stood there before goes.
void Runscbd::refreshLane(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    const run::LaneState& st = engine().lane_state;
    const bool rows = m_run.laneHasRows(n) && n <= st.work_lines;
    const run::LaneFile& file = engine().laneFile(n);
    // A finished lane no longer stands at a row, so the row last loaded is shown for it instead of
    // nothing. A record number of 0 means that there is no row, and distance and stroke stay
    // blank.
    const qint64 shown = file.atRow() ? file.recno() : engine().loadedRow(n);
    const run::LaneRow row = file.row(shown);
    l.time->setText(rows ? st.LN_TIME[n].text : QString());
    l.setReps->setText(rows ? st.SET_REP[n].text : QString());
    l.intReps->setText(rows ? st.INT_REP[n].text : QString());
    l.dist->setText(rows && row.recno ? QString::number(row.dist) : QString());
    l.stroke->setText(rows && row.recno ? row.stroke : QString());
    // A time being typed must survive the refreshes that come while the lane runs.
    if (!l.on->hasFocus())
        l.on->setText(rows ? st.TIME[n] : QString());
    {
        // Without the blocker this would run the toggled handler, which calls the engine's
        // setHold() and then this method again.
        const QSignalBlocker block(l.hold);
        l.hold->setChecked(st.HOLD[n]);
    }
    // The set list shows the set of the lane's row, by its set number.
    const QSignalBlocker block(l.sets);
    // The number tells sets of the same name apart, where a search by text would stop at the
    // first. The name is tried only when no number matches; if that fails too, the index is -1 and
    // the list shows no choice.
    int index = row.recno ? l.sets->findData(QVariant::fromValue(row.setNum), kSetNumberRole) : -1;
    if (index < 0)
        index = l.sets->findText(st.SET[n]);
    l.sets->setCurrentIndex(index);
}

// Rebuilds the list for the set that holds the lane's row, so it has to run whenever the lane may
// have moved to another set. As in refreshLane(), a finished lane counts as standing at its last
// loaded row.
void Runscbd::moveIntervalList(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    const run::LaneFile& file = engine().laneFile(n);
    const qint64 current = file.atRow() ? file.recno() : engine().loadedRow(n);
    const QSignalBlocker block(l.intervals);
    l.intervals->clear();
    int index = -1;
    for (const run::LaneFile::IntervalEntry& e : file.intervalsOfSet(current)) {
        // The count before the entry is added is the index it will get: for the third entry,
        // count() is 2 and so is its index. With no match the index stays -1 and nothing is
        // selected.
        if (e.recno == current)
            index = l.intervals->count();
        l.intervals->addItem(QString::number(e.intNum), QVariant::fromValue(e.recno));
    }
    l.intervals->setCurrentIndex(index);
}

// Also renews the START ALL caption, since a change in one lane can change what the engine wants
// that button to say.
void Runscbd::recolourStatus(int n)
{
    if (!run::LaneState::valid(n))
        return;
    Lane& l = m_lanes.at(size_t(n));
    const run::LaneState& st = engine().lane_state;
    const bool rows = m_run.laneHasRows(n) && n <= st.work_lines;
    // Every status but RUN and PAUSE (and NEXT) is red, a lane without rows included.
    paintStatus(l.status, l.row, st.LN_STATUS[n], rows, l.button->font().pointSize());
    // m_start is null until build() reaches the button row, and the engine has had this view since
    // before build().
    if (m_start)
        m_start->setText(engine().startAllCaption());
}

// Applies the ON box's text to the lane when the box is left or Enter is pressed. The refusal
// message takes the focus and can raise another leave; m_refusing keeps that one from opening a
// second message.
void Runscbd::onLeft(int n)
{
    Lane& l = m_lanes.at(size_t(n));
    if (!m_run.isOpen() || !l.on->isEnabled() || m_refusing)
        return;
    run::LaneRunEngine& e = engine();
    const run::LaneFile& file = e.laneFile(n);
    // A finished lane left as it was stays finished; a new time brings it back at its last row.
    if (!file.atRow() && l.on->text() == e.lane_state.TIME[n])
        return;
    // The box left as it was keeps the row's own time, whatever form its text has.
    std::optional<long long> seconds;
    if (l.on->text() == e.lane_state.TIME[n] && file.atRow())
        seconds = file.row().time;
    else
        seconds = run::LaneRunEngine::readSendOff(l.on->text());
    // A text that cannot be read and a time the engine turns down end the same way: the coach is
    // told and the box goes back to the engine's time. Both 1:30 and 130 stand for one minute and
    // thirty seconds.
    if (!seconds || !e.setSendOff(n, *seconds)) {
        m_refusing = true;
        m_dialogs.refuse(
            QStringLiteral("PLEASE ENTER THE TIME AS MINUTES AND SECONDS, FOR EXAMPLE 1:30 OR 130"),
            QStringLiteral("SET NEW TIME"));
        m_refusing = false;
        l.on->setText(e.lane_state.TIME[n]);
        return;
    }
    // Showing the engine's form matters for the next leave, which compares the box's text with
    // TIME to see whether anything was changed.
    l.on->setText(e.lane_state.TIME[n]);
    recolourStatus(n);
    m_columns->fitClocks(*this, this, m_outer);
}

// A press on an enabled status box repaints it from the engine's state. The event is passed on, so
// the box still gets its click.
bool Runscbd::eventFilter(QObject* watched, QEvent* event)
{
    for (int n = 1; n <= run::LaneState::lanes; ++n) {
        const Lane& l = m_lanes.at(size_t(n));
        if (watched == l.status && event->type() == QEvent::MouseButtonPress && l.status->isEnabled())
            recolourStatus(n);
    }
    return QDialog::eventFilter(watched, event);
}

// The flag has to be set before close(), because closeEvent() reads it to tell EXIT from the close
// box.
void Runscbd::exitScreen()
{
    m_exitButton = true;
    close();
}

void Runscbd::keyPressEvent(QKeyEvent* event)
{
    // The screen closes only by EXIT or the close box: a stray Escape must not end every lane's run.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler answers Escape with reject(), so the key is taken here and not
        // passed on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's closeEvent() calls this for a dialog that is still visible. By then closeEvent() has
// already run finish(), and the call below returns at once.
void Runscbd::reject()
{
    // The close box ends the screen as EXIT does, without EXIT's second clear.
    finish(m_exitButton);
    QDialog::reject();
}

// Runs once, whichever way the screen ends; m_finished is set first, so a call that comes in
// during the steps below does nothing. The timer stops before the run is closed, so that no tick
// reaches a closed run, and the board is released last.
void Runscbd::finish(bool exitButton)
{
    if (m_finished)
        return;
    m_finished = true;
    // The remote and the deck display stop with the screen: nothing reaches lanes no longer shown.
    tellClosing();
    DeckDisplay::closeFor(this);
    if (m_timer)
        m_timer->stop();
    m_run.close(exitButton);
    releaseBoard();
}

void Runscbd::closeEvent(QCloseEvent* event)
{
    finish(m_exitButton);
    QDialog::closeEvent(event);
}

} // namespace vornella::ui
