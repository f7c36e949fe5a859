/*
 * Lets the coach pick sets and workouts of the library and writes them to an export file.
 * fillLists reads both lists, and from then on a tree row is an index into m_sets or m_workouts,
 * which the later steps rely on. Selecting workouts also selects their sets, and exportNow turns
 * the selected rows into a choice, has scratch data built from it and then archived, with the
 * coach's consent between the two. Right-clicks are caught by the event filter and answered with a
 * floating list of a row's contents.
 */
#include "ui/exchange/Export.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "exchange/ExchangeMessages.h"
#include "library/LibraryFunctions.h"
#include "library/SetLibrary.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/exchange/DisplayList.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// The captions are also the state of the two select buttons: the toggles compare a button's text
// with kSelectAll to decide what a click does, so changing a caption changes the next click.
const QString kSelectAll = QStringLiteral("Select All");
const QString kUnselectAll = QStringLiteral("Unselect All");

// Makes a tree without branches that serves as a two-column list. Sorting is not turned on and has
// to stay off, because rows are matched to m_sets and m_workouts by position.
QTreeWidget* choiceList(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* list = named(new QTreeWidget(parent), name);
    list->setColumnCount(2);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformRowHeights(true);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A tree's header stretches its last section by default, which would override fitting the
    // second column to its contents.
    list->header()->setStretchLastSection(false);
    list->setContextMenuPolicy(Qt::DefaultContextMenu);
    return list;
}

} // namespace

// Both trees must exist before the event filter is installed, since eventFilter asks each for its
// viewport, and fillLists needs the finished trees.
Export::Export(store::Session& session, core::Dialogs& dialogs, const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs), m_export(session)
{
    setObjectName(QStringLiteral("export"));
    setWindowTitle(QStringLiteral("EXPORT"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::ExportImport));
    // The screen deletes itself when closed, so open() need not keep its pointer; one that will be
    // closed has to be made with new.
    setAttribute(Qt::WA_DeleteOnClose);

    m_setList = choiceList(this, "lstSETS", {QStringLiteral("Category"), QStringLiteral("Set")});
    m_setSelect = button(this, "cmdSSELECT", kSelectAll);
    m_workoutList = choiceList(this, "lstWORKOUTS", {QStringLiteral("Workout"), QStringLiteral("Distance")});
    m_workoutSelect = button(this, "cmdWSELECT", kSelectAll);
    m_file = named(new QLineEdit(this), "txtEXFILE");
    CapsLock::typesAsTyped(m_file);
    m_browse = button(this, "cmdBROWSE", QStringLiteral("Browse"));
    m_exportButton = button(this, "cmdEXPORT", QStringLiteral("EXPORT"));
    m_exit = button(this, "cmdEXIT", QStringLiteral("EXIT"));

    auto* grid = new QGridLayout(this);
    auto* sets = new QVBoxLayout;
    sets->addWidget(label(this, "lblSETS", QStringLiteral("Sets")));
    sets->addWidget(m_setList, 1);
    sets->addWidget(m_setSelect, 0, Qt::AlignLeft);
    auto* workouts = new QVBoxLayout;
    workouts->addWidget(label(this, "lblWORKOUTS", QStringLiteral("Workouts")));
    workouts->addWidget(m_workoutList, 1);
    workouts->addWidget(m_workoutSelect, 0, Qt::AlignLeft);
    grid->addLayout(sets, 0, 0);
    grid->addLayout(workouts, 0, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(label(this, "lblEXPORTTO", QStringLiteral("Export To:")));
    file->addWidget(m_file, 1);
    file->addWidget(m_browse);
    grid->addLayout(file, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Wide enough for the longer caption, so that a button keeps its width when its caption
    // changes.
    for (QPushButton* b : {m_setSelect, m_workoutSelect})
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(kUnselectAll) + 24);
    // Made after the other children, the display is stacked above them, and it belongs to no
    // layout, so showLines can place it anywhere.
    m_display = new DisplayList(this);

    connect(m_workoutList, &QTreeWidget::itemSelectionChanged, this, &Export::selectSetsOfWorkouts);
    connect(m_workoutSelect, &QPushButton::clicked, this, &Export::toggleWorkouts);
    connect(m_setSelect, &QPushButton::clicked, this, &Export::toggleSets);
    connect(m_browse, &QPushButton::clicked, this, &Export::browse);
    connect(m_exportButton, &QPushButton::clicked, this, &Export::exportNow);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    // A tree gets its mouse and context menu events through its viewport, so the filter watches
    // the viewports and not the trees.
    m_setList->viewport()->installEventFilter(this);
    m_workoutList->viewport()->installEventFilter(this);

    fillLists();
}

Export::~Export() = default;

void Export::open(ProgramContext& context)
{
    auto* screen =
        new Export(context.session, context.dialogs, context.settings.main_dir, context.mainWindow);
    // The lists show the library as it is; nothing else changes it while the screen is up.
    screen->setWindowModality(Qt::ApplicationModal);
    // The modality is set before this call because Qt does not apply a change of it to a window
    // already shown.
    showRemembered(screen, context.settings.main_dir, true);
    screen->raise();
    screen->activateWindow();
}

// Items are added in the order of the entries, so row 3 of a tree is entry 3 of its list.
// Reordering one side alone would make the screen show and export the wrong entries.
void Export::fillLists()
{
    m_sets = m_export.sets();
    m_workouts = m_export.workouts();
    m_setList->clear();
    m_workoutList->clear();
    QList<QTreeWidgetItem*> setItems;
    for (const auto& s : m_sets)
        setItems.append(new QTreeWidgetItem({s.category, s.name}));
    m_setList->addTopLevelItems(setItems);
    QList<QTreeWidgetItem*> workoutItems;
    for (const auto& w : m_workouts) {
        // The distance is padded to ten characters: 1500 gets six spaces in front, and a longer
        // number is not cut.
        auto* item = new QTreeWidgetItem({w.name, QString::number(w.distance).rightJustified(10)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        workoutItems.append(item);
    }
    m_workoutList->addTopLevelItems(workoutItems);
}

// Runs whenever the workout selection changes. It gathers all selected names, not just the new
// one, and selects the rows of m_sets that rowsSelectedBy returns for them.
void Export::selectSetsOfWorkouts()
{
    QStringList chosen;
    for (int i = 0; i < m_workoutList->topLevelItemCount(); ++i)
        if (m_workoutList->topLevelItem(i)->isSelected())
            chosen << m_workouts.at(i).name;
    // With no workout left, neither the sets nor the caption change. The clearSelection of
    // toggleWorkouts also comes through here and ends at this test.
    if (chosen.isEmpty())
        return;
    // A workout's sets are added to the selection, never taken from it.
    for (int row : m_export.rowsSelectedBy(m_sets, chosen))
        m_setList->topLevelItem(row)->setSelected(true);
    // One chosen workout is enough to turn the caption, so the next click on the button clears
    // both lists instead of selecting the rest.
    m_workoutSelect->setText(kUnselectAll);
}

void Export::toggleWorkouts()
{
    if (m_workoutSelect->text() == kSelectAll) {
        {
            // The signal of selectAll would run selectSetsOfWorkouts as well; with it held back,
            // the call below is the only run.
            const QSignalBlocker quiet(m_workoutList);
            m_workoutList->selectAll();
        }
        selectSetsOfWorkouts();
        // Needed for a library without workouts, where selectSetsOfWorkouts returns before it
        // reaches the caption.
        m_workoutSelect->setText(kUnselectAll);
    } else {
        m_workoutList->clearSelection();
        // Sets picked by hand are cleared too, not just those the workouts brought in, so both
        // captions go back.
        m_setList->clearSelection();
        m_workoutSelect->setText(kSelectAll);
        m_setSelect->setText(kSelectAll);
    }
}

// Works on the sets alone: selected workouts stay selected, and exportNow still passes on their
// names after their sets are cleared here.
void Export::toggleSets()
{
    if (m_setSelect->text() == kSelectAll) {
        m_setList->selectAll();
        m_setSelect->setText(kUnselectAll);
    } else {
        m_setList->clearSelection();
        m_setSelect->setText(kSelectAll);
    }
}

void Export::browse()
{
    QString chosen = m_dialogs.chooseSaveFile(QStringLiteral("Select or Create"), QString(),
                                              QStringLiteral("Export files (*.zwk)"));
    if (chosen.isEmpty())
        return;
    // A name without a suffix gets one: "spring" becomes "spring.zwk". Whatever follows the last
    // dot counts as a suffix, so "spring.2" stays as it is.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".zwk");
    m_file->setText(chosen);
}

void Export::exportNow()
{
    // A field holding nothing but spaces counts as empty. No suffix is added to a typed name here,
    // unlike in browse.
    const QString exfile = m_file->text().trimmed();
    if (exfile.isEmpty()) {
        m_dialogs.ask(exchange::ExchangeMessages::selectExportFile());
        m_browse->setFocus();
        return;
    }
    exchange::LibraryExport::Choice choice;
    for (int i = 0; i < m_workoutList->topLevelItemCount(); ++i)
        if (m_workoutList->topLevelItem(i)->isSelected())
            choice.workouts << m_workouts.at(i).name;
    for (int i = 0; i < m_setList->topLevelItemCount(); ++i)
        if (m_setList->topLevelItem(i)->isSelected())
            choice.sets << m_sets.at(i);
    // Nothing selected can mean the whole library, but only if the coach says yes; any other
    // answer ends the export.
    if (choice.isEmpty()) {
        if (m_dialogs.ask(exchange::ExchangeMessages::exportAll()) != core::Dialogs::Answer::Yes)
            return;
        choice = m_export.everything();
    }
    // Has to come before writeArchive, which is given the file name but not the choice. It also
    // runs before the last question, so a no there leaves the scratch data built and no archive
    // written.
    m_export.buildScratch(choice);
    if (m_dialogs.ask(exchange::ExchangeMessages::exportTo(exfile)) != core::Dialogs::Answer::Yes)
        return;
    const exchange::ArchiveOutcome written = m_export.writeArchive(exfile);
    if (!written.ok) {
        // An archive that did not take every table is no export: the coach is told why, and no
        // success follows.
        m_dialogs.ask(exchange::ExchangeMessages::notZipped(written.message));
        return;
    }
    m_dialogs.ask(exchange::ExchangeMessages::zipped(exfile));
    m_dialogs.ask(exchange::ExchangeMessages::exportSuccessful());
}

void Export::showSetContents(int row, QPoint at)
{
    if (row < 0 || row >= m_sets.size())
        return;
    // The set display of the library functions screen.
    const QStringList lines =
        library::LibraryFunctions(m_session).setDisplay({m_sets.at(row).category, m_sets.at(row).name});
    // The lines are already held in their own list, so the filter of the set table can be dropped
    // before they are shown.
    library::SetLibrary(m_session).setTable().clearFilter();
    m_display->showLines(lines, at);
}

void Export::showWorkoutContents(int row, QPoint at)
{
    if (row < 0 || row >= m_workouts.size())
        return;
    m_display->showLines(m_export.setsOf(m_workouts.at(row).name), at);
}

bool Export::eventFilter(QObject* watched, QEvent* event)
{
    // A right-click only shows a row's contents: the list never sees its press, which would select
    // the row and drop the coach's choice.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
        event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->button() == Qt::RightButton) &&
            (watched == m_setList->viewport() || watched == m_workoutList->viewport()))
            return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The display shows the row under the mouse, whichever rows are selected.
        for (QTreeWidget* list : {m_setList, m_workoutList})
            if (watched == list->viewport()) {
                // The event was sent to the viewport, so its position is already in the
                // coordinates indexAt expects.
                const QModelIndex index = list->indexAt(menu->pos());
                // The corner lies 4 pixels up and left of the mouse, (196, 116) for a click at
                // (200, 120), so the list opens under the pointer; it hides again when the mouse
                // leaves it.
                const QPoint at = mapFromGlobal(menu->globalPos()) - QPoint(4, 4);
                if (index.isValid()) {
                    if (list == m_setList)
                        showSetContents(index.row(), at);
                    else
                        showWorkoutContents(index.row(), at);
                }
                // A click below the last row shows nothing but is taken all the same.
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

// The EXIT button closes the window too, so both ways out release the session's tables here before
// the screen is deleted.
void Export::closeEvent(QCloseEvent* event)
{
    // An open EZ workout keeps its tables.
    m_session.closeUnclaimed();
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
