/*
 * Runs the screen on which workouts are browsed, built, edited, copied, deleted and printed. The
 * current mode decides which controls show and what a handler does, and finishing or cancelling a
 * task leads back to browsing. The tree holds the sets in their unsaved order, and its rows are
 * turned back into WorkoutRow values for totals and saving. m_values is shared with other screens:
 * IWORK names the workout in hand, OWORK the name it had when editing began. start() must follow
 * construction, as it resets those values, opens the library and registers for changes made
 * elsewhere.
 */
#include "ui/library/WorkMain.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "core/TimeFormat.h"
#include "library/DistanceUnit.h"
#include "library/EditingValues.h"
#include "library/StoredText.h"
#include "library/TableFields.h"
#include "library/WorkoutMessages.h"
#include "library/WorkoutProfile.h"
#include "library/WorkoutText.h"
#include "library/WorkoutTotals.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/charts/StrokeChart.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkoutPrintPanel.h"
#include "ui/library/WorkoutSetPanel.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"
#include "ui/shell/TableClaim.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

using library::trimmedRight;
using library::WorkoutMessages;
using library::WorkoutRow;

// The row id is kept with column 0 under this role, out of sight, so it travels with the row when
// the row is dragged.
constexpr int kIdRole = Qt::UserRole;
const QString kAcceptText = QStringLiteral("Click ACCEPT to save this workout");

} // namespace

WorkMain::WorkMain(store::Session& session, library::EditingValues& values, core::Dialogs& dialogs,
                   const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_values(values), m_dialogs(dialogs),
      m_library(session), m_graphics(core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")))
{
    setObjectName(QStringLiteral("work_main"));
    setWindowTitle(QStringLiteral("Workout Information"));
    // As in the set editor: an installation restored from elsewhere may spell the picture in lower case.
    setWindowIcon(QIcon(store::FileNames::resolve(m_graphics, QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::Workouts));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the controls exist after this; no workout is read before start().
    buildControls();
}

WorkMain::~WorkMain() = default;

void WorkMain::buildControls()
{
    m_workoutLabel = label(this, "lblWORKOUT", QStringLiteral("Select Workout"));
    m_workout = named(new QComboBox(this), "cmbWORKOUT");
    m_workout->setMinimumContentsLength(30);
    m_name = named(new QLineEdit(this), "txtWORKOUT");
    m_name->setMaxLength(30);
    m_search = button(this, "btnSEARCH", QStringLiteral("Search"));
    m_newWorkout = button(this, "btnNEWWORK", QStringLiteral("New Workout"));
    m_editWorkout = button(this, "btnEDITWORK", QStringLiteral("Edit Workout"));
    m_copyWorkout = button(this, "btnCOPYWORK", QStringLiteral("Copy Workout"));
    m_deleteWorkout = button(this, "btnDELETEWORK", QStringLiteral("Delete Workout"));
    m_printWorkout = button(this, "btnPRINTWORK", QStringLiteral("Print Workout"));
    m_exit = button(this, "btnEXIT", QStringLiteral("Exit"));
    m_copyToLabel = label(this, "lblCOPYTO", QStringLiteral("Copy To: "));
    m_copyTo = named(new QLineEdit(this), "txtCOPYTO");
    m_copyTo->setMaxLength(30);

    m_listLabel = label(this, "lblSETSINCLUDED", QStringLiteral("SETS INCLUDED IN WORKOUT"));
    m_list = named(new QTreeWidget(this), "lstWORKOUT");
    m_list->setColumnCount(3);
    m_list->setHeaderHidden(true);
    // The hidden columns carry the distance and the seconds of each set as text. rows() reads them
    // back, so they must stay filled although nobody sees them.
    m_list->setColumnHidden(1, true);
    m_list->setColumnHidden(2, true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    // This has no effect until showMode() switches dragging on for editing.
    m_list->setDefaultDropAction(Qt::MoveAction);
    // With this policy a right click emits a signal instead of opening a menu, and
    // showSetDetails() answers it.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_yardsLabel = label(this, "lblTOTYRDS", QStringLiteral("TOTAL YARDS "));
    m_yards = readOnlyBox(this, "txtTOTYRDS");
    m_timeLabel = label(this, "lblTOTTIME", QStringLiteral("TOTAL TIME"));
    m_time = readOnlyBox(this, "txtTOTTIME");
    m_addSet = button(this, "btnADDSET", QStringLiteral("ADD SET"));
    m_deleteSet = button(this, "btnDELETESET", QStringLiteral("DELETE SET"));
    m_ok = button(this, "btnOK", QStringLiteral("ACCEPT"));
    m_cancel = button(this, "btnCANCEL", QStringLiteral("CANCEL"));
    m_acceptLabel = label(this, "LBLACCEPT", kAcceptText);

    m_panel = new WorkoutSetPanel(m_session, m_values, this);
    m_print = new WorkoutPrintPanel(m_values, this);

    m_profile = named(new StrokeChart(this), "chtPROFILE");
    m_profile->setToolTip(QStringLiteral("THE WORKOUT'S PROFILE: ONE BAR PER SET, ITS DISTANCE BY STROKE"));
    m_profile->setCompact(true);
    m_profile->setMinimumHeight(190);
    m_profile->setMaximumHeight(260);

    m_details = named(new QListWidget(this), "lstDISPSET");
    // The flags turn the list into a frameless window of its own although it has a parent. It can
    // therefore extend past this screen and is positioned in global coordinates.
    m_details->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_details->setMouseTracking(true);
    m_details->hide();

    auto* top = new QGridLayout;
    top->addWidget(m_workoutLabel, 0, 0);
    top->addWidget(m_workout, 0, 1);
    // The name box shares its grid cell with the chooser. showMode() shows exactly one of the two,
    // so they never overlap.
    top->addWidget(m_name, 0, 1);
    top->addWidget(m_search, 0, 2);
    top->addWidget(m_copyToLabel, 1, 0);
    top->addWidget(m_copyTo, 1, 1);
    auto* browse = new QHBoxLayout;
    for (QPushButton* b :
         {m_newWorkout, m_editWorkout, m_copyWorkout, m_deleteWorkout, m_printWorkout, m_exit})
        browse->addWidget(b);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_yardsLabel);
    totals->addWidget(m_yards);
    totals->addWidget(m_timeLabel);
    totals->addWidget(m_time);
    auto* editButtons = new QHBoxLayout;
    for (QPushButton* b : {m_addSet, m_deleteSet, m_ok, m_cancel})
        editButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(browse);
    left->addWidget(m_listLabel);
    left->addWidget(m_list, 1);
    left->addWidget(m_profile);
    left->addLayout(totals);
    left->addLayout(editButtons);
    left->addWidget(m_acceptLabel);
    auto* right = new QVBoxLayout;
    right->addWidget(m_panel);
    right->addWidget(m_print);
    right->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 1);

    // activated is emitted for a choice by the user, not for setCurrentIndex(), so the code can
    // move the chooser without coming back through workoutClicked().
    connect(m_workout, &QComboBox::activated, this, &WorkMain::workoutClicked);
    connect(m_newWorkout, &QPushButton::clicked, this, &WorkMain::newWorkoutClicked);
    connect(m_editWorkout, &QPushButton::clicked, this, &WorkMain::editWorkoutClicked);
    connect(m_copyWorkout, &QPushButton::clicked, this, &WorkMain::copyWorkoutClicked);
    connect(m_deleteWorkout, &QPushButton::clicked, this, &WorkMain::deleteWorkoutClicked);
    connect(m_printWorkout, &QPushButton::clicked, this, &WorkMain::printWorkoutClicked);
    connect(m_exit, &QPushButton::clicked, this, &WorkMain::exitClicked);
    connect(m_search, &QPushButton::clicked, this, &WorkMain::searchClicked);
    connect(m_addSet, &QPushButton::clicked, this, &WorkMain::addSetClicked);
    connect(m_deleteSet, &QPushButton::clicked, this, &WorkMain::deleteSetClicked);
    connect(m_ok, &QPushButton::clicked, this, &WorkMain::acceptClicked);
    connect(m_cancel, &QPushButton::clicked, this, &WorkMain::cancelClicked);
    connect(m_panel, &WorkoutSetPanel::selectClicked, this, &WorkMain::selectSet);
    connect(m_panel, &WorkoutSetPanel::searchClicked, this, [this] {
        if (openSetSearch)
            openSetSearch();
    });
    connect(m_panel, &WorkoutSetPanel::addSetClicked, this, &WorkMain::panelAddSetClicked);
    connect(m_panel, &WorkoutSetPanel::editSetClicked, this, &WorkMain::panelEditSetClicked);
    connect(m_print, &WorkoutPrintPanel::printClicked, this, &WorkMain::printClicked);
    connect(m_print, &WorkoutPrintPanel::doneClicked, this, &WorkMain::printDoneClicked);
    connect(m_list, &QWidget::customContextMenuRequested, this, &WorkMain::showSetDetails);
    // Whatever changes the list (a workout shown, a set added, deleted or dragged) changes the
    // profile once the change is done.
    auto* profileTimer = new QTimer(this);
    // An interval of 0 fires when control returns to the event loop, and starting a running timer
    // restarts it. Loading a workout of 8 sets sends at least 8 signals but draws the profile
    // once.
    profileTimer->setSingleShot(true);
    profileTimer->setInterval(0);
    connect(profileTimer, &QTimer::timeout, this, &WorkMain::showProfile);
    QAbstractItemModel* rows = m_list->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, signal, profileTimer, qOverload<>(&QTimer::start));
    connect(rows, &QAbstractItemModel::rowsMoved, profileTimer, qOverload<>(&QTimer::start));
    connect(rows, &QAbstractItemModel::modelReset, profileTimer, qOverload<>(&QTimer::start));
    connect(rows, &QAbstractItemModel::dataChanged, profileTimer, qOverload<>(&QTimer::start));
    // Ctrl+C where no box takes it: the workout on screen as text, for a message or a document.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &WorkMain::copyAsText);

    // The details list is watched together with its viewport because mouse presses on a scrolling
    // list arrive at the viewport.
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_copyTo),
                       static_cast<QWidget*>(m_details), m_details->viewport()})
        w->installEventFilter(this);
    chooseOnlyFromOpenList(m_workout);
}

// Opening

void WorkMain::start()
{
    // Other screens write to these values too, so each opening puts them back to a fixed start: no
    // workout chosen, zero totals, one copy, preview on.
    m_values.WRK_YRDS = QStringLiteral("0");
    m_values.DISP_WORKTIME = QStringLiteral("0:00");
    m_values.IWORKLEN = 0;
    m_values.BETWN = 1;
    m_values.NUM_COPIES = 1;
    m_values.W_ROW = 1;
    m_values.MOR_NT = QStringLiteral("AM");
    m_values.P_PREVIEW = true;
    m_values.ADD_WORK = m_values.EDIT_WORK = false;
    m_values.ICAT.clear();
    m_values.ISET.clear();
    m_values.IWORK.clear();
    m_values.EWORK.clear();
    m_values.DISP_START.clear();
    m_values.SAY_STATUS.clear();
    m_print->load();
    setWindowState(windowState() | Qt::WindowMaximized);

    m_library.open();
    const QString unit = library::distanceUnit(m_session);
    m_yardsLabel->setText(QStringLiteral("TOTAL ") + unit + QLatin1Char(' '));
    m_panel->showUnit(unit);
    // The workout on screen and its sets follow what the other screens do to the library.
    m_claim = new TableClaim(this, m_session,
                             {QStringLiteral("SET"), QStringLiteral("WORKOUT"), QStringLiteral("SYSCOM")},
                             [this] { followLibrary(); });
    // bldwork() has to come before showMode(): it puts the first workout into IWORK, and
    // showMode() reads IWORK to decide whether Edit, Copy, Delete and Print can be used.
    bldwork();
    showMode(Mode::Browse);
    // With an empty library there is nothing to browse, so after the message the screen goes
    // straight to naming a new workout.
    if (m_workout->count() == 0) {
        m_dialogs.ask(WorkoutMessages::noWorkouts());
        newWorkoutClicked();
    } else {
        m_workout->setFocus();
    }
}

// What is shown and enabled in each mode

void WorkMain::showMode(Mode mode)
{
    // What shows is worked out from the new mode, not from the previous one, so a handler need not
    // undo what the last mode set up. The accept hint is the exception: it is hidden here but
    // brought back by selectSet().
    m_mode = mode;
    const bool browse = mode == Mode::Browse;
    const bool buildingName = mode == Mode::BuildingName;
    const bool buildingSets = mode == Mode::BuildingSets;
    const bool editing = mode == Mode::Editing;
    const bool copying = mode == Mode::Copying;
    const bool printing = mode == Mode::Printing;
    const bool typingName = buildingName || editing;

    m_workoutLabel->setText(copying ? QStringLiteral("Copy From:") : QStringLiteral("Select Workout"));
    m_workout->setVisible(!typingName);
    // Choosing another workout while one is built or edited would leave its list behind unsaved.
    m_workout->setEnabled(browse || printing);
    m_name->setVisible(typingName);
    m_copyToLabel->setVisible(copying);
    m_copyTo->setVisible(copying);

    for (QPushButton* b : {m_newWorkout, m_editWorkout, m_copyWorkout, m_deleteWorkout, m_printWorkout})
        b->setVisible(!copying);
    m_exit->setVisible(!copying);
    m_search->setVisible(!copying);
    setBrowseButtonsEnabled(browse);
    // New Workout is handled apart from the other buttons because it needs no chosen workout.
    m_newWorkout->setEnabled(browse);
    // While a name is typed this button serves as a cancel button; searchClicked() branches on the
    // same mode, so the caption and the action must change together.
    m_search->setText(buildingName ? QStringLiteral("CANCEL") : QStringLiteral("Search"));
    m_search->setEnabled(browse || buildingName || printing);

    m_listLabel->setVisible(!copying);
    m_list->setVisible(!copying);
    for (QWidget* w : {static_cast<QWidget*>(m_yardsLabel), static_cast<QWidget*>(m_yards),
                       static_cast<QWidget*>(m_timeLabel), static_cast<QWidget*>(m_time)})
        w->setVisible(!copying);
    // Rows can be reordered only while editing. In the other modes the list keeps the order in
    // which its rows were read or added.
    m_list->setDragDropMode(editing ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    m_list->setDragEnabled(editing);

    m_addSet->setVisible(editing);
    m_deleteSet->setVisible(editing);
    m_ok->setVisible(buildingName || buildingSets || editing);
    m_cancel->setVisible(buildingName || buildingSets || editing);
    if (browse || buildingName)
        m_acceptLabel->hide();
    // While editing the panel starts hidden, and ADD SET brings it up.
    m_panel->setVisible(buildingSets);
    m_print->setVisible(printing);
    // Leaving the modes in which a name is typed clears a refusal. Otherwise closeEvent() would
    // keep the window open for a box that is no longer on screen.
    if (!typingName)
        setNameRefused(false);
}

void WorkMain::setBrowseButtonsEnabled(bool enabled)
{
    // These four buttons act on IWORK, so an empty IWORK keeps them disabled even when the caller
    // passes true.
    const bool chosen = enabled && !m_values.IWORK.isEmpty();
    for (QPushButton* b : {m_editWorkout, m_copyWorkout, m_deleteWorkout, m_printWorkout})
        b->setEnabled(chosen);
}

void WorkMain::markRefused(QLineEdit* box, bool refused)
{
    box->setStyleSheet(refused ? QStringLiteral("background-color: red;")
                               : QStringLiteral("background-color: white;"));
    box->setProperty("refused", refused);
}

void WorkMain::setNameRefused(bool refused)
{
    // The mark goes on the name box only when it is visible. A refused copy name belongs to the
    // other box, which copyToConfirmed() marks itself, while clearing resets both.
    markRefused(m_name, refused && m_name->isVisible());
    if (!refused)
        markRefused(m_copyTo, false);
    // The boxes are repainted on each call, but the close box is touched only when the state
    // really changes.
    if (m_nameRefused == refused)
        return;
    m_nameRefused = refused;
    showCloseBox(this, !refused);
}

// The workout list and the set list

void WorkMain::rebuildChooser(const QString& choose)
{
    // While m_filling is set, workoutClicked() ignores the chooser, so a half-filled list cannot
    // change IWORK.
    m_filling = true;
    m_workout->clear();
    m_workout->addItems(m_library.names());
    // Shared values may carry padding, so trailing blanks are cut before the exact match: "SPRINTS
    // " finds "SPRINTS".
    const int at = m_workout->findText(trimmedRight(choose));
    // A name that is not listed falls back to the first entry. In an empty list there is no
    // current entry, so IWORK becomes empty, which the other methods take as no workout chosen.
    // Callers must therefore expect IWORK to change here.
    m_workout->setCurrentIndex(at >= 0 ? at : 0);
    m_values.IWORK = m_workout->currentText();
    m_filling = false;
}

void WorkMain::bldwork()
{
    // The empty name asks for no particular workout, so the first one in the list is taken.
    rebuildChooser(QString());
    chooseWorkout();
}

void WorkMain::workoutClicked(int index)
{
    if (m_filling || index < 0)
        return;
    m_values.IWORK = m_workout->itemText(index);
    chooseWorkout();
}

void WorkMain::chooseWorkout()
{
    // The drawing is kept apart from the focus change below because followLibrary() redraws the
    // workout without moving the focus.
    showChosenWorkout();
    m_exit->setFocus();
}

void WorkMain::showChosenWorkout()
{
    // IWORK leads and the chooser follows, since IWORK may have been set without the chooser being
    // touched.
    const int at = m_workout->findText(trimmedRight(m_values.IWORK));
    if (at >= 0 && at != m_workout->currentIndex()) {
        m_filling = true;
        m_workout->setCurrentIndex(at);
        m_filling = false;
    }
    clearList();
    if (m_values.IWORK.isEmpty()) {
        // Zero stands for no record to go back to, and reselect() tests for it.
        m_values.SELE_REC = 0;
        showTotals(QStringLiteral("0"), QStringLiteral("0:00"));
    } else {
        const auto workout = m_library.read(m_values.IWORK);
        for (const WorkoutRow& row : workout.rows)
            putRow(row);
        // The totals come with the workout as stored. Only lists with unsaved changes are added up
        // again, by lencalc().
        m_values.IWORKLEN = workout.seconds;
        m_values.SELE_REC = workout.firstRecord;
        showTotals(WorkoutRow::numberCell(workout.distance), core::HCONVERT(workout.seconds));
    }
    // While printing, another workout may still be chosen, but the buttons that would start a
    // different task stay disabled.
    if (m_mode == Mode::Browse || m_mode == Mode::Printing) {
        setBrowseButtonsEnabled(m_mode == Mode::Browse);
        m_newWorkout->setEnabled(m_mode == Mode::Browse);
    }
}

void WorkMain::showTotals(const QString& yards, const QString& time)
{
    m_values.WRK_YRDS = yards;
    m_values.DISP_WORKTIME = time;
    // The boxes show right-aligned numbers; the padded texts stay in the shared values.
    m_yards->setText(yards.trimmed());
    m_time->setText(time.trimmed());
}

void WorkMain::clearList()
{
    m_list->clear();
}

void WorkMain::putRow(const WorkoutRow& row)
{
    // Passing the tree as the parent appends the row at the end and gives the tree ownership of
    // it.
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, row.set);
    item->setText(1, row.distanceCell());
    item->setText(2, row.secondsCell());
    item->setData(0, kIdRole, row.id);
    // Rows move by dragging only, never onto each other.
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
}

QList<WorkoutRow> WorkMain::rows() const
{
    // Rows are read in screen order and keep their ids. If the third of three rows is dragged to
    // the top, the ids come out as 3, 1, 2, and that order is what gets saved.
    QList<WorkoutRow> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        // The cells hold padded text, so they are trimmed before conversion; a cell that is not a
        // number counts as 0.
        out << WorkoutRow{item->data(0, kIdRole).toInt(), item->text(0), item->text(1).trimmed().toLongLong(),
                          item->text(2).trimmed().toLongLong()};
    }
    return out;
}

int WorkMain::lastRowId() const
{
    // The highest id is taken rather than the number of rows, because deleting leaves gaps. With
    // ids 1, 2 and 4 the result is 4 and the next row gets 5, whereas counting would hand out 4
    // again. An empty list gives 0, so ids start at 1.
    int last = 0;
    for (const WorkoutRow& row : rows())
        last = std::max(last, row.id);
    return last;
}

void WorkMain::lencalc()
{
    // Totals are added up from the rows on screen, so this has to run after each change to the
    // list for the boxes and IWORKLEN to agree with it.
    const auto totals = library::WorkoutTotals::lencalc(rows());
    showTotals(totals.yardsText(), totals.timeText());
    m_values.IWORKLEN = totals.seconds;
}

void WorkMain::refresh()
{
    followLibrary();
    // While a workout is being named, built or edited the focus stays where it is, so typing is
    // not interrupted.
    if (m_mode != Mode::BuildingSets && m_mode != Mode::Editing && m_mode != Mode::BuildingName)
        m_exit->setFocus();
}

void WorkMain::followLibrary()
{
    if (m_mode == Mode::BuildingSets || m_mode == Mode::Editing) {
        // The list keeps the coach's unsaved order; only the set totals follow the library.
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(i);
            long long distance = 0;
            long long seconds = 0;
            // A set whose totals cannot be read keeps its last figures and its place in the list;
            // saving is where a set that has gone is reported.
            if (m_library.setTotals(item->text(0), distance, seconds)) {
                item->setText(1, WorkoutRow::numberCell(distance));
                item->setText(2, WorkoutRow::numberCell(seconds));
            }
        }
        // The totals come after the loop because they are added up from the cells just rewritten.
        lencalc();
        if (m_panel->isVisible())
            m_panel->follow();
        m_library.filterTo(m_values.IWORK);
        return;
    }
    // Nothing of the library is on screen while a name is typed. Rebuilding the chooser now would
    // also fill IWORK, which newWorkoutClicked() emptied, with the first workout.
    if (m_mode == Mode::BuildingName)
        return;
    // The workout shown, as stored now; another in its place when it is gone.
    rebuildChooser(m_values.IWORK);
    // The set list is hidden while copying, so only the chooser is brought up to date.
    if (m_mode != Mode::Copying)
        showChosenWorkout();
}

// The set-choosing panel

void WorkMain::bldcat()
{
    m_panel->bldcat();
}

void WorkMain::bldset()
{
    m_panel->bldset();
}

void WorkMain::selectSet()
{
    // The set shown on the panel goes in, whatever another screen left in the shared values.
    const auto stored = m_panel->chosenSet();
    if (!stored.exists())
        return;
    // While editing the id follows from the list, as rows may have been deleted: ids 1, 2 and 4
    // give 5. While building a counter is enough, because DELETE SET is not offered then; W_ROW
    // starts at 1 and moves on with each set.
    const int id = m_mode == Mode::Editing ? lastRowId() + 1 : m_values.W_ROW;
    putRow(WorkoutRow{id, stored.name, stored.setDistance, stored.setLength});
    m_values.W_ROW = id + 1;
    lencalc();
    m_acceptLabel->setText(kAcceptText);
    m_acceptLabel->show();
    // Editing adds one set per opening of the panel, while building keeps the panel open for the
    // next set.
    if (m_mode == Mode::Editing)
        m_panel->hide();
    m_panel->focusCategory();
}

bool WorkMain::takeSearchedSet(const QString& category, const QString& name)
{
    // While editing the set goes in with the panel closed too, as after the panel's own Select.
    if (m_mode != Mode::BuildingSets && m_mode != Mode::Editing)
        return false;
    // The order matters: the category is set, the set list is rebuilt, and only then is the name
    // looked up in it. selectSet() can then take the set from the panel just as after a click
    // there.
    m_values.ICAT = category;
    bldset();
    if (!m_panel->chooseSet(name))
        return false;
    selectSet();
    return true;
}

bool WorkMain::showSearchedWorkout(const QString& name)
{
    // In the other modes, showing another workout would replace a list or a name still being
    // worked on. False tells the caller that nothing has changed.
    if (m_mode != Mode::Browse && m_mode != Mode::Printing)
        return false;
    m_values.IWORK = name;
    m_values.EWORK = name;
    rebuildChooser(name);
    chooseWorkout();
    return true;
}

void WorkMain::attachSetEditor(SetMain* setEditor)
{
    if (!setEditor)
        return;
    // This window deletes itself on closing, and the set editor may live longer. The guarded
    // pointer turns null at that moment, so a late callback does nothing instead of reaching a
    // destroyed window.
    const QPointer<WorkMain> self(this);
    setEditor->workoutEditorOpen = [self] {
        // m_exited covers the time between closing and destruction, when the pointer is still
        // valid but the screen has already been left.
        return !self.isNull() && !self->m_exited;
    };
    setEditor->workoutEditorAdded = [self] {
        if (self) {
            self->bldcat();
            self->refresh();
        }
    };
    setEditor->setRenamed = [self](const QString& oldName, const QString& newName) {
        if (self)
            self->followRename(oldName, newName);
    };
    setEditor->workoutEditorExit = [self] {
        if (self) {
            self->bldset();
            self->refresh();
        }
    };
}

void WorkMain::panelAddSetClicked()
{
    // SADD is raised before the editor is opened and taken back when none opens, so it does not
    // stay set without an editor to act on it.
    m_values.SADD = true;
    SetMain* editor = openSetEditor ? openSetEditor() : nullptr;
    if (!editor) {
        m_values.SADD = false;
        return;
    }
    // The callbacks are attached before the editor starts work, so nothing it reports is lost.
    attachSetEditor(editor);
    editor->addSet();
}

void WorkMain::panelEditSetClicked()
{
    // The panel's choice is read before the editor opens and written to the shared values
    // afterwards. Whatever opening does to ICAT and ISET, the editor starts on the set shown here.
    const QString category = m_panel->category();
    const QString set = m_panel->setName();
    SetMain* editor = openSetEditor ? openSetEditor() : nullptr;
    if (!editor)
        return;
    attachSetEditor(editor);
    m_values.ICAT = category;
    m_values.ISET = set;
    editor->editSet();
}

void WorkMain::followRename(const QString& oldName, const QString& newName)
{
    // The set editor has carried a new set name into the stored workouts; the list being built or
    // edited, not yet stored, follows it here.
    if (m_mode != Mode::BuildingSets && m_mode != Mode::Editing)
        return;
    // The loop runs through the whole list, since a workout may contain the same set more than
    // once.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == oldName)
            m_list->topLevelItem(i)->setText(0, newName);
}

// New workout

void WorkMain::newWorkoutClicked()
{
    // ADD_WORK stays set until the workout is saved or abandoned, and while it is set, leaving
    // with sets in the list asks first. Nothing is stored at this point; the library gets an entry
    // only once nameCheck() has accepted a name.
    m_values.ADD_WORK = true;
    m_values.W_ROW = 1;
    m_values.IWORK.clear();
    m_values.IWORKLEN = 0;
    showTotals(QStringLiteral("0"), QStringLiteral("0:00"));
    clearList();
    m_name->clear();
    showMode(Mode::BuildingName);
    m_name->setFocus();
}

bool WorkMain::nameCheck()
{
    // The dialogs and focus changes below can make the name box lose the focus, which would start
    // a second check from eventFilter(). The flag stops that nesting, and every way out below
    // clears it again.
    if (m_checking)
        return false;
    m_checking = true;
    const bool editing = m_mode == Mode::Editing;
    // While editing, the original name is passed along so that keeping it can be told apart from
    // taking the name of another workout.
    const auto check = m_library.checkName(m_name->text(), editing ? m_values.OWORK : QString());
    if (check.result != library::WorkoutLibrary::NameCheck::Accepted) {
        if (check.result == library::WorkoutLibrary::NameCheck::Blank) {
            m_dialogs.ask(WorkoutMessages::blankWorkoutName());
        } else if (check.result == library::WorkoutLibrary::NameCheck::Refused) {
            m_dialogs.ask(library::StoredText::message(check.refusal));
            m_values.EWORK.clear();
        } else {
            m_dialogs.ask(WorkoutMessages::workoutNameUsed());
            m_values.EWORK.clear();
        }
        setNameRefused(true);
        m_name->setFocus();
        m_checking = false;
        return false;
    }
    setNameRefused(false);
    // From here on the name counts in the form the check returned, not as typed in the box.
    m_values.EWORK = check.name;
    m_values.IWORK = check.name;
    if (!editing) {
        // The placeholder holds the name in the library while sets are chosen, and NEW_REC leads
        // saveNew() back to it. It must exist before the chooser is rebuilt, or the name would not
        // be found there and IWORK would fall back to the first workout.
        m_values.NEW_REC = m_library.addPlaceholder(check.name);
        rebuildChooser(check.name);
        m_library.filterTo(check.name);
        bldcat();
        showMode(Mode::BuildingSets);
        m_panel->focusCategory();
    }
    m_checking = false;
    return true;
}

void WorkMain::searchClicked()
{
    if (m_mode == Mode::BuildingName) {
        // Abandons the new workout before its name was accepted.
        m_values.ADD_WORK = false;
        setNameRefused(false);
        // Browse has to be set first. IWORK is still empty here, so the buttons stay disabled
        // until bldwork() chooses a workout, and showChosenWorkout() enables them only in that
        // mode.
        showMode(Mode::Browse);
        bldwork();
        return;
    }
    if (openWorkoutSearch)
        openWorkoutSearch();
}

// Editing a workout

void WorkMain::editWorkoutClicked()
{
    if (m_values.IWORK.isEmpty())
        return;
    // OWORK keeps the stored name while IWORK may take a new one. Saving needs both, and
    // cancelling goes back to OWORK.
    m_values.OWORK = m_values.IWORK;
    m_values.EDIT_WORK = true;
    m_name->setText(m_values.IWORK);
    showMode(Mode::Editing);
    m_list->setFocus();
}

void WorkMain::addSetClicked()
{
    m_panel->show();
    // The counter is moved past the highest id in use, so it does not point at an existing row.
    m_values.W_ROW = lastRowId() + 1;
    bldcat();
    m_panel->focusCategory();
}

void WorkMain::deleteSetClicked()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    if (m_dialogs.ask(WorkoutMessages::removeSets()) != core::Dialogs::Answer::Yes)
        return;
    // Deleting an item also takes it out of the tree. The stored workout is untouched until
    // ACCEPT, so cancelling brings the sets back.
    qDeleteAll(selected);
    lencalc();
}

// Turns the result of a save into a message. True means the save was refused, and the callers then
// return without changing the mode, so the list stays on screen to be corrected.
bool WorkMain::refuseSave(library::WorkoutLibrary::SaveResult result)
{
    using Result = library::WorkoutLibrary::SaveResult;
    if (result == Result::TooLarge) {
        m_dialogs.ask(WorkoutMessages::workoutTooLarge());
        return true;
    }
    if (result == Result::SetGone) {
        m_dialogs.ask(WorkoutMessages::setsGone(m_library.missingSets(rows())));
        return true;
    }
    if (result == Result::TextRefused) {
        // The save result does not say why the text was refused, so the name is checked once more
        // to get the reason for the message.
        m_dialogs.ask(library::StoredText::message(m_library.checkName(m_values.IWORK).refusal));
        return true;
    }
    if (result == Result::NameUsed) {
        m_dialogs.ask(WorkoutMessages::workoutNameUsed());
        // Only while editing is the name box on screen to be marked and corrected; while sets are
        // chosen for a new workout it is hidden.
        if (m_mode == Mode::Editing) {
            setNameRefused(true);
            m_name->setFocus();
        }
        return true;
    }
    return false;
}

void WorkMain::acceptClicked()
{
    if (m_mode == Mode::BuildingName && !nameCheck())
        return;
    if (m_mode == Mode::BuildingSets) {
        lencalc();
        if (refuseSave(m_library.saveNew(m_values.IWORK, m_values.NEW_REC, rows())))
            return;
        m_values.ADD_WORK = false;
        backToBrowse(m_values.IWORK);
        return;
    }
    if (m_mode != Mode::Editing)
        return;
    lencalc();
    // A name the check refused must not be saved: the check runs again and the editor stays open.
    if (!nameCheck())
        return;
    // nameCheck() has just put the accepted name into IWORK, so it must come before this call.
    // With OWORK "TAPER 1" and IWORK "TAPER 2" the workout is saved under the new name; with equal
    // names only its sets change.
    if (refuseSave(m_library.saveEdit(m_values.OWORK, m_values.IWORK, rows())))
        return;
    m_values.EDIT_WORK = false;
    backToBrowse(m_values.IWORK);
}

void WorkMain::cancelClicked()
{
    if (m_mode == Mode::BuildingName || m_mode == Mode::BuildingSets) {
        if (m_dialogs.ask(WorkoutMessages::loseWorkout()) != core::Dialogs::Answer::Yes) {
            if (m_mode == Mode::BuildingSets)
                m_panel->focusCategory();
            else
                m_name->setFocus();
            return;
        }
        // A placeholder exists only once the name has been accepted. It has to be dropped before
        // bldwork(), which overwrites IWORK and would otherwise still list the abandoned workout.
        if (m_mode == Mode::BuildingSets)
            m_library.dropPlaceholder(m_values.IWORK);
        m_values.ADD_WORK = false;
        showMode(Mode::Browse);
        bldwork();
        m_editWorkout->setFocus();
        return;
    }
    if (m_mode == Mode::Editing) {
        m_values.EDIT_WORK = m_values.ADD_WORK = false;
        // A name accepted during editing may already have replaced IWORK, so the stored name is
        // put back. The workout is then read again from the library, which discards the changes on
        // screen.
        m_values.IWORK = m_values.OWORK;
        backToBrowse(m_values.OWORK);
    }
}

void WorkMain::backToBrowse(const QString& show)
{
    // The mode comes first because showChosenWorkout() enables the buttons only in Browse. The
    // focus goes last, since chooseWorkout() puts it on Exit.
    showMode(Mode::Browse);
    rebuildChooser(show);
    chooseWorkout();
    m_editWorkout->setFocus();
}

// Copying, deleting

void WorkMain::copyWorkoutClicked()
{
    if (m_values.IWORK.isEmpty())
        return;
    m_copyTo->clear();
    showMode(Mode::Copying);
    m_copyTo->setFocus();
}

void WorkMain::copyToConfirmed()
{
    const QString to = m_copyTo->text().trimmed();
    // Confirming an empty box ends the copy without a message.
    if (to.isEmpty()) {
        endCopy();
        return;
    }
    const auto check = m_library.checkName(to);
    const bool refused = check.result == library::WorkoutLibrary::NameCheck::Refused;
    // Only a refusal of the text is taken from the check above; whether the name is already in use
    // is decided by copyNameClashes().
    if (refused || m_library.copyNameClashes(to)) {
        m_dialogs.ask(refused ? library::StoredText::message(check.refusal)
                              : WorkoutMessages::copyNameExists());
        // This call holds the window open, but it marks only the name box, which is hidden here,
        // so the copy box is marked separately.
        setNameRefused(true);
        markRefused(m_copyTo, true);
        m_copyTo->setFocus();
        return;
    }
    if (!m_library.copy(m_values.IWORK, to))
        return;
    m_values.EWORK = to;
    m_values.IWORK = to;
    endCopy();
    rebuildChooser(to);
    chooseWorkout();
}

void WorkMain::endCopy()
{
    setNameRefused(false);
    m_copyTo->clear();
    showMode(Mode::Browse);
    setBrowseButtonsEnabled(true);
}

void WorkMain::deleteWorkoutClicked()
{
    if (m_values.IWORK.isEmpty())
        return;
    if (m_dialogs.ask(WorkoutMessages::deleteWorkout(m_values.IWORK)) == core::Dialogs::Answer::Yes)
        m_library.remove(m_values.IWORK);
    bldwork();
}

// Printing

void WorkMain::printWorkoutClicked()
{
    if (m_values.IWORK.isEmpty())
        return;
    m_print->load();
    showMode(Mode::Printing);
    m_print->focusStartTime();
}

void WorkMain::printClicked()
{
    // The panel is read first, so an invalid start time stops the print before the library is
    // consulted.
    if (!m_print->read()) {
        m_dialogs.ask(WorkoutMessages::startTimeInvalid());
        m_print->focusStartTime();
        return;
    }
    // What the screen shows may have gone from the library a moment ago.
    if (!m_library.read(m_values.IWORK).exists()) {
        m_print->showStatus(WorkoutMessages::workoutNotFoundStatus());
        m_dialogs.ask(WorkoutMessages::workoutNotFound(m_values.IWORK));
        // This replaces the vanished workout on screen with one that is still stored, while the
        // screen stays in printing mode.
        followLibrary();
        m_print->focusDone();
        return;
    }
    m_print->showStatus(QStringLiteral("PRINTING WORKOUT ") + trimmedRight(m_values.IWORK) +
                        QStringLiteral("..."));
    // The list stays empty when lanes were not asked for, and also when no callback can name them.
    const QList<library::WorkoutPrint::Lane> lanes = m_values.P_LANES && lanesRunning
                                                         ? lanesRunning(trimmedRight(m_values.IWORK))
                                                         : QList<library::WorkoutPrint::Lane>();
    // When lanes were asked for but none runs the workout, the print stops here instead of going
    // out without lane columns.
    if (m_values.P_LANES && lanes.isEmpty()) {
        m_print->showStatus(QString());
        m_dialogs.ask(WorkoutMessages::noLaneRunsIt(trimmedRight(m_values.IWORK)));
        m_print->focusDone();
        return;
    }
    m_lastPrint =
        library::WorkoutPrint::prntwork(m_library.workoutTable(), m_library.setTable(), m_values.IWORK,
                                        m_values.DISP_START, m_values.MOR_NT, m_values.BETWN);
    if (!lanes.isEmpty())
        library::WorkoutPrint::laneColumns(m_lastPrint, lanes);
    // Without a callback a failed outcome is made up, so the branch below handles it like any
    // other failed print.
    const library::PrintOutcome outcome =
        printWorkout ? printWorkout(m_lastPrint, m_values.P_PREVIEW, m_values.NUM_COPIES)
                     : library::PrintOutcome::failed(
                           QStringLiteral("THIS SCREEN HAS NO PRINTER. NOTHING WAS PRINTED."));
    if (outcome.printed) {
        m_print->showStatus(outcome.doneStatus(QStringLiteral("DONE..SPOOLING TO BUFFER")));
        m_print->clearStartTime();
    } else {
        // The start time stays for the next try.
        m_print->showStatus(QStringLiteral("PRINT FAILED"));
        m_dialogs.ask(outcome.message());
    }
    // Building the print was given the workout table itself, so the filter and the record are set
    // again afterwards, whether or not the print succeeded.
    reselect();
    m_print->focusDone();
}

void WorkMain::reselect()
{
    // The filter is set before the record is sought, so the move to SELE_REC happens with the
    // filter already in place.
    m_library.filterTo(m_values.IWORK);
    if (m_values.SELE_REC != 0)
        m_library.workoutTable().go(m_values.SELE_REC);
}

void WorkMain::printDoneClicked()
{
    showMode(Mode::Browse);
    reselect();
    m_exit->setFocus();
}

// The profile

void WorkMain::showProfile()
{
    // The set names come from the list on screen, not from the stored workout, so the profile also
    // shows changes that are not saved yet.
    QStringList sets;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        sets << m_list->topLevelItem(i)->text(0);
    m_profile->setBars(library::WorkoutProfile::of(m_library.setTable(), sets, m_library.measure()));
}

// Set details

void WorkMain::copyAsText()
{
    const QList<WorkoutRow> shown = rows();
    if (shown.isEmpty())
        return;
    QStringList sets;
    for (const WorkoutRow& row : shown)
        sets << row.set;
    // isHidden() tells whether showMode() has hidden the name box itself. While a name is typed
    // the text of that box is used; while sets are chosen for a new workout the chooser already
    // shows the accepted name.
    const QString name = m_name->isHidden() ? m_workout->currentText() : m_name->text();
    library::SetLibrary library(m_session);
    QGuiApplication::clipboard()->setText(library::WorkoutText::print(library, name, sets));
}

void WorkMain::showSetDetails(const QPoint& where)
{
    // A selected row goes before the row under the pointer, and the last selected one wins: with
    // the second and fifth rows selected, the fifth is described wherever the click was.
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            chosen = m_list->topLevelItem(i);
    if (!chosen)
        chosen = m_list->itemAt(where);
    if (!chosen)
        return;
    const QStringList lines = m_library.setDetails(chosen->text(0));
    if (lines.isEmpty())
        return;
    m_details->clear();
    m_details->addItems(lines);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, m_details->fontMetrics().horizontalAdvance(line));
    const int rowHeight = std::max(m_details->sizeHintForRow(0), m_details->fontMetrics().height());
    // The popup is sized to its text. Ten rows of 16 pixels with a frame of 1 give a height of 160
    // + 2 + 4 = 166, and a longest line of 200 pixels gives a width of 200 + 4 + 16 = 220.
    m_details->resize(width + 4 * m_details->frameWidth() + 16,
                      rowHeight * int(lines.size()) + 2 * m_details->frameWidth() + 4);
    // The click position is relative to the viewport, while the popup is a window of its own and
    // needs screen coordinates.
    m_details->move(m_list->viewport()->mapToGlobal(where));
    m_details->show();
    m_details->raise();
}

// Leaving

void WorkMain::exitClicked()
{
    // Leaving drops a workout being built as CANCEL does, so it asks as CANCEL does.
    if (m_values.ADD_WORK && !rows().isEmpty() &&
        m_dialogs.ask(WorkoutMessages::loseWorkout()) != core::Dialogs::Answer::Yes)
        return;
    m_library.leave(m_claim != nullptr ? m_claim->holder() : nullptr);
    // Setting this before close() tells closeEvent() that the question was asked and the library
    // left, so neither happens twice. It also lets Exit close the window while a name is refused.
    m_exited = true;
    close();
}

void WorkMain::closeEvent(QCloseEvent* event)
{
    // A refused name keeps the window open until a name is accepted.
    if (m_nameRefused && !m_exited) {
        event->ignore();
        (m_copyTo->isVisible() ? m_copyTo : m_name)->setFocus();
        return;
    }
    // Only a close that did not come through Exit gets here, and it has to do the same asking and
    // leaving.
    if (!m_exited) {
        if (m_values.ADD_WORK && !rows().isEmpty() &&
            m_dialogs.ask(WorkoutMessages::loseWorkout()) != core::Dialogs::Answer::Yes) {
            event->ignore();
            return;
        }
        // The close box leaves as Exit does, so no placeholder outlives the screen.
        m_library.leave(m_claim != nullptr ? m_claim->holder() : nullptr);
        m_exited = true;
    }
    // The details popup is a separate window, so it has to be hidden on its own.
    m_details->hide();
    m_values.ADD_WORK = m_values.EDIT_WORK = false;
    // The tables stay open while another screen (the set editor opened from here) works on them.
    if (m_claim != nullptr)
        m_claim->leave();
    event->accept();
}

bool WorkMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_details || watched == m_details->viewport()) {
        // The popup has no button to close it, so moving the pointer out of it or pressing on it
        // puts it away.
        if (event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress)
            m_details->hide();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup takes the focus only for a while.
        // Checking the name then would bring up a message although the user has not finished
        // typing.
        const bool leftForGood = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // Qt has already recorded the new focus widget when the old one gets this event, so this
        // is where the focus is going.
        QWidget* next = QApplication::focusWidget();
        if (watched == m_name && leftForGood && m_name->isVisible() && !m_checking &&
            (m_mode == Mode::BuildingName || m_mode == Mode::Editing) &&
            // Abandoning the name needs no check of it.
            next != m_cancel && next != m_exit && !(next == m_search && m_mode == Mode::BuildingName))
            nameCheck();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isConfirmKey(key))
        return QWidget::eventFilter(watched, event);
    if (watched == m_name) {
        // The key is consumed below, so after an accepted name a Tab has to move the focus by
        // hand. While building this is not needed, as nameCheck() has already sent the focus to
        // the panel.
        if (nameCheck() && m_mode == Mode::Editing && key->key() == Qt::Key_Tab)
            focusNextChild();
        return true;
    }
    if (watched == m_copyTo) {
        copyToConfirmed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
