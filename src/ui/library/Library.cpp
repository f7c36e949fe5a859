/*
 * Shows the library's sets and workouts side by side and deletes, moves, displays and prints them.
 * m_sets and m_workouts are the screen's own copies, and two table models paint from them by row
 * number, so a copy and its model's row count must change together; buildSetList() and
 * buildWorkoutList() do both. The delete and category handlers turn selected rows into values,
 * hand them to library::LibraryFunctions and rebuild the list concerned. start() must follow
 * construction, since it opens the tables, takes the claim and fills the lists. closeEvent() packs
 * and then gives up the claim.
 */
#include "ui/library/Library.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"
#include "ui/shell/TableClaim.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

namespace vornella::ui {

// The rows of one list, read from the screen's own copy of the library's rows as the view paints
// them, so that a list of thousands of sets opens without an item per cell.
class LibraryRowsModel : public QAbstractTableModel
{
public:
    using Cell = std::function<QString(int row, int column)>;

    // The number of headers fixes the number of columns. The cell function is called again
    // whenever a text is needed, so what it captures must stay valid for as long as the model
    // reports rows.
    LibraryRowsModel(QStringList headers, Cell cell, QObject* parent)
        : QAbstractTableModel(parent), m_headers(std::move(headers)), m_cell(std::move(cell))
    {}

    // Call this after the rows behind m_cell have been replaced, because the view may ask for any
    // row below the new count from then on. The reset also makes the view drop its selection,
    // which refreshLists() has to restore.
    void reset(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    void setRightAligned(int column) { m_rightAligned = column; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent is a cell of this flat table and has no children. Without this answer the
        // tree view would find the whole list again beneath each row.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row check keeps an index from before a reset away from m_cell, which reads the
        // copies with at() and needs a row inside them.
        if (!index.isValid() || index.row() >= m_rows)
            return {};
        // The tooltip carries the same text as the cell, so a name cut off by a narrow column can
        // still be read in full.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_cell(index.row(), index.column());
        if (role == Qt::TextAlignmentRole && index.column() == m_rightAligned)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return {};
    }

private:
    QStringList m_headers;
    Cell m_cell;
    // Zero until the first reset, so the views can be built and shown before start() has read
    // anything.
    int m_rows = 0;
    // The starting value -1 matches no column, so a list that never calls setRightAligned() keeps
    // the default alignment.
    int m_rightAligned = -1;
};

namespace {

// This entry goes first in the box and is recognised by its index 0, not by its text. A category
// stored under the same words is therefore still taken as an ordinary one.
const QString kNewCategory = QStringLiteral("NEW CATEGORY");

// The model goes in before the columns are set up, because hiding a column and giving it a resize
// mode work on columns the header already knows.
QTreeView* listView(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = named(new QTreeView(parent), name);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // One row is measured for all of them, which spares a long list the work of measuring each.
    // This holds only while every row has the same height.
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy a right-click arrives as customContextMenuRequested, the signal that leads
    // to showDisplay().
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The third column holds the record of the first row, for no eye.
    view->setColumnHidden(2, true);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    return view;
}

QList<int> selectedRows(const QTreeView* view)
{
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model may return rows in the order they were picked. Picking rows 7, 2 and 5
    // gives 2, 5, 7 here, so reports and deletions follow the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

Library::Library(store::Session& session, core::Dialogs& dialogs, const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs), m_library(session)
{
    setObjectName(QStringLiteral("library"));
    setWindowTitle(QStringLiteral("Library Functions"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::LibraryFunctions));
    setAttribute(Qt::WA_DeleteOnClose);

    // The function looks into m_sets at each call and holds no copy, so a rebuilt list shows
    // through the same model.
    m_setRows = new LibraryRowsModel(
        {QStringLiteral("Category"), QStringLiteral("Set"), QString()},
        [this](int row, int column) {
            const auto& set = m_sets.at(row);
            return column == 0 ? set.category : column == 1 ? set.name : QString::number(set.firstRecord);
        },
        this);
    m_workoutRows = new LibraryRowsModel(
        {QStringLiteral("Workout"), QStringLiteral("Distance"), QString()},
        [this](int row, int column) {
            const auto& workout = m_workouts.at(row);
            // The distance is padded to ten characters: 1500 becomes six blanks and the four
            // digits.
            return column == 0   ? workout.name
                   : column == 1 ? QString::number(workout.distance).rightJustified(10)
                                 : QString::number(workout.firstRecord);
        },
        this);
    m_workoutRows->setRightAligned(1);
    m_setList = listView(this, "lstSETS", m_setRows);
    m_workoutList = listView(this, "lstWORKOUTS", m_workoutRows);

    auto* instruction =
        label(this, "lblINSTRUCTION",
              QStringLiteral("Select Multiple Sets or Workouts by holding down the <CTRL> "
                             "button and clicking on the items you want to select, then click "
                             "the button to execute a command on the selected items."));
    instruction->setWordWrap(true);

    auto* setDelete = button(this, "cmdSDELE", QStringLiteral("Delete"));
    auto* setChange = button(this, "cmdSCHANGE", QStringLiteral("Category Change"));
    auto* setPrint = button(this, "cmdSPRINT", QStringLiteral("Print Set(s)"));
    m_setPreview = named(new QCheckBox(QStringLiteral("Preview"), this), "chkSPREVIEW");
    auto* setLibrary = button(this, "cmdSETLIB", QStringLiteral("Print Set Library"));
    auto* workoutDelete = button(this, "cmdWDELE", QStringLiteral("Delete"));
    auto* workoutPrint = button(this, "cmdWPRINT", QStringLiteral("Print Workout(s)"));
    workoutPrint->setToolTip(QStringLiteral("Assumes 1 minute between sets"));
    m_workoutPreview = named(new QCheckBox(QStringLiteral("Preview"), this), "chkWPREVIEW");
    auto* workoutLibrary = button(this, "cmdWRKLIB", QStringLiteral("Print Workout Library"));
    auto* exit = button(this, "cmdEXIT", QStringLiteral("Exit"));

    // The category-change panel, below the set buttons.
    m_categoryPanel = named(new QGroupBox(this), "pnlCATEGORY");
    m_category = named(new QComboBox(m_categoryPanel), "cmbCATEGORY");
    chooseOnlyFromOpenList(m_category);
    m_newCategory = named(new QLineEdit(m_categoryPanel), "txtCATEGORY");
    m_categoryOk = button(m_categoryPanel, "cmdCHGOK", QStringLiteral("OK"));
    auto* categoryCancel = button(m_categoryPanel, "cmdCHGCANCEL", QStringLiteral("CANCEL"));
    auto* panel = new QGridLayout(m_categoryPanel);
    panel->addWidget(label(m_categoryPanel, "lblCHANGE", QStringLiteral("Change selected sets to Category:")),
                     0, 0, 1, 2);
    panel->addWidget(m_category, 1, 0, 1, 2);
    panel->addWidget(m_newCategory, 2, 0, 1, 2);
    panel->addWidget(m_categoryOk, 3, 0);
    panel->addWidget(categoryCancel, 3, 1);
    m_category->setMinimumWidth(m_category->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);

    auto* sets = named(new QGroupBox(QStringLiteral("Sets"), this), "fraSETS");
    auto* setButtons = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{setDelete, setChange, setPrint, m_setPreview, setLibrary})
        setButtons->addWidget(w);
    setButtons->addWidget(m_categoryPanel);
    setButtons->addStretch(1);
    // The buttons' column is as wide as the panel from the start, so that the list keeps its width
    // when the panel shows.
    auto* setColumn = new QWidget(sets);
    setColumn->setLayout(setButtons);
    setButtons->setContentsMargins(0, 0, 0, 0);
    // The panel's layout must be filled by now, or its size hint would not cover the controls it
    // has to make room for.
    setColumn->setMinimumWidth(m_categoryPanel->sizeHint().width());
    auto* setSide = new QHBoxLayout(sets);
    setSide->addWidget(m_setList, 1);
    setSide->addWidget(setColumn);

    auto* workouts = named(new QGroupBox(QStringLiteral("Workouts"), this), "fraWORKOUTS");
    auto* workoutButtons = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{workoutDelete, workoutPrint, m_workoutPreview, workoutLibrary})
        workoutButtons->addWidget(w);
    workoutButtons->addStretch(1);
    auto* workoutSide = new QHBoxLayout(workouts);
    workoutSide->addWidget(m_workoutList, 1);
    workoutSide->addLayout(workoutButtons);

    auto* page = new QVBoxLayout(this);
    page->addWidget(instruction);
    auto* sides = new QHBoxLayout;
    sides->addWidget(sets, 1);
    sides->addWidget(workouts, 1);
    page->addLayout(sides, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);
    page->addLayout(bottom);

    // The right-click display, over the screen, as tall as its lines.
    m_display = named(new QListWidget(this), "lstDISPLAY");
    // The display belongs to no layout, so showDisplay() is free to size it and lay it over the
    // other controls. Without focus, it leaves the keyboard with the list.
    m_display->setFrameShape(QFrame::Box);
    m_display->setFocusPolicy(Qt::NoFocus);
    m_display->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_display->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_display->hide();
    // The list widget and its viewport are both watched because eventFilter() takes the mouse
    // leaving from the widget and clicks from the viewport.
    for (QWidget* watched : {static_cast<QWidget*>(m_display), m_display->viewport(), m_setList->viewport(),
                             m_workoutList->viewport()})
        watched->installEventFilter(this);

    connect(setDelete, &QPushButton::clicked, this, &Library::deleteSets);
    connect(workoutDelete, &QPushButton::clicked, this, &Library::deleteWorkouts);
    connect(setChange, &QPushButton::clicked, this, &Library::openCategoryPanel);
    // activated comes only from a choice by the user, so clearing and refilling the box in
    // openCategoryPanel() does not run categoryChosen().
    connect(m_category, &QComboBox::activated, this, &Library::categoryChosen);
    connect(m_categoryOk, &QPushButton::clicked, this, &Library::changeCategory);
    connect(categoryCancel, &QPushButton::clicked, this, &Library::closeCategoryPanel);
    m_newCategory->installEventFilter(this);
    // All chosen sets go into one report, and their values are copied at the click. With nothing
    // selected there is still one report, made from an empty list.
    connect(setPrint, &QPushButton::clicked, this, [this] {
        const QList<library::LibraryFunctions::Set> chosen = selectedSets();
        print({[this, chosen] {
                  return m_library.setReport(chosen);
              }},
              m_setPreview->isChecked());
    });
    // Each workout becomes a report of its own, unlike the sets. If the second of three fails, the
    // first has been printed and the third is not tried; with nothing selected, nothing is
    // printed.
    connect(workoutPrint, &QPushButton::clicked, this, [this] {
        QList<std::function<library::Report()>> reports;
        for (const QString& name : selectedWorkouts())
            reports << [this, name] {
                return m_library.workoutReport(name);
            };
        print(reports, m_workoutPreview->isChecked());
    });
    connect(setLibrary, &QPushButton::clicked, this, [this] {
        print({[this] {
                  return m_library.libraryReport(library::LibraryListing::Which::Sets);
              }},
              m_setPreview->isChecked());
    });
    connect(workoutLibrary, &QPushButton::clicked, this, [this] {
        print({[this] {
                  return m_library.libraryReport(library::LibraryListing::Which::Workouts);
              }},
              m_workoutPreview->isChecked());
    });
    connect(m_setList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDisplay(m_setList, at); });
    connect(m_workoutList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDisplay(m_workoutList, at); });
    connect(exit, &QPushButton::clicked, this, &Library::exitClicked);

    m_categoryPanel->hide();
    m_newCategory->hide();
}

Library::~Library()
{
    // The lists read the rows held here, which go before the lists do.
    m_setRows->reset(0);
    m_workoutRows->reset(0);
}

void Library::start()
{
    // The tables are opened before anything below reads the library, the category width included.
    m_library.open();
    // The lists follow every change of the library, whichever screen made it.
    m_claim = new TableClaim(this, m_session,
                             {QStringLiteral("SET"), QStringLiteral("WORKOUT"), QStringLiteral("SYSCOM")},
                             [this] { refreshLists(); });
    m_setPreview->setChecked(true);
    m_workoutPreview->setChecked(true);
    m_newCategory->setMaxLength(m_library.categoryWidth());
    buildSetList();
    buildWorkoutList();
    m_setList->setFocus();
    // Set last, so that a window activation arriving earlier does not make event() read the
    // library before it has been opened.
    m_started = true;
}

// The copy is replaced first and the row count after it. The selection is lost in the reset, so
// code that needs it must take it beforehand.
void Library::buildSetList()
{
    m_sets = m_library.sets();
    m_setRows->reset(int(m_sets.size()));
}

void Library::buildWorkoutList()
{
    m_workouts = m_library.workouts();
    m_workoutRows->reset(int(m_workouts.size()));
}

// Returns copies, not row numbers, so the result stays right when the lists are rebuilt while a
// dialog is open.
QList<library::LibraryFunctions::Set> Library::selectedSets() const
{
    QList<library::LibraryFunctions::Set> out;
    for (int row : selectedRows(m_setList))
        out << m_sets.at(row);
    return out;
}

QStringList Library::selectedWorkouts() const
{
    QStringList out;
    for (int row : selectedRows(m_workoutList))
        out << m_workouts.at(row).name;
    return out;
}

// Selected rows are remembered by what they hold, as their numbers may shift. If the set in row 2
// is selected and another screen deletes the one in row 0, the same set comes back selected in row
// 1. Rows that are gone simply find no match.
void Library::refreshLists()
{
    QSet<QString> sets;
    // The null character keeps category and name apart. Without it, category AB with set C and
    // category A with set BC would both give ABC.
    for (const auto& set : selectedSets())
        sets.insert(set.category + QChar(0) + set.name);
    const QStringList workoutNames = selectedWorkouts();
    const QSet<QString> workouts(workoutNames.cbegin(), workoutNames.cend());
    // Both scroll positions are read before the rebuild, since resetting the models can move the
    // bars.
    const int setTop = m_setList->verticalScrollBar()->value();
    const int workoutTop = m_workoutList->verticalScrollBar()->value();
    buildSetList();
    buildWorkoutList();
    auto reselect = [](QTreeView* view, int rows, const std::function<bool(int)>& wanted) {
        QItemSelection selection;
        for (int row = 0; row < rows; ++row)
            if (wanted(row))
                selection.select(view->model()->index(row, 0), view->model()->index(row, 1));
        // The Rows flag widens the selection to whole rows, the hidden third column included.
        // selectedRows() needs that, because Qt reports a row there only when all its columns are
        // selected.
        view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    if (!sets.isEmpty())
        reselect(m_setList, int(m_sets.size()), [this, &sets](int row) {
            return sets.contains(m_sets.at(row).category + QChar(0) + m_sets.at(row).name);
        });
    if (!workouts.isEmpty())
        reselect(m_workoutList, int(m_workouts.size()),
                 [this, &workouts](int row) { return workouts.contains(m_workouts.at(row).name); });
    m_setList->verticalScrollBar()->setValue(setTop);
    m_workoutList->verticalScrollBar()->setValue(workoutTop);
}

void Library::deleteSets()
{
    // Asked with nothing selected too: the answer then deletes nothing.
    const QList<library::LibraryFunctions::Set> chosen = selectedSets();
    if (m_dialogs.ask(library::LibraryFunctions::confirmDeleteSets()) == core::Dialogs::Answer::Yes &&
        !chosen.isEmpty()) {
        // Some sets may be refused and are then named in a message. What is deleted here leaves
        // the files only when closeEvent() packs them.
        const library::LibraryFunctions::Outcome outcome = m_library.deleteSets(chosen);
        if (!outcome.refused.isEmpty())
            m_dialogs.ask(library::LibraryFunctions::setsUsed(outcome.refused));
    }
    // The list is read again after a No as well, which also clears the selection.
    buildSetList();
}

// Workouts are handed over by name alone, where sets go as whole records, and no refusals are
// looked at here.
void Library::deleteWorkouts()
{
    const QStringList chosen = selectedWorkouts();
    if (m_dialogs.ask(library::LibraryFunctions::confirmDeleteWorkouts()) == core::Dialogs::Answer::Yes &&
        !chosen.isEmpty())
        m_library.deleteWorkouts(chosen);
    buildWorkoutList();
}

// Puts the panel back to its starting state each time. A category left over in m_chosenCategory
// would otherwise be used by changeCategory() without having been picked this time.
void Library::openCategoryPanel()
{
    m_category->clear();
    m_category->addItem(kNewCategory);
    m_category->addItems(m_library.categories());
    // No entry is preselected, so pressing OK at once leads to the message that no category was
    // chosen.
    m_category->setCurrentIndex(-1);
    m_category->setEnabled(true);
    m_category->show();
    m_chosenCategory.clear();
    m_newCategory->clear();
    m_newCategory->hide();
    m_categoryPanel->show();
    m_category->setFocus();
}

void Library::categoryChosen(int index)
{
    // Index 0 leaves m_chosenCategory alone. After picking SPRINT and then the new-category entry,
    // an empty field still moves the sets to SPRINT.
    if (index > 0)
        m_chosenCategory = m_category->itemText(index);
    // The text field takes the place of the box, which returns when the panel is closed or opened
    // afresh.
    if (index == 0) {
        m_category->hide();
        m_category->setEnabled(false);
        m_newCategory->clear();
        m_newCategory->show();
        m_newCategory->setFocus();
    }
}

void Library::changeCategory()
{
    // A new category left empty keeps the category chosen before it; with none chosen either, no
    // set goes into a category without a name.
    QString category = m_newCategory->isVisible() ? m_newCategory->text().trimmed() : QString();
    if (category.isEmpty())
        category = m_chosenCategory;
    if (category.isEmpty()) {
        m_dialogs.ask(library::LibraryFunctions::noCategoryChosen());
        if (m_newCategory->isVisible())
            m_newCategory->setFocus();
        else
            m_category->setFocus();
        return;
    }
    // This check and the next apply to a typed name and to a picked one alike. Each returns with
    // the panel still open, so another name can be tried.
    if (!m_library.categoryFits(category)) {
        m_dialogs.ask(library::LibraryFunctions::categoryTooLong(m_library.categoryWidth()));
        m_newCategory->setFocus();
        return;
    }
    // An empty refusal means the name is accepted; otherwise the text is the reason shown to the
    // user.
    if (const QString refusal = m_library.categoryRefusal(category); !refusal.isEmpty()) {
        m_dialogs.ask(library::LibraryFunctions::categoryRefused(refusal));
        m_newCategory->setFocus();
        return;
    }
    // The selection is read now, not when the panel opened, so it can still be changed while the
    // panel is showing.
    const library::LibraryFunctions::Outcome outcome = m_library.changeCategory(selectedSets(), category);
    if (!outcome.refused.isEmpty())
        m_dialogs.ask(library::LibraryFunctions::setsNotMoved(outcome.refused, category));
    buildSetList();
    closeCategoryPanel();
}

// Both CANCEL and a finished change end here. The last chosen category is not cleared, because
// openCategoryPanel() does that before it can be used again.
void Library::closeCategoryPanel()
{
    m_category->setCurrentIndex(-1);
    m_category->setEnabled(true);
    m_category->show();
    m_newCategory->hide();
    m_categoryPanel->hide();
}

void Library::showDisplay(QTreeView* list, const QPoint& at)
{
    // The row under the mouse, else the row last clicked.
    QModelIndex index = list->indexAt(at);
    if (!index.isValid())
        index = list->currentIndex();
    if (!index.isValid())
        return;
    // The row number leads straight into the matching copy, which works because the model and the
    // copy hold the same rows in the same order.
    const QStringList lines = list == m_setList ? m_library.setDisplay(m_sets.at(index.row()))
                                                : m_library.workoutDisplay(m_workouts.at(index.row()).name);
    if (lines.isEmpty())
        return;
    m_display->clear();
    m_display->addItems(lines);
    // Every line is taken to be as tall as the first, and at least one pixel.
    const int rowHeight = std::max(1, m_display->sizeHintForRow(0));
    const int frame = 2 * m_display->frameWidth();
    int width = m_display->sizeHintForColumn(0) + frame + 8;
    // As tall as its lines, but never taller than the screen: a long set scrolls inside it.
    const int fullHeight = rowHeight * int(lines.size()) + frame;
    // With 20 lines of 16 pixels and a frame of 2, the full height is 322. On a screen 300 high
    // the display gets 292, and the width grows to make room for the scroll bar.
    const int height = std::min(fullHeight, this->height() - 8);
    if (height < fullHeight)
        width += m_display->verticalScrollBar()->sizeHint().width();
    // Limited only after the scroll bar has been added, so the final width still leaves 8 pixels
    // of the screen free.
    width = std::min(width, this->width() - 8);
    m_display->resize(width, height);
    // Under the mouse, so that moving away hides it.
    QPoint place = list->viewport()->mapTo(this, at) - QPoint(4, 4);
    // On a screen 800 wide, a display of 300 can start anywhere from 4 to 496. The inner max keeps
    // the upper bound from dropping below 4, which std::clamp requires.
    place.setX(std::clamp(place.x(), 4, std::max(4, this->width() - width - 4)));
    place.setY(std::clamp(place.y(), 4, std::max(4, this->height() - height - 4)));
    m_display->move(place);
    m_display->show();
    m_display->raise();
}

void Library::print(const QList<std::function<library::Report()>>& reports, bool preview)
{
    // Each report is built just before it is printed, so those after a failure are never made. If
    // printReport has not been set, the first report counts as failed.
    for (const auto& make : reports) {
        const library::PrintOutcome outcome =
            printReport ? printReport(make(), preview)
                        : library::PrintOutcome::failed(QStringLiteral("NOTHING WAS PRINTED."));
        if (!outcome.printed) {
            m_dialogs.ask(outcome.message());
            return;
        }
        // The screen has no status line: a report kept as a file says where it went.
        if (!outcome.savedTo.isEmpty())
            m_dialogs.ask({outcome.doneStatus(QString()), QStringLiteral("SAVED AS PDF"),
                           core::Dialogs::Icon::Information, core::Dialogs::Buttons::Ok,
                           core::Dialogs::Answer::Ok});
    }
}

void Library::exitClicked()
{
    close();
}

// Every event still goes on to QWidget, the activation included, since the refresh comes in
// addition to the normal handling.
bool Library::event(QEvent* event)
{
    // Coming back from another window, the lists show the library as it is now.
    if (event->type() == QEvent::WindowActivate && m_started)
        refreshLists();
    return QWidget::event(event);
}

void Library::closeEvent(QCloseEvent* event)
{
    // Leaving the screen removes the deleted sets and workouts from the files, unless another
    // screen works on them; the tables stay open while another screen does.
    if (m_claim != nullptr && !m_packed) {
        // The claim is given up only after packing, because pack() is told its holder. m_packed
        // keeps a second close event from doing this again, and m_claim is null if start() never
        // ran.
        m_library.pack(m_claim->holder());
        m_packed = true;
        m_claim->leave();
    }
    event->accept();
}

// Hiding the display does not use up the click, so the same press can still select a row in the
// list.
bool Library::eventFilter(QObject* watched, QEvent* event)
{
    // The display goes when the mouse leaves it, or at a click on it or on a list.
    if ((watched == m_display && event->type() == QEvent::Leave) ||
        (event->type() == QEvent::MouseButtonPress &&
         (watched == m_display->viewport() || watched == m_setList->viewport() ||
          watched == m_workoutList->viewport())))
        m_display->hide();
    // A confirm key in the new-category field only moves the focus to OK and does not press it.
    // Returning true keeps the key from reaching the field.
    if (watched == m_newCategory && event->type() == QEvent::KeyPress &&
        isConfirmKey(static_cast<QKeyEvent*>(event))) {
        m_categoryOk->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
