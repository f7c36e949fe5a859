/*
 * Shows an imported set or workout beside the library's one of the same name and returns what the
 * coach decides. The constructor builds both sides with the same two lambdas, and fillSide puts
 * the rows in. The button handlers record their outcome in m_decision and close the dialog, after
 * which ask hands the decision back. Renaming takes two steps: the name box is unlocked, by button
 * or by typing, and confirmName then checks the name before it lets the dialog close.
 */
#include "ui/exchange/ImpErr.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "exchange/ExchangeMessages.h"
#include "library/DistanceUnit.h"
#include "store/FileNames.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornella::ui {

// The conflict is kept by reference and read again by the rename handlers, so it must outlive the
// dialog.
ImpErr::ImpErr(const exchange::ImportConflict& conflict, core::Dialogs& dialogs, const QString& mainDir,
               const QString& unit, QWidget* parent)
    : QDialog(parent), m_conflict(conflict), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("imp_err"));
    setWindowTitle(conflict.sets ? QStringLiteral("IMPORT ERROR - DUPLICATE SET NAMES")
                                 : QStringLiteral(" IMPORT ERROR - DUPLICATE WORKOUT NAMES"));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::ExportImport));
    setModal(true);
    const QString graphics = core::Installation(mainDir).folder(QStringLiteral("GRAPHICS"));
    setWindowIcon(QIcon(store::FileNames::resolve(graphics, QStringLiteral("ZOR.ICO"))));
    m_upArrow = listPicture(graphics, "UPARR.BMP");
    m_downArrow = listPicture(graphics, "DWNARR.BMP");
    // This decision stands until a handler replaces it, so closing the window or pressing Escape
    // ends with Keep.
    m_decision.kind = exchange::ConflictDecision::Kind::Keep;

    // Builds one of the two lists, with four columns for the intervals of a set or two for the
    // sets of a workout. fillSide fills the columns by the same test of conflict.sets, so the two
    // have to change together.
    auto list = [this, &conflict](const char* name) {
        auto* l = named(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setUniformRowHeights(true);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        if (conflict.sets) {
            l->setColumnCount(4);
            l->setHeaderLabels({QStringLiteral("CNT/REP"), QStringLiteral("DISTANCE"),
                                QStringLiteral("STROKE"), QStringLiteral("TIME")});
        } else {
            l->setColumnCount(2);
            l->setHeaderLabels({QStringLiteral("SET"), QStringLiteral("DIST.")});
        }
        // The columns share the width of the list between them, which leaves nothing to scroll
        // sideways.
        l->header()->setSectionResizeMode(QHeaderView::Stretch);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->header()->setDefaultAlignment(Qt::AlignCenter);
        return l;
    };
    m_library = list("lstLIBRARY");
    m_import = list("lstIMPORT");
    m_replace = button(this, "cmdREPLACE", QStringLiteral("<-- Replace Library"));
    m_rename = button(this, "cmdRENAME", QStringLiteral("Rename  Import -->"));
    m_name = named(new QLineEdit(conflict.name, this), "txtNAME");
    // Qt also cuts text already in the box to this length, not just what is typed later.
    m_name->setMaxLength(conflict.nameWidth);
    // The box stays locked and OK stays hidden until startRename or eventFilter releases both
    // together.
    m_name->setReadOnly(true);
    m_ok = button(this, "cmdOK", QStringLiteral("OK"));
    m_ok->hide();
    m_cancel = button(this, "cmdCANCEL", QStringLiteral("Cancel Import"));
    m_cancel->setToolTip(QStringLiteral("Import nothing: the library stays as it was"));

    // Lays out one half of the window: heading, category for a set, list and totals. The prefix
    // goes into the object names, so "L" with "REPS" gives lblLREPS and txtLREPS, and "I" gives
    // lblIREPS and txtIREPS.
    auto side = [this, &conflict, &unit](const char* prefix, const QString& heading, QTreeWidget* l,
                                         const exchange::ConflictSide& values) {
        auto* box = new QVBoxLayout;
        box->addWidget(label(this, QByteArray("lbl").append(prefix).append("HEAD").constData(), heading), 0,
                       Qt::AlignHCenter);
        // A set's category: the library's set of the name may be filed under another one.
        if (conflict.sets)
            box->addWidget(
                label(this, QByteArray("lbl").append(prefix).append("CATEGORY").constData(),
                      values.category.isEmpty() ? QString() : QStringLiteral("CATEGORY: ") + values.category),
                0, Qt::AlignHCenter);
        box->addWidget(l, 1);
        auto* totals = new QHBoxLayout;
        auto value = [this, totals, prefix](const char* what, const QString& caption, const QString& text) {
            QLabel* caption_ =
                label(this, QByteArray("lbl").append(prefix).append(what).constData(), caption);
            QLineEdit* box_ = readOnlyBox(this, QByteArray("txt").append(prefix).append(what).constData());
            box_->setText(text);
            totals->addWidget(caption_);
            totals->addWidget(box_);
            return std::pair{caption_, box_};
        };
        // The repeats are the one pair of widgets kept by name, because they are hidden again for
        // a workout. An explicit hide lasts when the dialog itself is shown.
        auto [repsCaption, repsBox] = value("REPS", QStringLiteral("Reps"), QString::number(values.repeats));
        // The caption follows the library's unit, while the object name says YARDS whatever the
        // unit is.
        value("YARDS", library::unitWord(unit) + QLatin1Char(':'), QString::number(values.yards));
        value("TIME", QStringLiteral("Time:"), values.time);
        if (!conflict.sets) {
            repsCaption->hide();
            repsBox->hide();
        }
        totals->addStretch(1);
        box->addLayout(totals);
        return box;
    };

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblTEXT", QStringLiteral("Can't import duplicate names. Do you want to...")),
                    0, 0, 1, 3, Qt::AlignHCenter);
    grid->addLayout(side("L", QStringLiteral("In Library"), m_library, conflict.library), 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_replace);
    middle->addWidget(m_rename);
    middle->addSpacing(12);
    middle->addWidget(
        label(this, "lblNAME", conflict.sets ? QStringLiteral("Set Name:") : QStringLiteral("WORKOUT")));
    middle->addWidget(m_name);
    middle->addWidget(m_ok);
    middle->addStretch(1);
    middle->addWidget(m_cancel);
    grid->addLayout(middle, 1, 1);
    grid->addLayout(side("I", QStringLiteral("Import"), m_import, conflict.import), 1, 2);
    // Only the outer columns stretch, so both lists grow alike and the buttons between them keep
    // their width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    // Room for twenty of the letter W: where it is 11 pixels wide, the box is at least 220.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20);

    fillSide(m_library, conflict.library);
    fillSide(m_import, conflict.import);

    connect(m_replace, &QPushButton::clicked, this, &ImpErr::replaceLibrary);
    connect(m_rename, &QPushButton::clicked, this, &ImpErr::startRename);
    connect(m_ok, &QPushButton::clicked, this, &ImpErr::confirmName);
    connect(m_cancel, &QPushButton::clicked, this, &ImpErr::cancelImport);
    m_name->installEventFilter(this);
}

ImpErr::~ImpErr() = default;

// Blocks until the dialog closes. The result of exec is not used, because Cancel and Escape both
// reject and only the decision tells Cancel from Keep. The decision is returned by value, so it
// outlives the dialog on the stack.
exchange::ConflictDecision ImpErr::ask(const exchange::ImportConflict& conflict, core::Dialogs& dialogs,
                                       const QString& mainDir, const QString& unit, QWidget* parent)
{
    ImpErr dialog(conflict, dialogs, mainDir, unit, parent);
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
    return dialog.decision();
}

// Reads side.rows for a set and side.setsOfWorkout for a workout, and leaves the other one alone.
// Each interval row must have at least four cells.
void ImpErr::fillSide(QTreeWidget* list, const exchange::ConflictSide& side)
{
    if (m_conflict.sets) {
        for (const library::IntervalRow& r : side.rows) {
            // The cells are centred by the list itself, whatever its width.
            auto* item = new QTreeWidgetItem(
                {r.cells[0].trimmed(), r.cells[1].trimmed(), r.cells[2].trimmed(), r.cells[3].trimmed()});
            // The seconds and the direction go with the row, unseen.
            item->setData(0, Qt::UserRole, r.seconds());
            item->setData(1, Qt::UserRole, r.count());
            // A row whose picture is neither Down nor Up gets no icon.
            if (r.picture() == library::IntervalRow::Picture::Down)
                item->setIcon(0, m_downArrow);
            else if (r.picture() == library::IntervalRow::Picture::Up)
                item->setIcon(0, m_upArrow);
            for (int c = 0; c < 4; ++c)
                item->setTextAlignment(c, Qt::AlignCenter);
            list->addTopLevelItem(item);
        }
    } else {
        for (const auto& [set, distance] : side.setsOfWorkout) {
            // Padded to ten characters, so 800 gets seven spaces in front.
            auto* item = new QTreeWidgetItem({set, QString::number(distance).rightJustified(10)});
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            list->addTopLevelItem(item);
        }
    }
}

void ImpErr::replaceLibrary()
{
    m_decision = {exchange::ConflictDecision::Kind::Replace, QString()};
    accept();
}

// Only opens the box for a new name. The decision stays Keep until confirmName accepts one, so
// closing the window at this point still imports under the old name.
void ImpErr::startRename()
{
    m_ok->show();
    m_name->setReadOnly(false);
    m_name->setFocus();
    // A name already typed into the box stays; the clashing name is offered whole to type over.
    if (m_name->text() == m_conflict.name)
        m_name->selectAll();
}

// Takes the name without its outer spaces: "  Relay " is checked and handed on as "Relay". A
// refused name leaves m_decision untouched and the dialog open for another try.
void ImpErr::confirmName()
{
    const QString typed = m_name->text().trimmed();
    // The empty test comes first, so nameTaken is asked about real names only, and the same test
    // picks the message.
    if (typed.isEmpty() || m_conflict.nameTaken(typed)) {
        m_dialogs.ask(typed.isEmpty() ? exchange::ExchangeMessages::blankName()
                                      : exchange::ExchangeMessages::duplicateName());
        // A refused name marks its box and holds the window until a name is accepted.
        m_name->setStyleSheet(QStringLiteral("QLineEdit { background: #ff6060; }"));
        showCloseBox(this, false);
        // Focus is set after showCloseBox, because changing the close box hides the window and
        // shows it again.
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    m_decision = {exchange::ConflictDecision::Kind::Rename, typed};
    accept();
}

// The decision must be set before the dialog closes: reject alone would leave Keep, and the import
// would go ahead.
void ImpErr::cancelImport()
{
    m_decision = {exchange::ConflictDecision::Kind::Cancel, QString()};
    reject();
}

bool ImpErr::eventFilter(QObject* watched, QEvent* event)
{
    // Typing into the name box starts the rename with what is typed, as "Rename  Import -->" would.
    if (watched == m_name && event->type() == QEvent::KeyPress && m_name->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace and Delete are named because their text is not printable. Tab, Enter and
        // Escape do not count as editing and leave the box locked.
        const bool editing = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                             key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        // Ctrl+C and the like leave the box locked, so the old name can be copied without starting
        // a rename. Shift is not in the mask, so capitals do start one.
        if (editing && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Nothing is returned here, so the same key press goes on to the box, which can now
            // take it: the first letter typed is not lost.
            m_ok->show();
            m_name->setReadOnly(false);
        }
    }
    // Tab or Enter in the name box, once it takes a new name, moves on to OK.
    if (watched == m_name && event->type() == QEvent::KeyPress && !m_name->isReadOnly() &&
        isConfirmKey(static_cast<QKeyEvent*>(event))) {
        // OK is visible by now, since both places that unlock the box also show the button. Taking
        // the key keeps Qt's own Tab handling from moving the focus once more.
        m_ok->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vornella::ui
