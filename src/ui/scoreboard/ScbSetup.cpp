/*
 * Lets the coach give each lane a workout, typed into its box or picked from the list, and has the
 * lane files built from the names. The setup object holds the names and the boxes mirror them; its
 * LANEX remembers the box entered last, which is the lane a pick goes to. start() opens the setup
 * and sets m_open, and whichever of finish(), closeEvent() and the destructor comes first clears
 * it and closes the setup, so that happens once. RUN SCOREBOARD leads on to the run screen through
 * a signal sent after this screen has closed.
 */
#include "ui/scoreboard/ScbSetup.h"

#include "ui/scoreboard/BoardInUse.h"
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

ScbSetup::ScbSetup(store::Session& session, core::SysSettings& settings, core::Dialogs& dialogs,
                   QWidget* parent)
    : QWidget(parent, screenFlags()), m_setup(session, settings, dialogs)
{
    setObjectName(QStringLiteral("SCB_SETUP"));
    setWindowTitle(QStringLiteral("SET UP WORKOUTS ON SCOREBOARD"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::SetupScoreboard));
    QFont base = font();
    base.setPointSize(std::max(base.pointSize(), 9) + 3);
    setFont(base);

    auto* outer = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("TYPE WORKOUT NAME OR SELECT FROM THE LIST"), this);
    outer->addWidget(hint);
    auto* columns = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("LANE"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("WORKOUT"), this), 0, 1);
    // Boxes for ten lanes are made whatever the setup uses; start() hides the ones beyond
    // work_lines(). Box and label n sit at index n and in grid row n, below the headings in row 0.
    for (int n = 1; n <= 10; ++n) {
        m_labels.at(size_t(n)) = new QLabel(QString::number(n), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("LANE%1").arg(n));
        box->setMaxLength(30);
        box->setMinimumWidth(320);
        box->installEventFilter(this);
        // Looking a name up in another window is no leave of the box.
        onFocusLeave(box, [this, n](QWidget*) {
            // Focus changes before start() or while the screen closes must not check a name
            // against a setup that is not open.
            if (m_open)
                laneLeft(n);
        });
        // textEdited fires for typing only, not for setText() or clear(), so code that fills a box
        // tells the setup itself.
        connect(box, &QLineEdit::textEdited, this,
                [this, n](const QString& text) { m_setup.setLane(n, text); });
        m_boxes.at(size_t(n)) = box;
        grid->addWidget(m_labels.at(size_t(n)), n, 0);
        grid->addWidget(box, n, 1);
    }
    // The room left below the lanes stays below them, not between the headings and the boxes.
    grid->setRowStretch(11, 1);
    columns->addLayout(grid);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("WORKOUT"), this));
    m_workouts = new QComboBox(this);
    m_workouts->setObjectName(QStringLiteral("IWORK"));
    m_workouts->setMinimumWidth(320);
    chooseOnlyFromOpenList(m_workouts);
    // activated also fires when the entry already shown is chosen again, so one workout can be
    // given to several lanes in a row.
    connect(m_workouts, &QComboBox::activated, this, &ScbSetup::workoutChosen);
    side->addWidget(m_workouts);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true, false); });
    m_clearAll = new QPushButton(QStringLiteral("CLEAR ALL"), this);
    m_clearAll->setObjectName(QStringLiteral("cmdClearAll"));
    connect(m_clearAll, &QPushButton::clicked, this, &ScbSetup::clearAll);
    m_run = new QPushButton(QStringLiteral("RUN SCOREBOARD"), this);
    m_run->setObjectName(QStringLiteral("cmdRunScoreboard"));
    connect(m_run, &QPushButton::clicked, this, [this] { finish(true, true); });
    side->addWidget(m_ok);
    side->addWidget(m_clearAll);
    side->addWidget(m_run);
    side->addStretch();
    columns->addLayout(side);
    columns->addStretch();
    outer->addLayout(columns);
    outer->addStretch();
}

// Covers a screen destroyed without a close event, for example together with its parent; nothing
// is built then.
ScbSetup::~ScbSetup()
{
    if (m_open) {
        m_open = false;
        m_setup.close(false);
    }
}

void ScbSetup::start()
{
    m_setup.open();
    m_open = true;
    for (int n = 1; n <= 10; ++n) {
        const bool shown = n <= m_setup.work_lines();
        m_boxes.at(size_t(n))->setVisible(shown);
        m_labels.at(size_t(n))->setVisible(shown);
        m_boxes.at(size_t(n))->setText(m_setup.lane(n));
    }
    m_workouts->clear();
    m_workouts->addItems(m_setup.workoutNames());
    // With no workouts the index is -1, so the list shows nothing.
    m_workouts->setCurrentIndex(m_workouts->count() > 0 ? 0 : -1);
    if (m_setup.work_lines() >= 1)
        m_boxes.at(1)->setFocus();
    // A pick made before any box has been entered goes to lane 1. With no lanes in use,
    // workoutChosen() turns it away by its range test.
    m_setup.LANEX = 1;
}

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
    // The queued call is delivered to the keeper, so the deletion of this screen does not cancel
    // it. The context is held by pointer and has to outlive that call.
    connect(
        screen, &ScbSetup::runScoreboard, keeper, [shared] { Runscbd::open(*shared); }, Qt::QueuedConnection);
    screen->start();
    screen->showMaximized();
}

bool ScbSetup::eventFilter(QObject* watched, QEvent* event)
{
    for (int n = 1; n <= 10; ++n) {
        if (watched != m_boxes.at(size_t(n)))
            continue;
        // LANEX is not reset when the focus moves on to the list, which is how a pick there knows
        // its lane.
        if (event->type() == QEvent::FocusIn)
            m_setup.LANEX = n;
    }
    return QWidget::eventFilter(watched, event);
}

void ScbSetup::laneLeft(int n)
{
    if (m_checking)
        return;
    // The check and the focus change below can set off another leave; the flag makes it return
    // instead of checking again.
    m_checking = true;
    m_setup.setLane(n, m_boxes.at(size_t(n))->text());
    if (!m_setup.checkLane(n)) {
        m_boxes.at(size_t(n))->clear();
        m_workouts->setFocus();
    }
    m_checking = false;
}

// Picks run down the lanes: with six lanes and LANEX 2, the workout goes to lane 2 and the focus
// to box 3, whose FocusIn makes LANEX 3 for the next pick. After lane 6 the focus is left where it
// is.
void ScbSetup::workoutChosen(int index)
{
    if (index < 0)
        return;
    const int n = m_setup.LANEX;
    if (n < 1 || n > m_setup.work_lines())
        return;
    m_setup.setLane(n, m_workouts->itemText(index));
    m_boxes.at(size_t(n))->setText(m_setup.lane(n));
    if (n + 1 <= m_setup.work_lines())
        m_boxes.at(size_t(n + 1))->setFocus();
}

void ScbSetup::clearAll()
{
    // If the setup answers false the boxes keep their names; the focus goes to lane 1 either way.
    if (m_setup.clearAll())
        for (int n = 1; n <= m_setup.work_lines(); ++n)
            m_boxes.at(size_t(n))->clear();
    if (m_setup.work_lines() >= 1)
        m_boxes.at(1)->setFocus();
}

// Stops at the first name that fails its check: that box is emptied, nothing is built and m_open
// stays true, so the screen remains for another try.
void ScbSetup::finish(bool build, bool runFollows)
{
    if (!m_open)
        return;
    // A name still being typed is checked as if its box had been left.
    for (int n = 1; n <= m_setup.work_lines(); ++n) {
        m_setup.setLane(n, m_boxes.at(size_t(n))->text());
        if (build && !m_setup.checkLane(n)) {
            m_boxes.at(size_t(n))->clear();
            m_workouts->setFocus();
            return;
        }
    }
    if (build)
        m_setup.build();
    // Cleared before close(), or closeEvent() would close the setup a second time and the boxes
    // losing focus would be checked again.
    m_open = false;
    m_setup.close(runFollows);
    close();
    // The screen still exists here, as delete-on-close takes effect only once control is back in
    // the event loop.
    if (runFollows)
        emit runScoreboard();
}

void ScbSetup::closeEvent(QCloseEvent* event)
{
    // Reached with m_open set when the window is closed by other means than OK or RUN SCOREBOARD:
    // the setup is closed without building.
    if (m_open) {
        m_open = false;
        m_setup.close(false);
    }
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
