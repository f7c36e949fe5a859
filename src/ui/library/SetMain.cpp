/*
 * Runs the set screen: browsing, adding, editing, copying, deleting and printing sets. The mode
 * lies in the shared flags ADD_SET, EDIT_SET and ADD_INT and in m_copying, and the handlers branch
 * on them. The rows being worked on live in the list widget itself: putRow writes them, rows()
 * reads them back, lencalc totals them, and DONE sends them to m_library as a draft. catlstbld and
 * setlstbld rebuild the choosers and overwrite ICAT and ISET, so code that must keep a set saves
 * and restores both around them.
 */
#include "ui/library/SetMain.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "library/DistanceUnit.h"
#include "library/EditingValues.h"
#include "library/Notation.h"
#include "library/SetMessages.h"
#include "library/SetTotals.h"
#include "library/StoredText.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "ui/library/Rest.h"
#include "ui/library/SetEntryPanel.h"
#include "ui/library/SetPrintPanel.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"
#include "ui/shell/TableClaim.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

using library::IntervalRow;
using library::SetMessages;

// First entry of the category chooser while a set is added or edited. categoryClicked tests its
// position as well as its text, so a stored category with the same wording further down is not
// mistaken for it.
const QString kNewCategory = QStringLiteral("NEW CATEGORY");
// The row's identifier is kept on column 0 under this role, apart from the cell texts. putRow
// finds a row by it, so it must stay unique within the list.
constexpr int kIdRole = Qt::UserRole;
constexpr int kRowsInSight = 10;

} // namespace

// Only builds the controls; the library is opened and the choosers are filled in start(). With
// WA_DeleteOnClose an accepted close also destroys the object, so an owner cannot keep using a
// plain pointer to it afterwards.
SetMain::SetMain(store::Session& session, library::EditingValues& values, core::Dialogs& dialogs,
                 const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_values(values), m_dialogs(dialogs),
      m_library(session), m_graphics(core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")))
{
    setObjectName(QStringLiteral("set_main"));
    setWindowTitle(QStringLiteral("Set Information"));
    setWindowIcon(QIcon(store::FileNames::resolve(m_graphics, QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::Sets));
    setAttribute(Qt::WA_DeleteOnClose);
    m_upArrow = listPicture(m_graphics, "UPARR.BMP");
    m_downArrow = listPicture(m_graphics, "DWNARR.BMP");
    buildControls();
}

// Closing a visible rest dialog runs its reject() and so the onCancel callback, which uses
// m_entry. Here the entry panel still exists; the child widgets are destroyed later, by the
// QWidget base.
SetMain::~SetMain()
{
    if (m_rest)
        m_rest->close();
}

// Creates the controls of all modes at once, lays them out, connects them, and hides those that
// browsing does not use. Some share a grid cell, such as the category chooser and its text box, or
// the set chooser and the name box; the code that shows one of a pair has to hide the other.
void SetMain::buildControls()
{
    m_categoryLabel = label(this, "lblCATEGORY", QStringLiteral("Category"));
    m_category = named(new QComboBox(this), "cmbCATEGORY");
    m_category->setEditable(false);
    m_category->setMinimumContentsLength(30);
    m_categoryBox = named(new QLineEdit(this), "txtCATEGORY");
    m_categoryBox->setMaxLength(30);
    m_setLabel = label(this, "lblSET", QStringLiteral("Set"));
    m_set = named(new QComboBox(this), "cmbSETNAME");
    m_set->setMinimumContentsLength(30);
    m_setName = named(new QLineEdit(this), "txtSETNAME");
    m_setName->setMaxLength(30);
    m_search = button(this, "btnSEARCH", QStringLiteral("Search"));

    m_typeLabel = label(this, "lblTYPE", QStringLiteral("Type"));
    m_type = new NotationBox(this);
    m_typeError = refusalLabel(this, "lblTYPEERROR");

    m_list = named(new QTreeWidget(this), "lstSET");
    m_list->setColumnCount(6);
    m_list->setHeaderLabels({QStringLiteral("CNT/REP"), QStringLiteral("DISTANCE"), QStringLiteral("STROKE"),
                             QStringLiteral("TIME"), QString(), QString()});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // The cells are centred by blanks, so the list is set in a fixed-pitch face, each column as wide
    // as its cell.
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list is disabled outside editing, yet the coach still reads the set from it: its rows keep
    // the colours of an enabled list.
    QPalette readable = m_list->palette();
    for (QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::ButtonText})
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    m_list->setPalette(readable);
    const int charWidth = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each column gets its cell's characters plus two, and the first another 24 pixels for the
    // arrow picture. With digits 8 pixels wide, a cell of 10 characters gives 8 * 12 = 96 pixels,
    // or 120 in the first column.
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, charWidth * (IntervalRow::kShownWidths[size_t(c)] + 2) + (c == 0 ? 24 : 0));
    int listWidth = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < 4; ++c)
        listWidth += m_list->columnWidth(c);
    // The four cells side by side, without a scroll bar across (the header counts its two hidden
    // cells into the width to scroll, so the bar would scroll over nothing).
    m_list->setMinimumWidth(listWidth);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cells 4 and 5 of a row are hidden, not dropped: rows() reads all six cells back from the
    // list, so a row keeps its hidden values between loading and saving.
    m_list->setColumnHidden(4, true);
    m_list->setColumnHidden(5, true);
    m_list->header()->setDefaultAlignment(Qt::AlignCenter);
    m_list->header()->setStretchLastSection(false);
    m_list->setEnabled(false);
    // Ten interval rows stay in sight in every mode, REST and PAUSE rows included.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Based on the taller of text and picture plus 6 pixels. A text height of 16 with no taller
    // picture gives 22 a row, so 220 for the ten rows, to which the header and the frame are
    // added.
    const int rowHeight = qMax(m_list->fontMetrics().height(), m_list->iconSize().height()) + 6;
    m_list->setMinimumHeight(m_list->header()->sizeHint().height() + kRowsInSight * rowHeight +
                             2 * m_list->frameWidth());

    m_yardsLabel = label(this, "lblTOTYRDS", QStringLiteral("TOTAL YARDS"));
    m_yards = readOnlyBox(this, "txtTOTYRDS");
    m_timeLabel = label(this, "lblTOTTIME", QStringLiteral("TOTAL TIME"));
    m_time = readOnlyBox(this, "txtTOTTIME");
    m_setRepLabel = label(this, "lblSETREP", QStringLiteral("SET REPEATS"));
    m_setRep = named(new QLineEdit(this), "txtSETREP");
    // The same upper limit of 500 as the spinner used while adding. The box is read-only until
    // editSet opens it.
    m_setRep->setValidator(new QIntValidator(0, 500, m_setRep));
    m_setRep->setReadOnly(true);
    tabStopWhileEditable(m_setRep);
    m_timesLabel = label(this, "lblTIMES", QStringLiteral("TIMES"));

    m_addSet = button(this, "btnADDSET", QStringLiteral("Add Set"));
    m_editSet = button(this, "btnEDITSET", QStringLiteral("Edit Set"));
    m_deleteSet = button(this, "btnDELETESET", QStringLiteral("Delete Set"));
    m_copySet = button(this, "btnCOPYSET", QStringLiteral("Copy Set"));
    m_printSet = button(this, "btnPRINTSET", QStringLiteral("Print Set"));
    m_exit = button(this, "btnEXIT", QStringLiteral("Exit"));

    m_entry = new SetEntryPanel(m_values, this);

    m_spinnerLabel = label(this, "lblSETREPSPIN", QStringLiteral("SET REPEATS"));
    m_setRepSpinner = spinner(this, "sprSETREP", 0, 500, 1, 1);
    m_setDone = button(this, "btnSETDONE", QStringLiteral("DONE"));
    m_setCancel = button(this, "btnSETCANCEL", QStringLiteral("CANCEL"));
    m_addInterval = button(this, "btnADDINT", QStringLiteral("ADD INTERVAL"));
    m_deleteInterval = button(this, "btnDELINT", QStringLiteral("DELETE INTERVAL"));
    m_doneEdit = button(this, "btnDONEEDIT", QStringLiteral("DONE"));
    m_copyToLabel = label(this, "lblCOPYTO", QStringLiteral("Copy To"));
    m_copyTo = named(new QLineEdit(this), "txtCOPYTO");
    m_copyTo->setMaxLength(30);
    // OK does what Tab or Enter in the box does.
    m_copyOk = button(this, "btnCOPYOK", QStringLiteral("OK"));

    m_print = new SetPrintPanel(m_values, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_categoryLabel, 0, 0);
    grid->addWidget(m_category, 0, 1);
    grid->addWidget(m_categoryBox, 0, 1);
    grid->addWidget(m_setLabel, 1, 0);
    grid->addWidget(m_set, 1, 1);
    grid->addWidget(m_setName, 1, 1);
    grid->addWidget(m_search, 1, 2);
    grid->addWidget(m_copyToLabel, 2, 0);
    grid->addWidget(m_copyTo, 2, 1);
    grid->addWidget(m_copyOk, 2, 2);
    auto* typing = new QHBoxLayout;
    typing->addWidget(m_typeLabel);
    typing->addWidget(m_type, 1);
    auto* listColumn = new QVBoxLayout;
    listColumn->addLayout(typing);
    listColumn->addWidget(m_typeError);
    listColumn->addWidget(m_list, 1);
    grid->addLayout(listColumn, 3, 0, 1, 3);
    auto* totals = new QGridLayout;
    totals->addWidget(m_yardsLabel, 0, 0);
    totals->addWidget(m_yards, 0, 1);
    totals->addWidget(m_timeLabel, 1, 0);
    totals->addWidget(m_time, 1, 1);
    totals->addWidget(m_setRepLabel, 2, 0);
    totals->addWidget(m_setRep, 2, 1);
    totals->addWidget(m_timesLabel, 2, 2);
    grid->addLayout(totals, 4, 0, 1, 3);
    auto* browse = new QHBoxLayout;
    for (QPushButton* b : {m_addSet, m_editSet, m_deleteSet, m_copySet, m_printSet, m_exit})
        browse->addWidget(b);
    grid->addLayout(browse, 5, 0, 1, 3);
    grid->addWidget(m_entry, 6, 0, 1, 3);
    auto* adding = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_spinnerLabel, m_setRepSpinner, m_setDone, m_setCancel,
                                                      m_addInterval, m_deleteInterval, m_doneEdit})
        adding->addWidget(w);
    grid->addLayout(adding, 7, 0, 1, 3);
    grid->addWidget(m_print, 8, 0, 1, 3);
    grid->setRowStretch(3, 1);

    // eventFilter gives these controls their Enter and Tab handling and selects a text box's
    // content on entry; a control left out here would get neither.
    for (QWidget* w : std::initializer_list<QWidget*>{m_category, m_set, m_setName, m_copyTo, m_setRep})
        w->installEventFilter(this);
    // While a set is edited a step of the category chooser would move the set; no step chooses.
    chooseOnlyFromOpenList(m_category);
    chooseOnlyFromOpenList(m_set);

    connect(m_category, &QComboBox::activated, this, &SetMain::categoryClicked);
    connect(m_categoryBox, &QLineEdit::editingFinished, this, &SetMain::categoryBoxLeft);
    connect(m_set, &QComboBox::activated, this, &SetMain::setClicked);
    connect(m_search, &QPushButton::clicked, this, &SetMain::searchClicked);
    connect(m_entry, &SetEntryPanel::enterClicked, this, &SetMain::enterClicked);
    connect(m_type, &NotationBox::entered, this, &SetMain::typeEntered);
    // Ctrl+C where no box takes it: the set on screen as swim notation, for a message or a document.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &SetMain::copyAsText);
    connect(m_entry, &SetEntryPanel::pauseClicked, this, &SetMain::pauseClicked);
    connect(m_entry, &SetEntryPanel::restClicked, this, &SetMain::restClicked);
    // Keeps ISETREP and the totals in step with the spinner. The signal comes only when the value
    // really changes, so code that needs ISETREP set in any case assigns it itself, as nameCheck
    // does.
    connect(m_setRepSpinner, &QSpinBox::valueChanged, this, [this](int value) {
        m_values.ISETREP = value;
        lencalc();
    });
    connect(m_setDone, &QPushButton::clicked, this, &SetMain::setDoneClicked);
    connect(m_setCancel, &QPushButton::clicked, this, &SetMain::setCancelClicked);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { rowDoubleClicked(item); });
    connect(m_addInterval, &QPushButton::clicked, this, &SetMain::addIntervalClicked);
    connect(m_deleteInterval, &QPushButton::clicked, this, &SetMain::deleteIntervalClicked);
    connect(m_doneEdit, &QPushButton::clicked, this, &SetMain::doneEditClicked);
    connect(m_setRep, &QLineEdit::editingFinished, this, &SetMain::setRepeatsLeft);
    connect(m_addSet, &QPushButton::clicked, this, &SetMain::addSet);
    // The shared values may have been changed by another screen since the choosers were filled, so
    // the set named on this screen is copied into them before editSet reads them.
    connect(m_editSet, &QPushButton::clicked, this, [this] {
        takeChoosers();
        editSet();
    });
    connect(m_deleteSet, &QPushButton::clicked, this, &SetMain::deleteSetClicked);
    connect(m_copySet, &QPushButton::clicked, this, &SetMain::copySetClicked);
    connect(m_printSet, &QPushButton::clicked, this, &SetMain::printSetClicked);
    connect(m_print, &SetPrintPanel::printClicked, this, &SetMain::printClicked);
    connect(m_print, &SetPrintPanel::doneClicked, this, &SetMain::printDoneClicked);
    connect(m_exit, &QPushButton::clicked, this, &SetMain::exitClicked);
    connect(m_copyOk, &QPushButton::clicked, this, &SetMain::copyToConfirmed);

    for (QWidget* w : std::initializer_list<QWidget*>{
             m_spinnerLabel, m_setRepSpinner, m_setDone, m_doneEdit, m_setCancel, m_addInterval,
             m_deleteInterval, m_print, m_setName, m_categoryBox, m_copyToLabel, m_copyTo, m_copyOk})
        w->hide();
    m_entry->hideEntry();
    setTypeShown(false);
}

// Adds the height of the parts that are hidden while browsing, the entry panel, a row of buttons
// and the Type box, so that a window sized by this hint already has room when they appear. A part
// that is visible is in the base hint already and is not added again.
QSize SetMain::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    if (m_entry != nullptr && m_entry->isHidden() && layout() != nullptr)
        size.rheight() +=
            m_entry->sizeHint().height() + m_setRepSpinner->sizeHint().height() + 2 * layout()->spacing();
    // The Type box and a line of its refusal come in above the list.
    if (m_type != nullptr && m_type->isHidden() && layout() != nullptr)
        size.rheight() +=
            m_type->height() + m_typeError->fontMetrics().lineSpacing() + 2 * layout()->spacing();
    return size;
}

// Second half of setting up, called after construction. The library is opened before the choosers
// are built from it. An empty library leads straight into adding a set, once the message has been
// answered.
void SetMain::start()
{
    m_values.openSetEditor();
    m_print->load();
    m_library.open();
    m_yardsLabel->setText(QStringLiteral("TOTAL ") + library::distanceUnit(m_session));
    // The set on screen follows what the other screens do to the library.
    m_claim = new TableClaim(this, m_session,
                             {QStringLiteral("SET"), QStringLiteral("WORKOUT"), QStringLiteral("SYSCOM")},
                             [this] { followLibrary(); });
    catlstbld();
    setlstbld();
    if (m_library.isEmpty()) {
        m_dialogs.ask(SetMessages::noSetsInLibrary());
        addSet();
    }
}

// ---------------------------------------------------------------------------------------------
// Lists and showing a set

void SetMain::catlstbld()
{
    // Rebuilds the category chooser and chooses a category: NEWCAT when it is set, otherwise the
    // first stored one. ICAT and ISET are overwritten on the way. The flags ADD_SET and EDIT_SET
    // must be right before the call, because they decide whether the entry for a new category is
    // listed.
    const QStringList categories = m_library.categories();
    QStringList entries = categories;
    // The category of a set being added lives only on screen until DONE stores the set.
    if (m_values.ADD_SET && !m_values.NEWCAT.isEmpty() && !entries.contains(m_values.NEWCAT)) {
        entries << m_values.NEWCAT;
        entries.sort();
    }
    m_category->clear();
    if (m_values.ADD_SET || m_values.EDIT_SET)
        m_category->addItem(kNewCategory);
    m_category->addItems(entries);
    if (m_values.NEWCAT.isEmpty()) {
        // value(0) gives an empty string for an empty list, so a library without categories leaves
        // ICAT and ISET empty.
        m_values.ICAT = categories.value(0);
        m_values.ISET = m_values.ICAT.isEmpty() ? QString() : m_library.setNames(m_values.ICAT).value(0);
    } else {
        m_values.ICAT = m_values.NEWCAT;
        m_values.ISET.clear();
    }
    // entries does not hold the new category line, which sits at index 0 of the chooser in these
    // modes. With FLY and FREE stored, FREE is at 1 in entries but at 2 in the chooser. A category
    // not found gives -1, no choice.
    const int offset = (m_values.ADD_SET || m_values.EDIT_SET) ? 1 : 0;
    const qsizetype at = entries.indexOf(m_values.ICAT);
    m_category->setCurrentIndex(at < 0 ? -1 : int(at) + offset);
}

// Lists the sets of ICAT and points at ISET. While adding, the accepted name is put in as well,
// since the library does not hold it before DONE. If ISET is not listed, indexOf gives -1 and the
// chooser shows no choice.
void SetMain::rebuildSetChooser()
{
    QStringList names = m_library.setNames(m_values.ICAT);
    if (m_values.ADD_SET && !m_values.ESET.isEmpty() && !names.contains(m_values.ESET)) {
        names << m_values.ESET;
        names.sort();
    }
    m_set->clear();
    m_set->addItems(names);
    m_set->setCurrentIndex(int(names.indexOf(m_values.ISET)));
}

// Chooses the first set of ICAT and shows it, so the set chosen before is lost; showSet is the way
// to a particular one. A category without sets leaves the list empty, the totals at zero, and Add
// Set as the only one of the five set buttons enabled.
void SetMain::setlstbld()
{
    m_category->setCurrentIndex(m_category->findText(m_values.ICAT));
    m_values.ISET = m_library.setNames(m_values.ICAT).value(0);
    rebuildSetChooser();
    if (m_values.ISET.isEmpty()) {
        clearList();
        showTotals(QStringLiteral("0"), QString());
        m_setRep->clear();
        setSetButtonsEnabled(false);
        m_addSet->setEnabled(true);
        return;
    }
    chooseSet();
}

// Shows ISET of ICAT from the library and enables the set buttons again. Code that needs buttons
// disabled, as the print panel does, has to disable them after this call.
void SetMain::chooseSet()
{
    m_set->setCurrentIndex(m_set->findText(m_values.ISET));
    m_library.filterTo(m_values.ICAT, m_values.ISET);
    dispset();
    setSetButtonsEnabled(true);
}

// Called through the claim when the library's tables change, and by printClicked when the set to
// print is gone. Stays on the same set if it can, otherwise on the same category, and otherwise
// takes the first category.
void SetMain::followLibrary()
{
    // An add, an edit or a copy under way keeps what the coach has on screen; its DONE checks it
    // against the library as it is then.
    if (m_values.ADD_SET || m_values.EDIT_SET || m_copying)
        return;
    // Both names are taken before catlstbld, which clears the category chooser and overwrites the
    // shared values.
    const QString category = m_category->currentText();
    const QString name = m_set->currentText();
    // A set moved to another category is found there by its name, which no other set carries.
    const QString now = name.isEmpty() || m_library.read(category, name).exists()
                            ? category
                            : m_library.answeringCategory(name);
    catlstbld();
    if (!name.isEmpty() && !now.isEmpty()) {
        showSet(now, name);
    } else {
        // The set is gone: its category shows its first set while it holds one.
        if (m_category->findText(category) >= 0)
            m_values.ICAT = category;
        setlstbld();
    }
    // Showing the set has just enabled the buttons again, but while the print panel is open they
    // must stay disabled until its DONE.
    if (m_print->isVisible())
        for (QPushButton* b : {m_search, m_addSet, m_editSet, m_deleteSet, m_copySet, m_exit})
            b->setEnabled(false);
}

// Shows one particular set. The category chooser is not rebuilt here, so a category that may be
// new to it needs catlstbld first, as showSearchedSet does.
void SetMain::showSet(const QString& category, const QString& name)
{
    m_values.ICAT = category;
    m_category->setCurrentIndex(m_category->findText(category));
    m_values.ISET = name;
    rebuildSetChooser();
    chooseSet();
}

// Shows the set as stored: rows, totals and repeats all come from the library and nothing is
// recalculated. ISETREP and ISETLEN are loaded too, so that a later lencalc starts from the right
// repeats. The repeats box stays empty if the set does not exist.
void SetMain::dispset()
{
    clearList();
    const auto stored = m_library.read(m_values.ICAT, m_values.ISET);
    for (const IntervalRow& row : stored.rows)
        putRow(row);
    showTotals(QString::number(stored.setDistance), stored.setLengthText);
    m_values.ISETREP = int(stored.setRepeats);
    m_values.ISETLEN = stored.setLength;
    m_setRep->setText(stored.exists() ? QString::number(stored.setRepeats) : QString());
}

// Recalculates the totals from the rows on screen and ISETREP. It has to run after each change of
// either, with ISETREP already set, because it reads neither the spinner nor the repeats box.
void SetMain::lencalc()
{
    const auto totals = library::SetTotals::lencalc(rows(), m_values.ISETREP);
    m_values.ISETLEN = totals.seconds;
    showTotals(totals.yardsText(), totals.timeText());
}

void SetMain::showTotals(const QString& yards, const QString& time)
{
    m_values.TOTYRDS = yards;
    m_values.DISP_TLTIME = time;
    // The boxes show right-aligned numbers; the padded texts stay in the shared values.
    m_yards->setText(yards.trimmed());
    m_time->setText(time.trimmed());
}

// ---------------------------------------------------------------------------------------------
// The interval list

QList<IntervalRow> SetMain::rows() const
{
    // Reads the rows back from the list in the order shown, so a row dragged to another place is
    // saved there. The cell texts are the data itself; changing how a cell is displayed would
    // change what is totalled and stored.
    QList<IntervalRow> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        IntervalRow row;
        row.id = item->data(0, kIdRole).toInt();
        for (int c = 0; c < 6; ++c)
            row.cells[size_t(c)] = item->text(c);
        out << row;
    }
    return out;
}

void SetMain::clearList()
{
    m_list->clear();
}

QTreeWidgetItem* SetMain::itemWithId(int id) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, kIdRole).toInt() == id)
            return m_list->topLevelItem(i);
    return nullptr;
}

// Writes a row by its identifier: a row already in the list is overwritten in place, and a new
// identifier is added at the end. Changing a row and adding one therefore use the same call and
// differ only in the id given.
void SetMain::putRow(const IntervalRow& row)
{
    QTreeWidgetItem* item = itemWithId(row.id);
    if (!item) {
        item = new QTreeWidgetItem(m_list);
        item->setData(0, kIdRole, row.id);
        // Rows are moved between others, never dropped into one.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                       Qt::ItemNeverHasChildren);
    }
    for (int c = 0; c < 6; ++c)
        item->setText(c, row.cells[size_t(c)]);
    switch (row.picture()) {
    case IntervalRow::Picture::Down:
        item->setIcon(0, m_downArrow);
        break;
    case IntervalRow::Picture::Up:
        item->setIcon(0, m_upArrow);
        break;
    case IntervalRow::Picture::None:
        // A replaced row may have had an arrow before, for example a swim row that is now a pause,
        // so the old picture is taken away.
        item->setIcon(0, QIcon());
        break;
    }
}

// One more than the highest identifier in the list, not the number of rows: ids 1, 2 and 5 give 6,
// and an empty list gives 1. Counting rows could hit an id still in use after a deletion.
int SetMain::nextRowId() const
{
    int last = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        last = qMax(last, m_list->topLevelItem(i)->data(0, kIdRole).toInt());
    return last + 1;
}

// ---------------------------------------------------------------------------------------------
// Modes

void SetMain::setSetButtonsEnabled(bool enabled)
{
    for (QPushButton* b : {m_addSet, m_editSet, m_copySet, m_deleteSet, m_printSet})
        b->setEnabled(enabled);
}

void SetMain::setBrowseButtonsShown(bool shown)
{
    for (QPushButton* b : {m_addSet, m_editSet, m_deleteSet, m_copySet, m_printSet, m_exit, m_search})
        b->setVisible(shown);
}

// Puts the controls back to browsing after an add or an edit, whatever stage it had reached. It
// touches neither the mode flags nor the choosers' content; callers clear the flags first and
// rebuild the choosers afterwards, since catlstbld reads the flags.
void SetMain::showBrowse()
{
    m_categoryBox->hide();
    m_category->show();
    m_category->setEnabled(true);
    m_setName->hide();
    m_set->show();
    m_set->setEnabled(true);
    m_search->setText(QStringLiteral("Search"));
    m_search->setEnabled(true);
    m_entry->hideEntry();
    setTypeShown(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_spinnerLabel, m_setRepSpinner, m_setDone, m_setCancel,
                                                      m_addInterval, m_deleteInterval, m_doneEdit})
        w->hide();
    m_setDone->setEnabled(true);
    m_setCancel->setEnabled(true);
    setBrowseButtonsShown(true);
    setSetButtonsEnabled(true);
    m_exit->setEnabled(true);
    m_list->setEnabled(false);
    m_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_setRep->setReadOnly(true);
    markRefused(m_entry->strokeBox(), false);
    setNameRefused(false);
}

// A refused name marks the box and takes away the window's close box; closeEvent holds the window
// open on the same flag. The window is touched only when the state changes, while the mark is set
// on each call.
void SetMain::setNameRefused(bool refused)
{
    markRefused(m_setName, refused);
    if (m_nameRefused == refused)
        return;
    m_nameRefused = refused;
    showCloseBox(this, !refused);
}

// ---------------------------------------------------------------------------------------------
// Choosing a category and a set

void SetMain::categoryClicked(int index)
{
    // Means something different in each mode. Browsing shows the category's first set. Adding
    // notes the category and opens the name box. Editing moves the stored set through editcat,
    // without waiting for DONE. The new category entry brings up the text box instead, and
    // categoryBoxLeft takes over from there.
    if (index < 0)
        return;
    const QString chosen = m_category->itemText(index);
    const bool newEntry = (m_values.ADD_SET || m_values.EDIT_SET) && index == 0 && chosen == kNewCategory;
    if (!m_values.ADD_SET && !m_values.EDIT_SET) {
        m_values.ICAT = chosen;
        setlstbld();
        return;
    }
    if (newEntry) {
        m_values.NEWCAT.clear();
        m_category->hide();
        m_categoryBox->clear();
        m_categoryBox->show();
        m_categoryBox->setEnabled(true);
        m_enteringCategory = true;
        m_categoryBox->setFocus();
        return;
    }
    m_values.ICAT = chosen;
    m_values.NEWCAT = chosen;
    if (m_values.ADD_SET) {
        m_setName->setEnabled(true);
        m_setName->setFocus();
        return;
    }
    if (chosen != m_editedCategory) {
        editcat(m_editedCategory, chosen);
        rebuildCategoriesKeepingSet();
    }
}

// Puts the edited set's category and name back after catlstbld, which chooses the first stored
// category once NEWCAT is empty. m_editedCategory must already hold the new category, as editcat
// leaves it.
void SetMain::rebuildCategoriesKeepingSet()
{
    // The edited set stays on screen: the rebuilt list must not choose another one.
    const QString name = m_editedName;
    m_values.NEWCAT.clear();
    catlstbld();
    m_values.ICAT = m_editedCategory;
    m_values.ISET = name;
    m_category->setCurrentIndex(m_category->findText(m_editedCategory));
}

// Points both choosers at ICAT and ISET without rebuilding their lists. A value that is not listed
// leaves its chooser without a choice.
void SetMain::refreshChoosers()
{
    m_category->setCurrentIndex(m_category->findText(m_values.ICAT));
    m_set->setCurrentIndex(m_set->findText(m_values.ISET));
}

// Takes the typed category when the box is left. editingFinished can come twice for one entry, on
// Enter and again when the box loses focus, so m_enteringCategory lets only the first through; it
// is cleared before hide(), which may itself move the focus.
void SetMain::categoryBoxLeft()
{
    if (!m_enteringCategory)
        return;
    m_enteringCategory = false;
    const QString typed = m_categoryBox->text().trimmed();
    m_categoryBox->hide();
    m_category->show();
    if (typed.isEmpty()) {
        // No category typed: the chooser comes back as it was.
        const int at = m_category->findText(m_values.ADD_SET ? m_values.NEWCAT : m_editedCategory);
        m_category->setCurrentIndex(at);
        m_category->setFocus();
        return;
    }
    // A category the library cannot store is refused, and the box stays for another.
    if (const QString refusal = m_library.textRefusal(QStringLiteral("the category"), typed);
        !refusal.isEmpty()) {
        // Undoes the return to the chooser made above and raises the flag again, so that the next
        // text typed in the box is taken.
        m_category->hide();
        m_categoryBox->show();
        m_enteringCategory = true;
        m_dialogs.ask(library::StoredText::message(refusal));
        markRefused(m_categoryBox, true);
        m_categoryBox->setFocus();
        return;
    }
    markRefused(m_categoryBox, false);
    if (m_values.ADD_SET) {
        // The new category is not in the library yet; catlstbld adds it to the chooser from NEWCAT
        // and chooses it.
        m_values.NEWCAT = typed;
        catlstbld();
    } else {
        if (typed != m_editedCategory)
            editcat(m_editedCategory, typed);
        rebuildCategoriesKeepingSet();
    }
    m_setName->setEnabled(true);
    m_setName->setFocus();
}

// Asks the coach how far the change goes and passes it to the library at once, before the edit's
// DONE. m_editedCategory moves along, because doneEditClicked uses it as the category under which
// the set is now stored.
void SetMain::editcat(const QString& oldCategory, const QString& newCategory)
{
    const bool whole = m_dialogs.ask(SetMessages::changeCategory()) == core::Dialogs::Answer::Yes;
    m_library.changeCategory(oldCategory, newCategory, m_editedName, whole);
    m_editedCategory = newCategory;
    m_values.ICAT = newCategory;
}

// Makes the set shown in the choosers the one a command acts on. It does nothing during an add or
// an edit, where the name being worked on may not be in the chooser at all.
void SetMain::takeChoosers()
{
    if (m_values.ADD_SET || m_values.EDIT_SET)
        return;
    m_values.ICAT = m_category->currentText();
    m_values.ISET = m_set->currentText();
}

void SetMain::setClicked(int index)
{
    if (index < 0)
        return;
    m_values.ISET = m_set->itemText(index);
    chooseSet();
}

// ---------------------------------------------------------------------------------------------
// The name check

bool SetMain::nameCheck()
{
    // Checks the typed name and returns true only if it is accepted. While editing, the set's own
    // old name is passed along, so leaving the name unchanged is not a clash. While adding, an
    // accepted name also opens the second stage: the name box goes, and the entry panel, the Type
    // box and DONE and CANCEL appear. A refused name keeps the focus in the box.
    const auto check = m_library.checkName(m_setName->text(), m_values.EDIT_SET ? m_editedName : QString());
    m_values.NEWSET = m_setName->text();
    if (check.result == library::SetLibrary::NameCheck::Blank) {
        m_dialogs.ask(SetMessages::blankSetName());
    } else if (check.result == library::SetLibrary::NameCheck::Used) {
        m_dialogs.ask(SetMessages::setNameUsed(check.usedInCategory));
        m_values.ESET.clear();
    } else if (check.result == library::SetLibrary::NameCheck::Refused) {
        m_dialogs.ask(library::StoredText::message(check.refusal));
        m_values.ESET.clear();
    }
    if (check.result != library::SetLibrary::NameCheck::Accepted) {
        setNameRefused(true);
        m_setName->setFocus();
        return false;
    }
    setNameRefused(false);
    m_values.ESET = check.name;
    m_values.NEWSET = check.name;
    if (!m_values.ADD_SET)
        return true;

    // From here on the set being added keeps its category and name, whatever another screen
    // chooses in the shared values meanwhile.
    m_addCategory = m_values.NEWCAT.isEmpty() ? m_values.ICAT : m_values.NEWCAT;
    m_addName = check.name;
    m_values.ICAT = m_addCategory;
    m_values.ISET = check.name;
    // Comes after ESET and ISET are set, because it lists the one and chooses the other; the set
    // is not stored yet and would otherwise be missing from the chooser.
    rebuildSetChooser();
    clearList();
    showTotals(QStringLiteral("0"), QStringLiteral("0:00.00"));
    m_entry->loadDefaults();
    // BLDROW is the identifier the next entered row gets. Starting at 1 in a list just emptied, it
    // goes up by one with each row.
    m_values.BLDROW = 1;
    m_entry->showEntry();
    setTypeShown(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_spinnerLabel, m_setRepSpinner, m_setDone, m_setCancel})
        w->show();
    m_setDone->setEnabled(true);
    m_setCancel->setEnabled(true);
    m_setName->hide();
    m_set->show();
    // The set on screen is the one being added: choosing another category or set, or searching,
    // would put a stored set under the rows being typed, so they wait for DONE or CANCEL.
    m_set->setEnabled(false);
    m_category->setEnabled(false);
    m_search->setText(QStringLiteral("Search"));
    m_search->setEnabled(false);
    // Assigned here because setValue sends no signal when the spinner already stands at 1, and
    // ISETREP would then keep the repeats of the set shown before.
    m_values.ISETREP = 1;
    m_setRepSpinner->setValue(1);
    m_setRepSpinner->setFocus();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Entering rows

void SetMain::enterClicked()
{
    // Turns the panel's boxes into a row and puts it under BLDROW, which adds a row or replaces
    // the one being changed. Zero repeats are ignored without a message. A missing or refused
    // stroke is marked and nothing is added; the later steps rely on the values that read() has
    // just filled.
    m_entry->read();
    if (m_values.IINTREP == 0)
        return;
    if (m_values.ISTROKE.trimmed().isEmpty()) {
        m_dialogs.ask(SetMessages::strokeEmpty());
        markRefused(m_entry->strokeBox(), true);
        m_entry->strokeBox()->setFocus();
        return;
    }
    // A stroke the library cannot store (a control character pasted in, a letter its code page
    // lacks) is refused here, before it joins the rows.
    if (const QString refusal = m_library.textRefusal(QStringLiteral("the stroke"), m_values.ISTROKE);
        !refusal.isEmpty()) {
        m_dialogs.ask(library::StoredText::message(refusal));
        markRefused(m_entry->strokeBox(), true);
        m_entry->strokeBox()->setFocus();
        return;
    }
    markRefused(m_entry->strokeBox(), false);
    // While adding, the spinner holds the repeats; while editing, ISETREP comes from the repeats
    // box and is left alone.
    if (m_values.ADD_SET)
        m_values.ISETREP = m_setRepSpinner->value();
    putRow(IntervalRow::swim(m_values.BLDROW, m_values.IINTREP, m_values.IDIST, m_values.ISTROKE,
                             m_values.ITIME, m_values.ISEC, m_entry->countDown()));
    lencalc();
    intervalDone();
}

// Adds typed or pasted notation, all of it or nothing: the whole text is read and checked before
// the first row is put in the list. Refused text stays in the box to be corrected, and only
// accepted text is cleared.
void SetMain::typeEntered(const QString& text)
{
    // Groups are written out: the rows join a set whose repeats stay those of its spinner or box.
    const library::Notation::Set typed = library::Notation::read(text, library::Notation::Group::Expand);
    // Control characters the reader refuses itself; a letter the table's code page lacks is told the
    // same way, under the box, and nothing is appended.
    QStringList refusals;
    // Each different reason is listed once, so the same refusal for many rows takes one line.
    for (const IntervalRow& row : typed.rows)
        if (const QString why = m_library.textRefusal(QStringLiteral("the stroke"), row.stroke());
            !why.isEmpty() && !refusals.contains(why))
            refusals << why;
    if (!typed.ok() || !refusals.isEmpty()) {
        m_typeError->setText(typed.ok() ? refusals.join(QLatin1Char('\n'))
                                        : typed.errorTexts().join(QLatin1Char('\n')));
        m_typeError->show();
        markRefused(m_type, true);
        m_type->setFocus();
        return;
    }
    m_typeError->clear();
    m_typeError->hide();
    markRefused(m_type, false);
    if (typed.rows.isEmpty())
        return;
    if (m_values.ADD_SET)
        m_values.ISETREP = m_setRepSpinner->value();
    // While adding, rows take the identifiers the entry panel would give them; while editing they
    // go to the end, as ADD INTERVAL puts them, leaving a row being changed where it is.
    const bool adding = m_values.ADD_SET && !m_values.ADD_INT;
    // With BLDROW at 4, two rows typed while adding get 4 and 5 and leave BLDROW at 6 for the
    // panel. While editing, nextRowId() is asked again for each row, since the row just put in has
    // raised the highest identifier.
    for (IntervalRow row : typed.rows) {
        row.id = adding ? m_values.BLDROW++ : nextRowId();
        putRow(row);
    }
    lencalc();
    if (m_values.ADD_SET) {
        m_setDone->setEnabled(true);
        m_setCancel->setEnabled(true);
    }
    m_type->clear();
    m_type->setFocus();
}

// Copies the rows as they stand on screen, stored or not. The repeats come from the spinner while
// adding and from the repeats box otherwise. An empty list leaves the clipboard as it was.
void SetMain::copyAsText()
{
    const QList<IntervalRow> shown = rows();
    if (shown.isEmpty())
        return;
    const long long setRepeats =
        m_values.ADD_SET ? m_setRepSpinner->value() : m_setRep->text().trimmed().toLongLong();
    QGuiApplication::clipboard()->setText(library::Notation::set(setRepeats, shown));
}

// Shows or hides the Type box, and in both cases empties it and removes its refusal, so text from
// one set does not turn up in the next.
void SetMain::setTypeShown(bool shown)
{
    m_typeLabel->setVisible(shown);
    m_type->setVisible(shown);
    m_type->clear();
    m_typeError->clear();
    m_typeError->hide();
    markRefused(m_type, false);
}

// Finishes one entry. With ADD_INT set, a single row was added or changed during an edit, and the
// panel closes. Otherwise a set is being built, so the defaults are loaded, BLDROW moves to the
// next row and the panel waits for it.
void SetMain::intervalDone()
{
    if (m_values.ADD_INT) {
        m_entry->hideEntry();
        m_setCancel->hide();
        m_values.ADD_INT = false;
        m_doneEdit->setFocus();
        return;
    }
    m_setDone->setEnabled(true);
    m_setCancel->setEnabled(true);
    m_entry->loadDefaults();
    ++m_values.BLDROW;
    m_entry->focusRepeats();
}

void SetMain::pauseClicked()
{
    // A pause adds nothing, but it may have taken the place of a row that did.
    putPauseOrRest(IntervalRow::pause(m_values.BLDROW));
}

// Pause and rest rows follow the path of a swim row, except that while building a set the panel
// keeps what is in its boxes: the defaults are not loaded again, so values typed before the pause
// still stand.
void SetMain::putPauseOrRest(const IntervalRow& row)
{
    putRow(row);
    lencalc();
    if (m_values.ADD_INT) {
        intervalDone();
        return;
    }
    ++m_values.BLDROW;
    m_entry->focusRepeats();
}

// Opens the rest dialog, or brings forward the one already open, so there is one at a time. The
// dialog does not block this screen; its result arrives later through onOk. IREST is cleared first
// because the dialog fills its box from it.
void SetMain::restClicked()
{
    if (m_rest) {
        m_rest->raise();
        m_rest->activateWindow();
        return;
    }
    m_values.IREST.clear();
    m_rest = new Rest(m_values, this);
    m_rest->setWindowFlag(Qt::Window);
    m_rest->onOk = [this] {
        restAccepted();
    };
    m_rest->onCancel = [this] {
        m_entry->focusRepeats();
    };
    m_rest->show();
    m_rest->timeBox()->setFocus();
}

Rest* SetMain::restDialog() const
{
    return m_rest;
}

// By the time onOk runs, the dialog has written IREST and ISEC. BLDROW and the count direction are
// read now, not when the dialog was opened.
void SetMain::restAccepted()
{
    putPauseOrRest(IntervalRow::rest(m_values.BLDROW, m_values.IREST, m_values.ISEC, m_entry->countDown()));
}

// ---------------------------------------------------------------------------------------------
// Adding a set

void SetMain::addSet()
{
    // Starts the first stage of adding, in which only a category and then a name can be given. The
    // name box stays disabled until a category is chosen, DONE and CANCEL wait for an accepted
    // name, and the Search button serves as CANCEL until then.
    if (busyElsewhere())
        return;
    m_values.ADD_SET = true;
    m_values.EDIT_SET = false;
    m_values.NEWSET.clear();
    m_values.NEWCAT.clear();
    m_values.ESET.clear();
    m_addCategory.clear();
    m_addName.clear();
    showTotals(QStringLiteral("0"), QStringLiteral("0:00.00"));
    m_values.ISETLEN = 0;
    m_entry->loadDefaults();
    m_values.BLDROW = 1;
    clearList();
    m_setRep->clear();
    m_set->hide();
    m_setName->clear();
    m_setName->show();
    m_setName->setEnabled(false);
    setSetButtonsEnabled(false);
    m_setDone->setEnabled(false);
    m_setCancel->setEnabled(false);
    m_search->setText(QStringLiteral("CANCEL"));
    catlstbld();
    // catlstbld has just chosen the first stored category. It is taken back, so that the coach has
    // to pick one and the new set does not land there unnoticed.
    m_values.ICAT.clear();
    m_values.ISET.clear();
    m_category->setCurrentIndex(-1);
    m_category->setFocus();
}

// Saves the new set under the category and name fixed by nameCheck, not under the shared values,
// which another screen may have changed. If the save is refused, the screen stays in adding with
// its rows. Without an accepted name, save() is not called at all.
void SetMain::setDoneClicked()
{
    lencalc();
    library::SetLibrary::Draft draft;
    draft.category = m_addCategory;
    draft.name = m_addName;
    draft.setRepeats = m_setRepSpinner->value();
    draft.rows = rows();
    if (draft.name.isEmpty() || refuseSave(m_library.save(draft), draft))
        return;
    // Cleared before catlstbld, which would otherwise still list the new category entry and put
    // NEWCAT into the chooser.
    m_values.ADD_SET = false;
    m_values.NEWCAT.clear();
    m_values.ESET = draft.name.trimmed();
    showBrowse();
    catlstbld();
    showSet(draft.category.trimmed(), draft.name.trimmed());
    m_category->setFocus();
}

// Tells the coach why a save failed and returns true when the set was not stored, so callers can
// simply stop and leave the rows on screen.
bool SetMain::refuseSave(library::SetLibrary::SaveResult result, const library::SetLibrary::Draft& draft)
{
    const QString& name = draft.name;
    const QString& ownName = draft.oldName;
    switch (result) {
    case library::SetLibrary::SaveResult::Saved:
        return false;
    case library::SetLibrary::SaveResult::NoRows:
        m_dialogs.ask(SetMessages::setWithoutIntervals());
        break;
    case library::SetLibrary::SaveResult::TooLarge:
        m_dialogs.ask(SetMessages::setTooLarge());
        break;
    case library::SetLibrary::SaveResult::NameUsed:
        // The save result does not say where the name is used, so the check is run again to get
        // the category for the message. ownName is empty for a new set.
        m_dialogs.ask(SetMessages::setNameUsed(m_library.checkName(name, ownName).usedInCategory));
        break;
    case library::SetLibrary::SaveResult::TextRefused:
        m_dialogs.ask(library::StoredText::message(m_library.textRefusal(draft)));
        break;
    }
    return true;
}

// One button for two uses. While a row is added or changed during an edit, it only closes the
// entry panel; the row in the list is still as it was, because putRow runs on ENTER. While a set
// is added, it gives up the whole set after a question.
void SetMain::setCancelClicked()
{
    if (m_values.ADD_INT) {
        m_entry->hideEntry();
        m_setCancel->hide();
        m_values.ADD_INT = false;
        return;
    }
    if (m_dialogs.ask(SetMessages::loseSetData()) != core::Dialogs::Answer::Ok)
        return;
    cancelAdd();
}

// Leaves adding from either stage and shows the first set of the first category. showBrowse also
// lifts a refused name, so the window can be closed again.
void SetMain::cancelAdd()
{
    m_values.ADD_SET = false;
    m_values.NEWCAT.clear();
    m_values.ESET.clear();
    showBrowse();
    catlstbld();
    setlstbld();
}

void SetMain::searchClicked()
{
    // Reached while adding only before a name is accepted, as nameCheck disables this button
    // afterwards. No rows have been entered by then, so nothing is asked.
    if (m_values.ADD_SET) {
        cancelAdd();
        return;
    }
    if (openSearch)
        openSearch();
}

// Takes a set picked in the search. False means that an add or an edit is under way here and the
// set was not shown.
bool SetMain::showSearchedSet(const QString& category, const QString& name)
{
    if (busyElsewhere())
        return false;
    // The category chooser is refreshed first: the picked set's category may be new to it.
    catlstbld();
    m_values.ESET = name;
    showSet(category, name);
    m_category->setFocus();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Editing a set

void SetMain::editSet()
{
    // Opens the set in ICAT and ISET for editing. It does not read the choosers itself, so a
    // caller that means the set on screen has to call takeChoosers first.
    if (busyElsewhere())
        return;
    if (m_values.ICAT.isEmpty() || m_values.ISET.isEmpty() ||
        !m_library.read(m_values.ICAT, m_values.ISET).exists()) {
        m_dialogs.ask(SetMessages::noSetsToEdit());
        m_category->setFocus();
        return;
    }
    // Copied because catlstbld, needed for the new category entry, replaces ICAT and ISET with the
    // first stored set.
    const QString category = m_values.ICAT;
    const QString name = m_values.ISET;
    // The edit acts on the set as stored when it starts, whatever the shared values say later.
    m_editedName = name;
    m_values.EDIT_SET = true;
    m_values.ADD_SET = false;
    m_values.ESET.clear();
    m_values.NEWCAT.clear();
    catlstbld();
    m_values.ICAT = category;
    m_values.ISET = name;
    m_editedCategory = category;
    m_category->setCurrentIndex(m_category->findText(category));
    // Reads the set again from the library, so the edit starts from what is stored now and not
    // from what the list happened to show.
    dispset();
    m_list->setEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_set->hide();
    m_values.NEWSET = name;
    m_setName->setText(name);
    m_setName->setEnabled(true);
    m_setName->show();
    for (QWidget* w : std::initializer_list<QWidget*>{m_addInterval, m_deleteInterval, m_doneEdit})
        w->show();
    setTypeShown(true);
    setBrowseButtonsShown(false);
    m_setRep->setReadOnly(false);
    m_list->setFocus();
}

// Takes the repeats box into ISETREP during an edit. Text that is no number, or none at all,
// counts as 0, and the box is rewritten to show the value that is used.
void SetMain::setRepeatsLeft()
{
    if (!m_values.EDIT_SET)
        return;
    m_values.ISETREP = m_setRep->text().trimmed().toInt();
    m_setRep->setText(QString::number(m_values.ISETREP));
    lencalc();
}

// Loads a row into the entry panel to be changed. BLDROW takes the row's own identifier, so ENTER,
// INSERT PAUSE or INSERT REST replaces that row where it stands, and ADD_INT makes the panel close
// afterwards.
void SetMain::rowDoubleClicked(QTreeWidgetItem* item)
{
    if (!m_values.EDIT_SET || !item)
        return;
    IntervalRow row;
    for (int c = 0; c < 6; ++c)
        row.cells[size_t(c)] = item->text(c);
    m_entry->showRow(row);
    m_entry->showEntry();
    m_setCancel->show();
    m_setCancel->setEnabled(true);
    m_values.ADD_INT = true;
    m_values.BLDROW = item->data(0, kIdRole).toInt();
    m_entry->focusRepeats();
}

// Like a double-click on a row, but with the defaults and an identifier not yet in the list, so
// the entered row goes to the end.
void SetMain::addIntervalClicked()
{
    m_entry->loadDefaults();
    m_values.BLDROW = nextRowId();
    m_values.ADD_INT = true;
    m_entry->showEntry();
    m_setCancel->show();
    m_setCancel->setEnabled(true);
    m_entry->focusRepeats();
}

void SetMain::deleteIntervalClicked()
{
    // The list can have a current row that is not selected, so both are checked; otherwise a row
    // the coach does not see marked could be deleted.
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    IntervalRow row;
    for (int c = 0; c < 6; ++c)
        row.cells[size_t(c)] = item->text(c);
    if (m_dialogs.ask(SetMessages::deleteInterval(row)) != core::Dialogs::Answer::Yes)
        return;
    // Deleting the item takes it out of the list widget, so the totals can be recalculated right
    // after it.
    delete item;
    lencalc();
}

void SetMain::doneEditClicked()
{
    // A name changed and left with the mouse, or refused and left standing, is checked here.
    if (!nameCheck())
        return;
    // Called directly, because a click on DONE does not ensure that the repeats box has reported
    // its last text.
    setRepeatsLeft();
    lencalc();
    library::SetLibrary::Draft draft;
    draft.category = m_editedCategory;
    // nameCheck has just put the accepted name into NEWSET.
    draft.name = m_values.NEWSET;
    draft.setRepeats = m_values.ISETREP;
    draft.rows = rows();
    // Old and new category are the same: a change of category already went to the library through
    // editcat. Only the name can still differ from what is stored.
    draft.oldCategory = m_editedCategory;
    draft.oldName = m_editedName;
    bool renameCarried = false;
    if (refuseSave(m_library.save(draft, &renameCarried), draft))
        return;
    // Lets the owner of this screen pass on a rename that the save reports as carried through.
    // Both names are given, the old one first, and nothing is sent when the name stayed the same
    // or the save was refused.
    if (renameCarried && setRenamed)
        setRenamed(m_editedName, draft.name.trimmed());
    m_values.EDIT_SET = false;
    m_values.ADD_INT = false;
    m_values.NEWCAT.clear();
    showBrowse();
    catlstbld();
    showSet(draft.category.trimmed(), draft.name.trimmed());
    m_category->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Deleting and copying

void SetMain::deleteSetClicked()
{
    // Deletes the set shown in the choosers. After the coach agrees, the library is asked for a
    // workout that uses the set; if there is one, the set stays and the workout is named.
    takeChoosers();
    if (m_values.ISET.isEmpty())
        return;
    if (m_dialogs.ask(SetMessages::deleteSet(m_values.ISET)) != core::Dialogs::Answer::Yes)
        return;
    const QString workout = m_library.workoutUsing(m_values.ISET);
    if (!workout.isEmpty()) {
        m_dialogs.ask(SetMessages::setInWorkout(workout));
        return;
    }
    const QString category = m_values.ICAT;
    m_library.remove(category, m_values.ISET);
    catlstbld();
    // The category stays chosen while it still holds a set; the rebuilt chooser lists exactly those.
    if (const int at = m_category->findText(category); at >= 0) {
        // catlstbld chose the first category, so the former one is put back before setlstbld picks
        // a set from ICAT. If the deleted set was its last, the category is no longer listed and
        // the first one stands.
        m_values.ICAT = category;
        m_category->setCurrentIndex(at);
    }
    setlstbld();
}

// Opens copying: the set chooser, now labelled as the source, stays usable, while the list and the
// totals make way for the name of the copy. m_copying keeps followLibrary from rebuilding the
// screen until endCopy.
void SetMain::copySetClicked()
{
    m_copying = true;
    m_setLabel->setText(QStringLiteral("Copy From"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_yardsLabel, m_yards, m_timeLabel, m_time,
                                                      m_setRepLabel, m_setRep, m_timesLabel})
        w->hide();
    setBrowseButtonsShown(false);
    m_values.NEW_ISET.clear();
    m_copyTo->clear();
    m_copyToLabel->show();
    m_copyTo->show();
    m_copyOk->show();
    m_copyTo->setFocus();
}

void SetMain::copyToConfirmed()
{
    // Runs on OK and on a confirming key in the box. An empty name is taken as a wish to stop and
    // is asked about; answering no leaves the copy open.
    const QString typed = m_copyTo->text().trimmed();
    m_values.NEW_ISET = typed;
    takeChoosers();
    if (typed.isEmpty()) {
        if (m_dialogs.ask(SetMessages::cancelCopy()) == core::Dialogs::Answer::Yes)
            endCopy(m_values.ISET);
        return;
    }
    if (m_values.ISET.isEmpty())
        return;
    // Workouts find a set by its name alone, so a copy may not take a name that any set uses.
    const auto check = m_library.checkName(typed);
    const bool clashes = m_library.copyNameClashes(m_values.ICAT, typed);
    if (clashes || check.result != library::SetLibrary::NameCheck::Accepted) {
        // More than one reason can apply at once. Text that cannot be stored is told first, then a
        // clash within the category, and last a name used in another one.
        m_dialogs.ask(check.result == library::SetLibrary::NameCheck::Refused
                          ? library::StoredText::message(check.refusal)
                      : clashes ? SetMessages::copyNameExists()
                                : SetMessages::setNameUsed(check.usedInCategory));
        markRefused(m_copyTo, true);
        m_copyTo->clear();
        m_copyTo->setFocus();
        return;
    }
    markRefused(m_copyTo, false);
    if (!m_library.copy(m_values.ICAT, m_values.ISET, typed))
        return;
    endCopy(typed);
}

// Ends copying and shows the given set, either the source after giving up or the new copy. showSet
// reads the set names again, so a new copy is in the chooser.
void SetMain::endCopy(const QString& show)
{
    m_copying = false;
    markRefused(m_copyTo, false);
    m_setLabel->setText(QStringLiteral("Set"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_yardsLabel, m_yards, m_timeLabel, m_time,
                                                      m_setRepLabel, m_setRep, m_timesLabel})
        w->show();
    setBrowseButtonsShown(true);
    m_copyTo->clear();
    m_copyToLabel->hide();
    m_copyTo->hide();
    m_copyOk->hide();
    showSet(m_values.ICAT, show);
    m_category->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Printing and leaving

void SetMain::printSetClicked()
{
    m_session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    m_print->showStatus(QString());
    m_print->show();
    // The choosers stay usable, so the coach can print several sets in a row. Actions that would
    // change or leave the set wait for the panel's DONE.
    for (QPushButton* b : {m_search, m_addSet, m_editSet, m_deleteSet, m_copySet, m_exit})
        b->setEnabled(false);
    m_print->focusCopies();
}

void SetMain::printClicked()
{
    takeChoosers();
    m_print->read();
    // What the screen shows may have gone from the library a moment ago.
    if (!m_library.read(m_values.ICAT, m_values.ISET).exists()) {
        m_print->showStatus(SetMessages::setNotFoundStatus());
        m_dialogs.ask(SetMessages::setNotFound(m_values.ICAT, m_values.ISET));
        // Moves the screen on from the set that has gone and keeps the panel's other buttons
        // disabled.
        followLibrary();
        m_print->focusCopies();
        return;
    }
    m_print->showStatus(QStringLiteral("PRINTING..."));
    // The owner of the screen supplies the printing. Without it the coach gets a failure with its
    // reason, through the same path as a printer that refuses.
    const library::PrintOutcome outcome =
        printSet ? printSet(m_values.ICAT, m_values.ISET, m_values.NO_COPIES, m_values.P_PREVIEW)
                 : library::PrintOutcome::failed(
                       QStringLiteral("THIS SCREEN HAS NO PRINTER. NOTHING WAS PRINTED."));
    if (outcome.printed) {
        m_print->showStatus(outcome.doneStatus(QStringLiteral("DONE")));
    } else {
        m_print->showStatus(QStringLiteral("PRINT FAILED"));
        m_dialogs.ask(outcome.message());
    }
    m_print->focusCopies();
}

// Closes the print panel and gives back the buttons that printSetClicked disabled. busyElsewhere
// calls it too when other work begins with the panel still open.
void SetMain::printDoneClicked()
{
    m_session.close(QStringLiteral("SYSCOM"));
    m_print->hide();
    for (QPushButton* b : {m_search, m_addSet, m_editSet, m_deleteSet, m_copySet, m_exit})
        b->setEnabled(true);
    m_category->setFocus();
}

// True when the window may go: nothing is unsaved, or the coach accepts the loss. An add counts
// from its first row on. An edit counts from its start, even with nothing changed, because changes
// are not tracked.
bool SetMain::mayLeaveWork()
{
    // Rows typed for a new set, or changes to an edited one, live only on screen until DONE.
    const bool unsaved = (m_values.ADD_SET && m_list->topLevelItemCount() > 0) || m_values.EDIT_SET;
    return !unsaved || m_dialogs.ask(SetMessages::loseSetData()) == core::Dialogs::Answer::Ok;
}

// Clears the way for new work. A copy or an open print panel is simply ended, since no typed rows
// are lost by that. For an add or an edit it brings this window forward and returns true, and the
// caller must then give up.
bool SetMain::busyElsewhere()
{
    if (m_copying)
        endCopy(m_values.ISET);
    if (m_print->isVisible())
        printDoneClicked();
    if (!m_values.ADD_SET && !m_values.EDIT_SET)
        return false;
    // An add or an edit under way is finished (or cancelled) by the coach first.
    raise();
    activateWindow();
    return true;
}

// Leaves by the Exit button. The question comes first, before anything is closed or packed.
// Packing precedes close(), because closeEvent gives up the claim on the tables.
void SetMain::exitClicked()
{
    if (!mayLeaveWork())
        return;
    if (workoutEditorOpen && workoutEditorOpen()) {
        if (workoutEditorExit)
            workoutEditorExit();
    }
    // The deleted rows go from the file unless another screen works on SET meanwhile.
    if (m_claim != nullptr)
        m_library.pack(m_claim->holder());
    // Tells closeEvent that the coach has already been asked, so the question does not come a
    // second time and a refused name no longer holds the window.
    m_exited = true;
    close();
}

// Handles each way of closing: a refused name or a declined question keeps the window open, and
// only after both checks are the rest dialog closed, the workout editor told and the tables left.
void SetMain::closeEvent(QCloseEvent* event)
{
    // A refused set name keeps the window open until a name is accepted.
    if (m_nameRefused && !m_exited) {
        event->ignore();
        m_setName->setFocus();
        return;
    }
    if (!m_exited && !mayLeaveWork()) {
        event->ignore();
        return;
    }
    if (m_rest)
        m_rest->close();
    const bool workoutEditor = workoutEditorOpen && workoutEditorOpen();
    if (workoutEditor && m_values.SADD) {
        // Lowered before the callback, so the workout editor is told once for each time the flag
        // was raised.
        m_values.SADD = false;
        if (workoutEditorAdded)
            workoutEditorAdded();
    }
    // The tables stay open while another screen works on them.
    if (m_claim != nullptr)
        m_claim->leave();
    // These flags lie in the shared values, which outlive this window; left standing, they would
    // make the next set screen believe that an add or an edit is under way.
    m_values.ADD_SET = m_values.EDIT_SET = m_values.ADD_INT = false;
    event->accept();
}

bool SetMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The text boxes select their whole content on entry.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The main Enter key and the one on the number pad have different codes, and both count.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_category && enter) {
        // Enter confirms the category already shown, even though the choice has not changed.
        categoryClicked(m_category->currentIndex());
        return true;
    }
    if (watched == m_set && enter) {
        setClicked(m_set->currentIndex());
        return true;
    }
    if (watched == m_setName) {
        if (isConfirmKey(key)) {
            // In an edit the name box stays visible and an accepted Tab goes on to the next
            // control. In an add nameCheck has hidden the box and set the focus to the spinner, so
            // the Tab is swallowed there, or it would move the focus once more.
            const bool accepted = nameCheck();
            // Tab moves on only from an accepted name; Enter goes no further than the check.
            return !(accepted && key->key() == Qt::Key_Tab && m_setName->isVisible());
        }
        // The box holds 30 characters, so a printable key at 29 fills it and the name is checked
        // without waiting for Enter. The filter runs before the key reaches the box, so the check
        // is put off until the 30th character is in; by then the box may be hidden, hence the
        // test.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
            m_setName->text().trimmed().size() >= 29) {
            QTimer::singleShot(0, this, [this] {
                if (m_setName->isVisible())
                    nameCheck();
            });
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_copyTo && isConfirmKey(key)) {
        copyToConfirmed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
