/*
 * Takes up to three criteria, runs them as a library search, and hands the workout of a chosen
 * result row to a callback. The search keeps its results in m_results and fills the grid from them
 * in the same order, so a grid row number is also an index into m_results, and picking relies on
 * that. Because the results are a snapshot, a pick reads the workout from the library again before
 * handing it over. The showWorkout callback has to be set from outside for a pick to succeed, and
 * a pick closes the window only after that callback has accepted.
 */
#include "ui/library/WSearch.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "library/DistanceUnit.h"
#include "library/SearchMessages.h"
#include "library/WorkoutLibrary.h"
#include "store/FileNames.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vornella::ui {

WSearch::WSearch(store::Session& session, core::Dialogs& dialogs, const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("w_search"));
    setWindowTitle(QStringLiteral("Workout Search"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::Search));
    // Closing also destroys the window, so a pointer to it must not be used after close() unless
    // it is a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);

    m_workout = named(new QLineEdit(this), "txtS_WORK");
    m_workout->setMaxLength(30);
    m_set = named(new QLineEdit(this), "txtS_SET");
    m_set->setMaxLength(30);
    m_yards = named(new QLineEdit(this), "txtS_YARDS");
    // The upper bound of nine digits stays within the int range the validator works in. The box
    // may also stay empty, which search() reads as 0.
    m_yards->setValidator(new QIntValidator(0, 999'999'999, m_yards));
    m_yards->setAlignment(Qt::AlignRight);
    m_search = button(this, "btnSEARCH", QStringLiteral("Search"));
    m_cancel = button(this, "btnCANCEL", QStringLiteral("Cancel"));
    m_grid = named(new QTableWidget(0, 3, this), "grdWSRCH");
    // The captions name the library's distance unit.
    const QString unit = library::distanceUnit(m_session);
    const QString word = library::unitWord(unit);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Workout"), QStringLiteral("Set Name"), QStringLiteral("Workout ") + word});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_instruction = label(this, "lblINSTRUCTION",
                          QStringLiteral("Double click on a workout to select it and return to Workouts"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblENTER", QStringLiteral("Enter search information")), 0, 0, 1, 3);
    grid->addWidget(label(this, "lblS_WORK", QStringLiteral("Workout name contains")), 1, 0);
    grid->addWidget(m_workout, 1, 1);
    grid->addWidget(label(this, "lblS_SET", QStringLiteral("Contains set containing")), 2, 0);
    grid->addWidget(m_set, 2, 1);
    grid->addWidget(label(this, "lblS_YARDS",
                          unit == QLatin1String("YARDS") ? QStringLiteral("Total workout yardage")
                                                         : QStringLiteral("Total workout ") + word.toLower()),
                    3, 0);
    grid->addWidget(m_yards, 3, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->addWidget(m_grid, 5, 0, 1, 3);
    grid->addWidget(m_instruction, 6, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    m_workout->setMinimumWidth(m_workout->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    m_yards->setMinimumWidth(m_yards->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);

    connect(m_search, &QPushButton::clicked, this, &WSearch::search);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    // The filter sees key presses before the grid and the boxes do, which lets Enter be handled in
    // one place.
    m_grid->installEventFilter(this);
    for (QLineEdit* box : {m_workout, m_set, m_yards})
        box->installEventFilter(this);

    // Both stay hidden until a search finds something. A later search without a match leaves the
    // grid on screen with no rows.
    m_grid->hide();
    m_instruction->hide();
}

WSearch::~WSearch() = default;

void WSearch::search()
{
    library::WorkoutSearch::Criteria criteria;
    criteria.S_WORK = m_workout->text();
    criteria.S_SET = m_set->text();
    criteria.S_YARDS = m_yards->text().trimmed().toLongLong();
    m_results = library::WorkoutSearch(m_session).search(criteria);

    // Going through zero rows discards the items of the previous search before the new count is
    // set.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_results.size()));
    for (int r = 0; r < m_results.size(); ++r) {
        const auto& row = m_results.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(row.workout));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.setNAME));
        auto* yards = new QTableWidgetItem(QString::number(row.DIST));
        yards->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 2, yards);
    }
    // The criteria are emptied whether or not anything matched, so the next search starts from
    // blank boxes.
    m_workout->clear();
    m_set->clear();
    m_yards->clear();
    if (m_results.isEmpty()) {
        m_dialogs.ask(library::SearchMessages::noMatch());
    } else {
        m_grid->show();
        m_instruction->show();
        // Selecting also makes row 0 the current row, so Enter in the grid picks the first result
        // without a click.
        m_grid->selectRow(0);
    }
    m_workout->setFocus();
}

void WSearch::pick(int row)
{
    // Enter in a grid without a current row arrives here as -1 and is dropped.
    if (row < 0 || row >= m_results.size())
        return;
    const QString workout = m_results.at(row).workout;
    if (!library::WorkoutLibrary(m_session).read(workout).exists()) {
        m_dialogs.ask(library::SearchMessages::workoutGone());
        return;
    }
    // An unset callback counts as a refusal, since calling an empty std::function would throw.
    // After a refusal the window stays open with its results, so the pick can be repeated.
    if (!showWorkout || !showWorkout(workout)) {
        m_dialogs.ask(library::SearchMessages::callerBusy());
        return;
    }
    close();
}

bool WSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a criterion's box searches, as the Search button does.
    if (event->type() == QEvent::KeyPress && watched != m_grid) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            // Returning true consumes the key, so the box does not handle Enter a second time.
            return true;
        }
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a result row picks it, as a double-click does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick(m_grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
