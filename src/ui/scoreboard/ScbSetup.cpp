/*
 * Lets the coach give each lane a workout and a pace, shows how long the lane takes and when it
 * ends against the practice's times, and builds the lanes for the run. The boxes hold what is
 * typed, m_setup decides what is accepted, and after a check the boxes are brought back in line
 * with it. start() opens m_setup and sets m_open; finish(), closeEvent() and the destructor clear
 * m_open before closing m_setup, so it is closed once. OK and RUN SCOREBOARD both go through
 * finish(), which checks every shown lane again, builds, and for the latter signals that the run
 * screen may open.
 */
#include "ui/scoreboard/ScbSetup.h"

#include "core/Dialogs.h"
#include "core/TimeFormat.h"
#include "library/WorkoutPrint.h"
#include "ui/scoreboard/BoardInUse.h"
#include "ui/scoreboard/LaneRows.h"
#include "ui/scoreboard/Runscbd.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// The columns of a lane's line.
enum Column
{
    // The values are the grid's column numbers, so their order is the order on the screen. The
    // grid's row is the lane's number, with row 0 for the headings.
    LaneColumn,
    WorkoutColumn,
    PaceColumn,
    TotalColumn,
    EndsColumn,
    FitColumn,
    SideColumn, // the workout list and the buttons
    RoomColumn  // what the screen has to spare
};

// The two captions of a lane's FIT button, between which showTiming() switches. The longer one
// sets the width kept free for the column.
const QString kFit = QStringLiteral("FIT");
const QString kUndoFit = QStringLiteral("UNDO FIT");

// How an end box looks: plain when the lane ends on time, a pale red while it runs over, a pale
// yellow once it is cut to end on time.
// The sheet names the screen's size, which a sheet's font would otherwise drop.
void paintEnd(QLineEdit* box, const QColor& colour, int pointSize)
{
    // An invalid colour gives an empty sheet, which takes the box back to its plain look. A valid
    // one goes in by its name, so the red of 255, 190, 190 becomes #ffbebe.
    box->setStyleSheet(
        colour.isValid()
            ? QStringLiteral(
                  "QLineEdit { background-color: %1; color: black; font-weight: bold; font-size: %2pt; }")
                  .arg(colour.name())
                  .arg(pointSize)
            : QString());
}

} // namespace

// Builds the widgets and connects them but loads nothing; until start() has opened m_setup, m_open
// is false and the focus handlers do nothing.
ScbSetup::ScbSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs,
                   QWidget* parent)
    : QWidget(parent, screenFlags()), m_setup(session, settings, dialogs), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("SCB_SETUP"));
    setWindowTitle(QStringLiteral("SET UP WORKOUTS ON SCOREBOARD"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::SetupScoreboard));
    QFont base = font();
    // The size is at least 12: a base of 9 or less, or the -1 of a font sized in pixels, counts as
    // 9 before 3 is added. The box widths below are measured from this font, so it is set first.
    base.setPointSize(std::max(base.pointSize(), 9) + 3);
    setFont(base);

    auto* outer = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("TYPE WORKOUT NAME OR SELECT FROM THE LIST"), this);
    outer->addWidget(hint);
    m_paceHint = new QLabel(this);
    outer->addWidget(m_paceHint);
    auto* practice = new QHBoxLayout;
    outer->addLayout(practice);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("LANE"), this), 0, LaneColumn);
    grid->addWidget(new QLabel(QStringLiteral("WORKOUT"), this), 0, WorkoutColumn);
    grid->addWidget(new QLabel(QStringLiteral("PACE"), this), 0, PaceColumn);
    grid->addWidget(new QLabel(QStringLiteral("TOTAL TIME"), this), 0, TotalColumn);
    grid->addWidget(new QLabel(QStringLiteral("ENDS"), this), 0, EndsColumn);
    // All ten lanes are built whatever the pool uses, and showLanes() hides the spare ones. The
    // lane number itself indexes the widget arrays.
    for (int n = 1; n <= 10; ++n) {
        const QString s = QString::number(n);
        m_labels.at(size_t(n)) = new QLabel(s, this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("LANE") + s);
        box->setMaxLength(30);
        // As wide as the longest name where the screen has room, narrower where it has not.
        box->setMinimumWidth(200);
        // The limit is two thirds of the width of thirty W's, thirty being the longest name the
        // box takes. The multiplication comes first because 2 / 3 alone is 0 in whole numbers: a
        // width of 600 gives 400.
        box->setMaximumWidth(boxWidthFor(font(), {QString(30, QLatin1Char('W'))}) * 2 / 3);
        box->installEventFilter(this);
        // Looking a name up in another window is no leave of the box.
        onFocusLeave(box, [this, n](QWidget*) {
            if (m_open)
                laneLeft(n);
        });
        // textEdited fires for typing but not for setText() or clear(), so boxes written from
        // m_setup do not write back to it.
        connect(box, &QLineEdit::textEdited, this,
                [this, n](const QString& text) { m_setup.setLane(n, text); });
        m_boxes.at(size_t(n)) = box;

        auto* pace = new QLineEdit(this);
        pace->setObjectName(QStringLiteral("PACE") + s);
        pace->setToolTip(QStringLiteral("THE LANE'S PACE: +10 OR -5 SECONDS PER 100, OR 110%"));
        pace->setMaxLength(6);
        pace->setAlignment(Qt::AlignCenter);
        pace->setFixedWidth(boxWidthFor(font(), {QStringLiteral("-599 "), QStringLiteral("PACE")}));
        onFocusLeave(pace, [this, n](QWidget*) {
            if (m_open)
                paceLeft(n);
        });
        // Enter checks nothing itself: moving the focus on leaves the box, and that leave runs
        // paceLeft().
        connect(pace, &QLineEdit::returnPressed, this, [this] {
            if (m_open)
                focusNextChild();
        });
        m_paces.at(size_t(n)) = pace;

        m_totals.at(size_t(n)) = laneDisplay(this, QStringLiteral("TOTAL") + s);
        m_totals.at(size_t(n))->setFixedWidth(boxWidthFor(font(), {QStringLiteral("88:88:88")}));
        m_ends.at(size_t(n)) = laneDisplay(this, QStringLiteral("ENDS") + s);
        QFont bold = font();
        bold.setBold(true);
        // Measured in bold because paintEnd() makes the text bold when it colours the box, which
        // is when the longest texts appear.
        m_ends.at(size_t(n))->setFixedWidth(boxWidthFor(bold, {QStringLiteral("12:58 PM, 88 MIN OVER")}));
        auto* fit = new QPushButton(kFit, this);
        fit->setObjectName(QStringLiteral("cmdFit") + s);
        fit->setToolTip(QStringLiteral("CUT THE LANE TO END BY THE END OF PRACTICE"));
        fit->setAutoDefault(false);
        connect(fit, &QPushButton::clicked, this, [this, n] { fitClicked(n); });
        m_fits.at(size_t(n)) = fit;

        grid->addWidget(m_labels.at(size_t(n)), n, LaneColumn);
        grid->addWidget(box, n, WorkoutColumn);
        grid->addWidget(pace, n, PaceColumn);
        grid->addWidget(m_totals.at(size_t(n)), n, TotalColumn);
        grid->addWidget(m_ends.at(size_t(n)), n, EndsColumn);
        grid->addWidget(fit, n, FitColumn);
    }
    // A FIT button comes and goes without moving the columns.
    grid->setColumnMinimumWidth(FitColumn, QFontMetrics(font()).horizontalAdvance(kUndoFit) + 24);
    // The room left below the lanes stays below them, not between the headings and the boxes.
    grid->setRowStretch(11, 1);
    // The workout column and the empty last one grow alike. Once a name box has reached its
    // maximum width, the rest of the room stays empty.
    grid->setColumnStretch(WorkoutColumn, 1);
    grid->setColumnStretch(RoomColumn, 1);

    // The practice's start and end: digits as the printed workout's start time takes them, and AM
    // or PM.
    auto practiceTime = [this, practice](const char* caption, const char* box, const char* mark) {
        // Makes one practice time, a box for the digits and a list for AM or PM, and adds both to
        // the practice line. The struct returned only points to the widgets; the screen is their
        // parent and deletes them.
        PracticeTime t;
        t.box = new QLineEdit(this);
        t.box->setObjectName(QString::fromLatin1(box));
        t.box->setMaxLength(6);
        t.box->setFixedWidth(boxWidthFor(font(), {QStringLiteral("88:888")}));
        acceptTypedTimes(t.box);
        t.mark = new QComboBox(this);
        t.mark->setObjectName(QString::fromLatin1(mark));
        t.mark->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
        chooseOnlyFromOpenList(t.mark);
        practice->addWidget(new QLabel(QString::fromLatin1(caption), this));
        practice->addWidget(t.box);
        practice->addWidget(t.mark);
        practice->addSpacing(24);
        return t;
    };
    m_start = practiceTime("PRACTICE STARTS", "PRACSTART", "STARTAMPM");
    m_end = practiceTime("PRACTICE ENDS", "PRACEND", "ENDAMPM");
    practice->addStretch();
    // The handlers keep pointers to the members m_start and m_end, so they are connected after
    // both are assigned. practiceLeft() tells the start from the end by that address, and a copy
    // of the struct would be taken for the end.
    for (const PracticeTime* t : {&m_start, &m_end}) {
        onFocusLeave(t->box, [this, t](QWidget*) {
            if (m_open)
                practiceLeft(*t);
        });
        // The focus moves on to AM or PM only when the time was taken; otherwise practiceLeft()
        // has put it back in the box.
        connect(t->box, &QLineEdit::returnPressed, this, [this, t] {
            if (m_open && practiceLeft(*t))
                t->mark->setFocus();
        });
        // The same digits mean another time once the mark changes, so a new mark is checked like a
        // box that was left.
        connect(t->mark, &QComboBox::activated, this, [this, t] {
            if (m_open)
                practiceLeft(*t);
        });
    }

    // The workout list and the buttons beside the first lanes, as they always stood.
    grid->addWidget(new QLabel(QStringLiteral("WORKOUT"), this), 0, SideColumn);
    m_workouts = new QComboBox(this);
    m_workouts->setObjectName(QStringLiteral("IWORK"));
    m_workouts->setMinimumWidth(220);
    chooseOnlyFromOpenList(m_workouts);
    connect(m_workouts, &QComboBox::activated, this, &ScbSetup::workoutChosen);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // OK and RUN SCOREBOARD run the same checks and the same build; only the second flag, whether
    // the run screen follows, differs.
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true, false); });
    m_clearAll = new QPushButton(QStringLiteral("CLEAR ALL"), this);
    m_clearAll->setObjectName(QStringLiteral("cmdClearAll"));
    connect(m_clearAll, &QPushButton::clicked, this, &ScbSetup::clearAll);
    m_run = new QPushButton(QStringLiteral("RUN SCOREBOARD"), this);
    m_run->setObjectName(QStringLiteral("cmdRunScoreboard"));
    connect(m_run, &QPushButton::clicked, this, [this] { finish(true, true); });
    int row = 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_workouts, m_ok, m_clearAll, m_run})
        grid->addWidget(w, row++, SideColumn);
    outer->addLayout(grid);
    outer->addStretch();
}

// Covers a screen destroyed without a close event. m_open goes false first, so that a focus leave
// raised while the boxes go finds nothing to do.
ScbSetup::~ScbSetup()
{
    if (m_open) {
        m_open = false;
        m_setup.close(false);
    }
}

// m_setup has to be open before anything is shown, as the unit, names, paces and practice times
// are all read from it.
void ScbSetup::start()
{
    m_setup.open();
    m_open = true;
    // Only %1 is a place for arg() to fill; the percent sign after 110 is followed by a space and
    // stays as text.
    m_paceHint->setText(
        QStringLiteral("PACE: +10 OR -5 SECONDS PER 100 %1, OR 110% OF EVERY SEND-OFF; REST AND "
                       "PAUSE STAY AS THEY ARE")
            .arg(m_setup.unit()));
    showLanes();
    m_workouts->clear();
    m_workouts->addItems(m_setup.workoutNames());
    m_workouts->setCurrentIndex(m_workouts->count() > 0 ? 0 : -1);
    if (m_setup.work_lines() >= 1)
        m_boxes.at(1)->setFocus();
    // The screen is not shown yet, so the focus set above has not reached eventFilter(). Naming
    // lane 1 here lets a workout picked from the list find its lane from the start.
    m_setup.LANEX = 1;
}

// Brings all boxes in line with m_setup, hidden lanes included. The FIT buttons are left out of
// the list because showTiming() decides on each of them by the lane's end.
void ScbSetup::showLanes()
{
    for (int n = 1; n <= 10; ++n) {
        const bool shown = n <= m_setup.work_lines();
        for (QWidget* w : std::initializer_list<QWidget*>{m_boxes.at(size_t(n)), m_labels.at(size_t(n)),
                                                          m_paces.at(size_t(n)), m_totals.at(size_t(n)),
                                                          m_ends.at(size_t(n))})
            w->setVisible(shown);
        m_boxes.at(size_t(n))->setText(m_setup.lane(n));
        m_paces.at(size_t(n))->setText(m_setup.pace(n));
    }
    showPractice();
    showTimings();
}

// Keeps to one setup screen: a screen already open is found by its object name under the main
// window and brought to the front. The constructor's object name must therefore stay the same as
// the one looked for here.
void ScbSetup::open(ProgramContext& context)
{
    if (context.mainWindow)
        if (auto* open = context.mainWindow->findChild<ScbSetup*>(QStringLiteral("SCB_SETUP"))) {
            open->raise();
            open->activateWindow();
            return;
        }
    // The setup rewrites the lane files in the work areas that the EZ workout's lanes hold.
    if (refusedWhileInUse(context, QStringLiteral("SET UP WORKOUTS ON SCOREBOARD"), BoardNeeds::Lanes))
        return;
    auto* screen = new ScbSetup(context.session, context.settings, context.dialogs, context.mainWindow);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    ProgramContext* shared = &context;
    // The run screen opens once this screen has gone; the main window outlives both.
    QObject* keeper = context.mainWindow ? static_cast<QObject*>(context.mainWindow) : qApp;
    // The queued call runs from the event loop, after finish() has returned. Its context object is
    // the keeper and not the screen, because Qt drops a queued call whose context object is
    // destroyed, and this screen deletes itself on closing.
    connect(
        screen, &ScbSetup::runScoreboard, keeper, [shared] { Runscbd::open(*shared); }, Qt::QueuedConnection);
    screen->start();
    screen->showMaximized();
}

// Remembers the name box that last had the focus. Opening the workout list takes the focus away,
// and workoutChosen() still has to know which lane the pick is for.
bool ScbSetup::eventFilter(QObject* watched, QEvent* event)
{
    for (int n = 1; n <= 10; ++n) {
        if (watched != m_boxes.at(size_t(n)))
            continue;
        if (event->type() == QEvent::FocusIn)
            m_setup.LANEX = n;
    }
    return QWidget::eventFilter(watched, event);
}

// Checks a lane's name and, only if that is accepted, its pace. A refused name empties the box and
// sends the coach to the list. Moving the focus or telling the coach can raise another leave,
// which m_checking turns away until this check is done.
void ScbSetup::laneLeft(int n)
{
    if (m_checking)
        return;
    m_checking = true;
    m_setup.setLane(n, m_boxes.at(size_t(n))->text());
    if (!m_setup.checkLane(n)) {
        m_boxes.at(size_t(n))->clear();
        m_workouts->setFocus();
    } else if (!m_setup.checkPace(n)) {
        m_paces.at(size_t(n))->clear();
    }
    showTiming(n);
    m_checking = false;
}

// Offers the typed pace to m_setup and shows what it holds afterwards, so an accepted pace appears
// in its form and a refused one gives way to the pace kept before.
void ScbSetup::paceLeft(int n)
{
    if (m_checking)
        return;
    m_checking = true;
    QLineEdit* box = m_paces.at(size_t(n));
    // The pace as the setup holds it: the one typed, or the one kept when it was refused.
    const bool taken = m_setup.setPace(n, box->text());
    box->setText(m_setup.pace(n));
    if (!taken) {
        // The focus goes back with the whole text selected, so the next key typed replaces it.
        // m_checking is still set, which keeps this move from starting another check.
        box->setFocus();
        box->selectAll();
    }
    showTiming(n);
    m_checking = false;
}

// Takes one practice time from its box and mark and tells whether it was accepted. 7:30 and 730
// both reach GETTIME() as 730, and the mark then settles morning or evening. An empty box is no
// error: it takes that time away from the setup.
bool ScbSetup::practiceLeft(const PracticeTime& time)
{
    // A leave raised while a check is under way raises no objection of its own; the outer call
    // gives the real answer.
    if (m_checking)
        return true;
    m_checking = true;
    QString digits = time.box->text();
    digits.remove(QLatin1Char(':'));
    digits = digits.trimmed();
    const QString shown = digits.isEmpty() ? QString() : core::GETTIME(digits);
    std::optional<long long> seconds;
    bool ok = true;
    if (!shown.isEmpty()) {
        seconds = library::WorkoutPrint::startSeconds(shown, time.mark->currentText());
        ok = seconds.has_value();
        if (!ok)
            m_dialogs.refuse(
                QStringLiteral("PLEASE ENTER THE TIME OF DAY AS HOURS AND MINUTES, FOR EXAMPLE 7:30 "
                               "OR 730, AND CHOOSE AM OR PM."),
                &time == &m_start ? QStringLiteral("PRACTICE STARTS") : QStringLiteral("PRACTICE ENDS"));
    }
    // The setup takes both times together, so the one not being edited is passed as it stands. The
    // pair can be refused even when the typed time is readable.
    if (ok)
        ok = &time == &m_start ? m_setup.setPractice(seconds, m_setup.practiceEnd())
                               : m_setup.setPractice(m_setup.practiceStart(), seconds);
    // The boxes are rewritten from the setup in either case, so a refused time gives way to the
    // one still in force.
    showPractice();
    if (!ok)
        time.box->setFocus();
    // Each lane's end is held against the practice's times, so one changed time means that all
    // lanes are worked out again.
    showTimings();
    m_checking = false;
    return ok;
}

// Writes both times from the setup into their boxes and marks, without a check: setCurrentText()
// does not emit activated.
void ScbSetup::showPractice()
{
    for (const auto& [time, seconds] :
         {std::pair{&m_start, m_setup.practiceStart()}, std::pair{&m_end, m_setup.practiceEnd()}}) {
        if (seconds) {
            // As the printed workout shows a time of day: " 7:30" and "AM".
            const library::WorkoutPrint::Clock shown = library::WorkoutPrint::con_time(*seconds);
            time->box->setText(shown.text);
            time->mark->setCurrentText(shown.mark);
        } else {
            // With no time set only the digits go; the mark keeps the coach's last choice of AM or
            // PM.
            time->box->clear();
        }
    }
}

// Has three cases. A lane whose cut drops something gets its whole workout back and nothing more;
// a lane marked as fitted whose cut drops nothing is released and fitted anew; a lane not fitted
// is fitted. The test must come before unfit(), which changes its answer.
void ScbSetup::fitClicked(int n)
{
    if (!m_open)
        return;
    // UNDO FIT gives a cut lane its whole workout back; FIT (again, for a lane that no cut fits any
    // more) offers the cut it needs now.
    const bool cut = m_setup.fitted(n) && !m_setup.timing(n).dropped.isEmpty();
    m_setup.unfit(n);
    if (!cut)
        m_setup.fit(n);
    showTiming(n);
}

void ScbSetup::showTimings()
{
    for (int n = 1; n <= 10; ++n)
        showTiming(n);
}

// Shows a lane's total and end and decides on its FIT button. A lane beyond the line count gets an
// empty Timing, which blanks its boxes. Running over is tested before the cut, so a lane that is
// cut and still late shows red and not yellow.
void ScbSetup::showTiming(int n)
{
    const bool shown = n <= m_setup.work_lines();
    const run::ScoreboardSetup::Timing t = shown ? m_setup.timing(n) : run::ScoreboardSetup::Timing();
    QLineEdit* ends = m_ends.at(size_t(n));
    QPushButton* fit = m_fits.at(size_t(n));
    m_totals.at(size_t(n))->setText(t.loaded ? core::HCONVERT(t.length).trimmed() : QString());
    QString end;
    QColor colour;
    QString tip;
    if (t.loaded && t.end) {
        end = run::ScoreboardSetup::clockText(*t.end).trimmed();
        // A lane ending at 6:58 PM and 8 minutes late reads "6:58 PM, 8 MIN OVER" on pale red.
        // When no cut can help, the tip says so, and the button stays because the lane is still
        // over.
        if (t.minutesOver > 0) {
            end += QStringLiteral(", %1 MIN OVER").arg(t.minutesOver);
            colour = QColor(255, 190, 190);
            if (t.cannotFit)
                tip = QStringLiteral("NO CUT MAKES THIS LANE END ON TIME: IT RUNS ITS WHOLE WORKOUT");
        } else if (!t.dropped.isEmpty()) {
            end += QStringLiteral(", FITTED");
            colour = QColor(255, 255, 160);
            tip = QStringLiteral("DROPS:\n") + t.dropped.join(QLatin1Char('\n'));
        }
    }
    ends->setText(end);
    ends->setToolTip(tip);
    paintEnd(ends, colour, font().pointSize());
    // This is the same test as in fitClicked(), and the two must stay alike, or the caption would
    // promise something other than what the click does. A lane that ends on time without a cut
    // shows no button.
    const bool cut = m_setup.fitted(n) && !t.dropped.isEmpty();
    fit->setText(cut ? kUndoFit : kFit);
    fit->setVisible(shown && (cut || t.minutesOver > 0));
}

// Puts the picked workout in the lane whose box last had the focus; a lane number outside the
// lines in use is ignored.
void ScbSetup::workoutChosen(int index)
{
    if (index < 0)
        return;
    const int n = m_setup.LANEX;
    if (n < 1 || n > m_setup.work_lines())
        return;
    m_setup.setLane(n, m_workouts->itemText(index));
    m_boxes.at(size_t(n))->setText(m_setup.lane(n));
    if (!m_setup.checkPace(n))
        m_paces.at(size_t(n))->clear();
    showTiming(n);
    // The focus on the next box makes eventFilter() move LANEX on, so picks made one after another
    // fill the lanes downwards: after lane 3 comes lane 4. At the last lane the focus stays where
    // it is.
    if (n + 1 <= m_setup.work_lines())
        m_boxes.at(size_t(n + 1))->setFocus();
}

// The boxes are emptied only when m_setup reports that it cleared the lanes; otherwise they keep
// their texts. The timings are redrawn in both cases.
void ScbSetup::clearAll()
{
    if (m_setup.clearAll())
        for (int n = 1; n <= m_setup.work_lines(); ++n) {
            m_boxes.at(size_t(n))->clear();
            m_paces.at(size_t(n))->clear();
        }
    showTimings();
    if (m_setup.work_lines() >= 1)
        m_boxes.at(1)->setFocus();
}

// Checks everything, builds and closes, in that order. The first entry refused ends the call with
// the screen still open and m_open still set, so the coach can correct it and press the button
// again.
void ScbSetup::finish(bool build, bool runFollows)
{
    if (!m_open)
        return;
    // A name or a pace still being typed is checked as if its box had been left.
    for (int n = 1; n <= m_setup.work_lines(); ++n) {
        m_setup.setLane(n, m_boxes.at(size_t(n))->text());
        if (build && !m_setup.checkLane(n)) {
            m_boxes.at(size_t(n))->clear();
            m_workouts->setFocus();
            showTiming(n);
            return;
        }
        // Only a pace that differs from the one held is offered to the setup, so an accepted pace
        // is not checked again. A refused one is replaced by the pace held, and its box gets the
        // focus.
        if (build && m_paces.at(size_t(n))->text() != m_setup.pace(n) &&
            !m_setup.setPace(n, m_paces.at(size_t(n))->text())) {
            m_paces.at(size_t(n))->setText(m_setup.pace(n));
            m_paces.at(size_t(n))->setFocus();
            return;
        }
    }
    // The end is not checked when the start was refused, so the coach gets one complaint at a
    // time.
    if (build && (!practiceLeft(m_start) || !practiceLeft(m_end)))
        return;
    // A build that fails leaves the screen open, with the timings drawn again from the setup's
    // present state.
    if (build && !m_setup.build()) {
        showTimings();
        return;
    }
    // Cleared before close(), because closeEvent() would otherwise close m_setup a second time and
    // with no run to follow.
    m_open = false;
    m_setup.close(runFollows);
    // Deletion on close is left to the event loop, so the screen still exists for the signal
    // below.
    close();
    if (runFollows)
        emit runScoreboard();
}

// A window closed without OK or RUN SCOREBOARD closes the setup with no run to follow. After
// finish() m_open is already false, and only the base class has work to do.
void ScbSetup::closeEvent(QCloseEvent* event)
{
    if (m_open) {
        m_open = false;
        m_setup.close(false);
    }
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
