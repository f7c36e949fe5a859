/*
 * Searches the stored sets by name, distance, stroke and time, lists the matches in a grid and
 * hands the chosen one to the screen that opened the window. search() fills m_results and the grid
 * together, so a grid row number is also an index into m_results. pick() relies on that, checks
 * the set against the library again and offers it to the takeSet callback. The window closes only
 * when the callback accepts the set.
 */
#include "ui/library/SSearch.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "core/TimeFormat.h"
#include "library/SearchMessages.h"
#include "library/SetLibrary.h"
#include "store/FileNames.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace vornella::ui {

SSearch::SSearch(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
                 const QString& whichForm, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs), m_whichForm(whichForm)
{
    setObjectName(QStringLiteral("s_search"));
    setWindowTitle(QStringLiteral("Set Search"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::Search));
    // Closing destroys the window, so it has to be created with new, and a pointer to it must not
    // be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_name = named(new QLineEdit(this), "txtSEARCH_NAME");
    m_name->setMaxLength(30);
    m_distance = spinner(this, "sprSEARCH_DIST", 0, 99975, 25, 0);
    m_stroke = named(new QLineEdit(this), "txtSEARCH_STROKE");
    m_stroke->setMaxLength(15);
    m_time = named(new QLineEdit(this), "txtSEARCH_TIME");
    m_time->setMaxLength(6);
    acceptTypedTimes(m_time);
    m_search = button(this, "btnSEARCH", QStringLiteral("SEARCH"));
    m_exit = button(this, "btnEXIT", QStringLiteral("EXIT"));
    m_grid = named(new QTableWidget(0, 6, this), "grdSSRCH");
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Name"),
                                       QStringLiteral("Interval Rep"), QStringLiteral("Distance"),
                                       QStringLiteral("Stroke"), QStringLiteral("Time")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the exact text WORKOUT gives the workout wording; any other caller name gets the set
    // library wording.
    m_instruction =
        label(this, "lblINSTRUCTION",
              whichForm == QLatin1String("WORKOUT")
                  ? QStringLiteral("DOUBLE CLICK TO ENTER SET INTO WORKOUT AND RETURN TO WORKOUT SCREEN")
                  : QStringLiteral("DOUBLE CLICK THE SET TO SELECT IT AND RETURN TO THE SET LIBRARY"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblSEARCHFOR", QStringLiteral("SEARCH FOR:")), 0, 0, 1, 3);
    grid->addWidget(label(this, "lblSEARCH_NAME", QStringLiteral("SET NAME CONTAINS")), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(label(this, "lblNAMENOTE", QStringLiteral("(Type any portion of the set name)")), 1, 2);
    grid->addWidget(label(this, "lblSEARCH_DIST", QStringLiteral("DISTANCE")), 2, 0);
    grid->addWidget(m_distance, 2, 1, Qt::AlignLeft);
    grid->addWidget(label(this, "lblSEARCH_STROKE", QStringLiteral("STROKE")), 3, 0);
    grid->addWidget(m_stroke, 3, 1);
    grid->addWidget(label(this, "lblSEARCH_TIME", QStringLiteral("TIME")), 4, 0);
    grid->addWidget(m_time, 4, 1, Qt::AlignLeft);
    grid->addWidget(label(this, "lblTIMENOTE", QStringLiteral("(Enter without punctuation)")), 4, 2);
    grid->addWidget(label(this, "lblCASENOTE", QStringLiteral("Note: Text fields are case sensitive")), 5, 0,
                    1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_exit);
    buttons->addStretch(1);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->addWidget(m_grid, 7, 0, 1, 3);
    grid->addWidget(m_instruction, 8, 0, 1, 3);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(2, 1);
    // The name box shows a whole set name.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);

    connect(m_search, &QPushButton::clicked, this, &SSearch::search);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
    connect(m_time, &QLineEdit::editingFinished, this, &SSearch::formatTime);
    m_time->installEventFilter(this);
    m_grid->installEventFilter(this);

    // The grid stays hidden until a search first finds something. It is not hidden again, so a
    // later search without a match leaves it visible with no rows.
    m_grid->hide();
}

SSearch::~SSearch() = default;

// Runs when the time box is left, on a confirm key and before a search, so the same text can pass
// through more than once. A text with a colon counts as already formatted and is left alone, as is
// an empty one.
void SSearch::formatTime()
{
    const QString typed = m_time->text().trimmed();
    if (!typed.isEmpty() && !typed.contains(QLatin1Char(':')))
        m_time->setText(core::GETTIME(typed));
}

void SSearch::search()
{
    // A search can start while the time box still has the focus, before its editingFinished
    // signal; the time must be in its final form before it is read as a criterion.
    formatTime();
    library::SetSearch::Criteria criteria;
    criteria.SEARCH_NAME = m_name->text();
    criteria.SEARCH_DIST = m_distance->value();
    criteria.SEARCH_TIME = library::SetSearch::timeCriterion(m_time->text());
    criteria.SEARCH_STROKE = m_stroke->text();
    m_results = library::SetSearch(m_session).search(criteria);

    // Going through zero rows discards the old cells and selection, so nothing of the previous
    // search remains when the new result is shorter.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_results.size()));
    for (int r = 0; r < m_results.size(); ++r) {
        const auto& row = m_results.at(r);
        // The order must match the header labels set in the constructor; the column numbers tested
        // below, for repeat, distance and time, depend on it too.
        const QStringList cells{
            row.CATEGORY, row.NAME, QString::number(row.INT_REP), QString::number(row.DIST),
            row.STROKE,   row.TIME};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c == 2 || c == 3 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // The criteria keep their values only until the search.
    m_name->clear();
    m_distance->setValue(0);
    m_time->clear();
    m_stroke->clear();
    if (m_results.isEmpty()) {
        m_dialogs.ask(library::SearchMessages::noMatch());
    } else {
        m_grid->show();
        m_grid->selectRow(0);
    }
    m_name->setFocus();
}

// Reached by a double-click or by Enter in the grid. Enter without a current row passes -1, which
// the range check drops. Both refusals below return with the window open and its results kept, so
// another row can be chosen.
void SSearch::pick(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    const auto& picked = m_results.at(row);
    // The library may have changed since the search: the set is taken only as it is stored now.
    if (!library::SetLibrary(m_session).read(picked.CATEGORY, picked.NAME).exists()) {
        m_dialogs.ask(library::SearchMessages::setGone());
        return;
    }
    // The callback answers true when it has taken the set. A callback that was never set is
    // treated like one that refuses.
    if (!takeSet || !takeSet(picked.CATEGORY, picked.NAME)) {
        m_dialogs.ask(library::SearchMessages::callerBusy());
        return;
    }
    // Qt defers the deletion that follows a close, so the event handler that called pick() can
    // still return normally.
    close();
}

// Watches the time box and the grid. A confirm key in the time box formats the text but is passed
// on, so the box still reacts to it. Enter in the grid is consumed after the pick, so the table
// does not handle it as well.
bool SSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_time && isConfirmKey(key))
            formatTime();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on a result row picks it, as a double-click does.
        if (watched == m_grid && enter) {
            pick(m_grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
