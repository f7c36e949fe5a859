/*
 * Lets the user choose a stored set by category and name, and shows its rows, repeats and totals.
 * A category choice runs through bldset() to listSets(), which lists the names, reads the set
 * selected and hands it to showSet(); a choice in the set list goes through setClicked() instead.
 * ICAT, ISET and the totals in the shared editing values change along the way. showSet() takes the
 * totals from those values, so they have to be written before it is called.
 */
#include "ui/library/WorkoutSetPanel.h"

#include "core/TimeFormat.h"
#include "library/EditingValues.h"
#include "ui/shell/ScreenWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vornella::ui {

WorkoutSetPanel::WorkoutSetPanel(store::Session& session, library::EditingValues& values, QWidget* parent)
    : QWidget(parent), m_values(values), m_sets(session)
{
    setObjectName(QStringLiteral("fraSETS"));
    m_searchSet = button(this, "btnSEARCHSET", QStringLiteral("Search"));
    m_addSet = button(this, "cmdADDSET", QStringLiteral("Add Set"));
    m_editSet = button(this, "cmdEDITSET", QStringLiteral("Edit Set"));
    // The choosers grow with the screen; at their narrowest the screen still fits 1024 pixels.
    m_category = named(new QComboBox(this), "cmbCATEGORY");
    m_category->setMinimumContentsLength(20);
    m_set = named(new QComboBox(this), "cmbSET");
    m_set->setMinimumContentsLength(20);
    m_setRepeats = readOnlyBox(this, "txtSETREP");
    m_grid = named(new QTableWidget(0, 4, this), "grdSET");
    m_grid->setHorizontalHeaderLabels({QStringLiteral("REP"), QStringLiteral("DISTANCE"),
                                       QStringLiteral("STROKE"), QStringLiteral("TIME")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->hide();
    m_setYards = readOnlyBox(this, "txtSETYRDS");
    m_setTime = readOnlyBox(this, "txtSETTIME");
    m_select = button(this, "btnSELECT", QStringLiteral("Select"));
    auto* grid = new QGridLayout(this);
    auto* chooseSets = label(this, "lblCHOOSESETS", QStringLiteral("CHOOSE SET(S) TO INCLUDE"));
    // On a narrow screen the heading takes two lines rather than pushing the screen wider.
    chooseSets->setWordWrap(true);
    grid->addWidget(chooseSets, 0, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_searchSet);
    buttons->addWidget(m_addSet);
    buttons->addWidget(m_editSet);
    grid->addLayout(buttons, 0, 2, 1, 2);
    grid->addWidget(label(this, "lblCATEGORY", QStringLiteral("CATEGORY")), 1, 0);
    grid->addWidget(m_category, 1, 1, 1, 3);
    grid->addWidget(label(this, "lblSET", QStringLiteral("SET")), 2, 0);
    grid->addWidget(m_set, 2, 1, 1, 3);
    grid->addWidget(label(this, "lblSETREP", QStringLiteral("Set Repeats")), 3, 0);
    grid->addWidget(m_setRepeats, 3, 1);
    grid->addWidget(m_grid, 4, 0, 1, 4);
    m_setYardsLabel = label(this, "lblSETYRDS", QStringLiteral("TOTAL YARDS"));
    grid->addWidget(m_setYardsLabel, 5, 0);
    grid->addWidget(m_setYards, 5, 1);
    grid->addWidget(label(this, "lblSETTIME", QStringLiteral("TOTAL TIME")), 5, 2);
    grid->addWidget(m_setTime, 5, 3);
    grid->addWidget(m_select, 6, 3);

    // activated reports only what the user picks, not setCurrentIndex, so filling the lists does
    // not run these handlers.
    connect(m_category, &QComboBox::activated, this, &WorkoutSetPanel::categoryClicked);
    connect(m_set, &QComboBox::activated, this, &WorkoutSetPanel::setClicked);
    connect(m_select, &QPushButton::clicked, this, &WorkoutSetPanel::selectClicked);
    connect(m_searchSet, &QPushButton::clicked, this, &WorkoutSetPanel::searchClicked);
    connect(m_addSet, &QPushButton::clicked, this, &WorkoutSetPanel::addSetClicked);
    connect(m_editSet, &QPushButton::clicked, this, &WorkoutSetPanel::editSetClicked);
    for (QComboBox* list : {m_category, m_set})
        list->installEventFilter(this);
    for (QComboBox* list : {m_category, m_set})
        chooseOnlyFromOpenList(list);
}

// Starts over at the first category, whatever ICAT held. With no categories stored, ICAT becomes
// empty and the set list stays empty.
void WorkoutSetPanel::bldcat()
{
    m_filling = true;
    m_category->clear();
    m_category->addItems(m_sets.categories());
    m_category->setCurrentIndex(0);
    m_values.ICAT = m_category->currentText();
    m_filling = false;
    bldset();
}

// ICAT decides which category is shown, so callers set it first. m_filling stays on until
// listSets() turns it off.
void WorkoutSetPanel::bldset()
{
    m_filling = true;
    int at = m_category->findText(m_values.ICAT);
    if (at < 0) {
        // A category the set editor has just made.
        m_category->clear();
        m_category->addItems(m_sets.categories());
        at = m_category->findText(m_values.ICAT);
        // Still not found after refilling, so the first category takes its place and ICAT is
        // corrected to match. In an empty list itemText(0) is empty, which listSets() takes as
        // nothing to list.
        if (at < 0) {
            at = 0;
            m_values.ICAT = m_category->itemText(0);
        }
    }
    m_category->setCurrentIndex(at);
    listSets(QString());
}

// Lists the sets of ICAT and selects the one named by keep, or the first when keep is empty.
void WorkoutSetPanel::listSets(const QString& keep)
{
    m_filling = true;
    m_set->clear();
    if (!m_values.ICAT.isEmpty())
        m_set->addItems(m_sets.setNames(m_values.ICAT));
    // findText gives -1 for a name that is gone, and max turns that into 0, the first set. If the
    // list is empty, nothing is selected and ISET ends up empty.
    m_set->setCurrentIndex(keep.isEmpty() ? 0 : std::max(0, m_set->findText(keep)));
    m_values.ISET = m_set->currentText();
    m_filling = false;
    const auto stored = m_sets.read(m_values.ICAT, m_values.ISET);
    // The totals go into the shared values before showSet(), which fills its boxes from there.
    m_values.TOTYRDS = QString::number(stored.setDistance);
    m_values.DISP_TLTIME = stored.setLengthText;
    m_values.CALC_TIME = stored.setLength;
    showSet(stored);
}

void WorkoutSetPanel::showUnit(const QString& unit)
{
    m_setYardsLabel->setText(QStringLiteral("TOTAL ") + unit);
}

// Reloads both lists after the library changed, keeping the category and set on screen where they
// still exist. If the category is gone the first one is shown, and the set name is then looked for
// in that one.
void WorkoutSetPanel::follow()
{
    // Both names are taken before clear(), which empties the chooser, and from the choosers rather
    // than from ICAT and ISET, which other screens can change.
    const QString category = m_category->currentText();
    const QString set = m_set->currentText();
    m_filling = true;
    m_category->clear();
    m_category->addItems(m_sets.categories());
    m_category->setCurrentIndex(std::max(0, m_category->findText(category)));
    m_values.ICAT = m_category->currentText();
    listSets(set);
}

void WorkoutSetPanel::showSet(const library::SetLibrary::StoredSet& stored)
{
    m_grid->setRowCount(0);
    for (const auto& row : stored.rows) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        const QStringList cells{row.cells[0].trimmed(), row.cells[1].trimmed(), row.stroke(),
                                row.displayTime()};
        // The table takes ownership of the items, and setRowCount(0) deletes them at the next
        // showing.
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    // A set that is not stored leaves the three boxes blank instead of showing figures for it.
    m_setRepeats->setText(stored.exists() ? QString::number(stored.setRepeats) : QString());
    m_setYards->setText(stored.exists() ? m_values.TOTYRDS.trimmed() : QString());
    m_setTime->setText(stored.exists() ? m_values.DISP_TLTIME.trimmed() : QString());
}

void WorkoutSetPanel::categoryClicked(int index)
{
    // The index is -1 when Enter is pressed on an empty list.
    if (m_filling || index < 0)
        return;
    // Stored first, since bldset() selects by ICAT and would otherwise go back to the previous
    // category.
    m_values.ICAT = m_category->itemText(index);
    bldset();
}

// Shows the set at index in the list. It reads under ICAT, which must already name the category on
// screen.
void WorkoutSetPanel::setClicked(int index)
{
    if (m_filling || index < 0)
        return;
    m_values.ISET = m_set->itemText(index);
    const auto stored = m_sets.read(m_values.ICAT, m_values.ISET);
    m_values.TOTYRDS = QString::number(stored.setDistance);
    m_values.CALC_TIME = stored.setLength;
    // The time text is made here from the stored length, whereas listSets() takes the stored text
    // as it is.
    m_values.DISP_TLTIME = core::HCONVERT(stored.setLength);
    showSet(stored);
    // This also moves the keyboard when the call comes from chooseSet().
    m_select->setFocus();
}

// Reads the set from the library again, so changes stored since it was shown are included. With no
// set listed, the result is a default StoredSet.
library::SetLibrary::StoredSet WorkoutSetPanel::chosenSet()
{
    // The set shown here, whatever another screen left in the shared values.
    m_values.ICAT = m_category->currentText();
    m_values.ISET = m_set->currentText();
    if (m_values.ISET.isEmpty())
        return {};
    return m_sets.read(m_values.ICAT, m_values.ISET);
}

// Looks only in the list now shown, so the category must be right beforehand. An unknown name
// returns false and changes nothing.
bool WorkoutSetPanel::chooseSet(const QString& name)
{
    const int at = m_set->findText(name);
    if (at < 0)
        return false;
    m_set->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, so the click is carried out by hand.
    setClicked(at);
    return true;
}

QString WorkoutSetPanel::category() const
{
    return m_category->currentText();
}

QString WorkoutSetPanel::setName() const
{
    return m_set->currentText();
}

void WorkoutSetPanel::focusCategory()
{
    m_category->setFocus();
}

bool WorkoutSetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter chooses what the closed list shows; Tab only moves on.
    if (!isConfirmKey(key) || key->key() == Qt::Key_Tab)
        return QWidget::eventFilter(watched, event);
    // The focus goes on to the set list, which categoryClicked() has just filled for this
    // category. Returning true keeps the key from the chooser itself.
    if (watched == m_category) {
        categoryClicked(m_category->currentIndex());
        m_set->setFocus();
        return true;
    }
    // setClicked() moves the focus on to Select; on an empty list it does nothing, and the key is
    // still used up.
    if (watched == m_set) {
        setClicked(m_set->currentIndex());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
