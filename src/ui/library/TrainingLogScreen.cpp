/*
 * Shows the swimming log for a chosen period, lane and grouping, and prints, exports or clears it.
 * A choice on screen leads to reload(), which reads the log once, keeps the period's pieces and
 * their summary, and fills totals, table and chart from that summary. Printing, the CSV and the
 * sessions window work from what the last reload kept and do not read the log again. start() must
 * run after construction, because reload() does nothing before it. The m_filling flag marks
 * changes made by the program, so that their handlers do not save or reload.
 */
#include "ui/library/TrainingLogScreen.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "core/TimeFormat.h"
#include "core/TrainingLogOptions.h"
#include "library/DistanceUnit.h"
#include "library/StrokeGroups.h"
#include "run/LaneState.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "traininglog/LogReport.h"
#include "traininglog/LogSession.h"
#include "ui/charts/StrokeChart.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

using traininglog::Grouping;
using traininglog::LogPeriod;

const QString kTitle = QStringLiteral("TRAINING LOG");

QString amountOf(long long distance, const QString& unit)
{
    return QString::number(distance) + QLatin1Char(' ') + unit;
}

// The flags leave out editing, so the text can be selected but not changed. The caller hands the
// item to the table with setItem, which then owns it.
QTableWidgetItem* cell(const QString& text, bool number)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::Alignment(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

} // namespace

// Nothing is read from the log here, which leaves the caller time to set today and printReport
// before start(). The screen deletes itself when closed, so a pointer kept to it must not be used
// after that.
TrainingLogScreen::TrainingLogScreen(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
                                     QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs), m_mainDir(mainDir),
      m_log(session)
{
    setObjectName(QStringLiteral("frmTRAININGLOG"));
    setWindowTitle(QStringLiteral("Training Log"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::TrainingLog));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

TrainingLogScreen::~TrainingLogScreen() = default;

void TrainingLogScreen::buildControls()
{
    m_periodChoice = named(new QComboBox(this), "cmbPERIOD");
    // The order must match LogPeriod::Choice, because periodChosen() casts the list's index
    // straight to it. An entry inserted here without its enumerator would shift the periods after
    // it.
    m_periodChoice->addItems({QStringLiteral("THIS WEEK"), QStringLiteral("LAST WEEK"),
                              QStringLiteral("THIS MONTH"), QStringLiteral("THIS SEASON"),
                              QStringLiteral("BETWEEN DATES")});
    auto dateBox = [this](const char* name) {
        auto* box = named(new QDateEdit(this), name);
        box->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        box->setCalendarPopup(true);
        return box;
    };
    m_from = dateBox("dtFROM");
    m_to = dateBox("dtTO");
    m_season = dateBox("dtSEASON");
    m_season->setToolTip(
        QStringLiteral("THE FIRST DAY OF THE SEASON: THIS SEASON AND ITS WEEKLY AVERAGE COUNT FROM IT"));
    m_lane = named(new QComboBox(this), "cmbLANE");
    // With ALL LANES at index 0, lane n sits at index n, so lane() can return the index as it is:
    // LANE 3 gives 3, and 0 asks for the lanes together.
    m_lane->addItem(QStringLiteral("ALL LANES"));
    for (int n = 1; n <= run::LaneState::lanes; ++n)
        m_lane->addItem(QStringLiteral("LANE %1").arg(n));
    m_by = named(new QComboBox(this), "cmbBY");
    // These follow the order of Grouping, to which grouping() casts the index.
    m_by->addItems({QStringLiteral("BY DAY"), QStringLiteral("BY WEEK"), QStringLiteral("BY MONTH")});
    m_distance = readOnlyBox(this, "txtDISTANCE");
    m_time = readOnlyBox(this, "txtSWIMTIME");
    m_sessions = readOnlyBox(this, "txtSESSIONS");
    for (QLineEdit* box : {m_distance, m_time, m_sessions})
        box->setAlignment(Qt::AlignRight);
    m_average = label(this, "lblAVERAGE", QString());
    m_chart = named(new StrokeChart(this), "chtLOG");
    m_chart->setMinimumHeight(340);
    m_table = named(new QTableWidget(this), "tblPERIODS");
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setToolTip(QStringLiteral("DOUBLE-CLICK A ROW FOR ITS SESSIONS, LANE BY LANE"));
    m_preview = named(new QCheckBox(QStringLiteral("PREVIEW"), this), "chkPREVIEW");
    m_preview->setChecked(true);
    m_print = button(this, "btnPRINT", QStringLiteral("PRINT"));
    m_export = button(this, "btnEXPORT", QStringLiteral("EXPORT CSV"));
    m_clear = button(this, "btnCLEAR", QStringLiteral("CLEAR PERIOD"));
    m_record = named(new QCheckBox(QStringLiteral("RECORD EVERY RUN IN THE LOG"), this), "chkRECORD");
    m_exit = button(this, "btnEXIT", QStringLiteral("EXIT"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(label(this, "lblPERIOD", QStringLiteral("PERIOD")));
    choices->addWidget(m_periodChoice);
    choices->addWidget(label(this, "lblFROM", QStringLiteral("FROM")));
    choices->addWidget(m_from);
    choices->addWidget(label(this, "lblTO", QStringLiteral("TO")));
    choices->addWidget(m_to);
    choices->addSpacing(16);
    choices->addWidget(m_lane);
    choices->addWidget(m_by);
    choices->addStretch(1);
    choices->addWidget(label(this, "lblSEASON", QStringLiteral("SEASON STARTS")));
    choices->addWidget(m_season);
    auto* totals = new QHBoxLayout;
    totals->addWidget(label(this, "lblDISTANCE", QStringLiteral("DISTANCE")));
    totals->addWidget(m_distance);
    totals->addWidget(label(this, "lblSWIMTIME", QStringLiteral("SWIMMING TIME")));
    totals->addWidget(m_time);
    totals->addWidget(label(this, "lblSESSIONS", QStringLiteral("SESSIONS")));
    totals->addWidget(m_sessions);
    totals->addSpacing(16);
    totals->addWidget(m_average, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_chart);
    split->addWidget(m_table);
    // Extra height is shared three parts to the chart and two to the table, and neither can be
    // dragged shut.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_preview);
    buttons->addWidget(m_export);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_record);
    buttons->addSpacing(16);
    buttons->addWidget(m_exit);
    auto* main = new QVBoxLayout(this);
    main->addLayout(choices);
    main->addLayout(totals);
    main->addWidget(split, 1);
    main->addLayout(buttons);

    // activated comes from the user's choice alone, so the lists need no guard against changes
    // made in code. The date boxes' dateChanged also fires on setDate, which is why their handlers
    // test m_filling.
    connect(m_periodChoice, &QComboBox::activated, this, &TrainingLogScreen::periodChosen);
    for (QDateEdit* box : {m_from, m_to})
        connect(box, &QDateEdit::dateChanged, this, [this] {
            // Under the other choices the two dates are derived by periodChosen(), which reloads
            // by itself, so an edit counts here just for BETWEEN DATES.
            if (!m_filling && m_periodChoice->currentIndex() == int(LogPeriod::Choice::Between))
                reload();
        });
    connect(m_season, &QDateEdit::dateChanged, this, &TrainingLogScreen::seasonChanged);
    connect(m_lane, &QComboBox::activated, this, &TrainingLogScreen::reload);
    connect(m_by, &QComboBox::activated, this, &TrainingLogScreen::reload);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { rowActivated(row); });
    connect(m_print, &QPushButton::clicked, this, &TrainingLogScreen::printClicked);
    connect(m_export, &QPushButton::clicked, this, &TrainingLogScreen::exportClicked);
    connect(m_clear, &QPushButton::clicked, this, &TrainingLogScreen::clearClicked);
    connect(m_record, &QCheckBox::toggled, this, &TrainingLogScreen::recordToggled);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    for (QComboBox* list : {m_periodChoice, m_lane, m_by})
        chooseOnlyFromOpenList(list);
}

// Loads the saved options into the controls and then takes the same path as a choice of period.
// The order matters: the season date and the unit must be in place before the first reload uses
// them, and m_started must be set or that reload would return at once.
void TrainingLogScreen::start()
{
    const core::TrainingLogOptions options = core::TrainingLogOptions::load(m_mainDir);
    // Without the flag, ticking the box from the saved option would run recordToggled() and write
    // the option file again.
    m_filling = true;
    m_record->setChecked(options.record);
    m_season->setDate(options.seasonStartOn(today()));
    m_from->setDate(today());
    m_to->setDate(today());
    m_filling = false;
    m_unit = library::distanceUnit(m_session);
    m_started = true;
    periodChosen();
}

int TrainingLogScreen::lane() const
{
    return m_lane->currentIndex();
}

Grouping TrainingLogScreen::grouping() const
{
    return Grouping(m_by->currentIndex());
}

// Whatever the choice, the period ends up in the FROM and TO boxes, and reload() takes it from
// there. For a named period the dates are worked out and written into the boxes, which are
// disabled; for BETWEEN DATES the boxes keep their dates and open for editing.
void TrainingLogScreen::periodChosen()
{
    const auto choice = LogPeriod::Choice(m_periodChoice->currentIndex());
    const bool between = choice == LogPeriod::Choice::Between;
    m_from->setEnabled(between);
    m_to->setEnabled(between);
    if (!between) {
        const LogPeriod p = LogPeriod::of(choice, today(), m_season->date());
        m_filling = true;
        m_from->setDate(p.from);
        m_to->setDate(p.to);
        m_filling = false;
    }
    reload();
}

void TrainingLogScreen::seasonChanged()
{
    if (m_filling || !m_started)
        return;
    // The options are loaded afresh and one field is replaced, so saving the season does not undo
    // the stored recording setting. If the save fails, the new date still stays in the box and is
    // used for the figures on screen.
    core::TrainingLogOptions options = core::TrainingLogOptions::load(m_mainDir);
    options.seasonStart = m_season->date();
    if (!options.save(m_mainDir))
        m_dialogs.refuse(QStringLiteral("THE SEASON'S START COULD NOT BE WRITTEN TO VORNELLA.INI"), kTitle);
    // Goes through periodChosen() and not straight to reload(), since the dates of THIS SEASON
    // depend on the season's start and have to be worked out again.
    periodChosen();
}

void TrainingLogScreen::recordToggled(bool on)
{
    if (m_filling)
        return;
    core::TrainingLogOptions options = core::TrainingLogOptions::load(m_mainDir);
    options.record = on;
    if (!options.save(m_mainDir)) {
        m_dialogs.refuse(QStringLiteral("THE RECORDING SETTING COULD NOT BE WRITTEN TO VORNELLA.INI"),
                         kTitle);
        // The box goes back to the state it had before the click, so it does not show a setting
        // that was not stored. The flag keeps this setChecked from calling the handler again and
        // trying a second save.
        m_filling = true;
        m_record->setChecked(!on);
        m_filling = false;
    }
}

// Each call rebuilds the period, pieces, average and summary together, so the parts of the screen
// agree with one another. It must run after any change to the dates, lane, grouping or log.
void TrainingLogScreen::reload()
{
    if (!m_started)
        return;
    // Taken before the reading: if a run writes to the log while it is being read, the stored
    // stamp is already out of date and the next activation reads again. Taken afterwards, it would
    // hide that write.
    m_readStamp = logStamp();
    m_period =
        LogPeriod::of(LogPeriod::Choice::Between, today(), m_season->date(), m_from->date(), m_to->date());
    const QDate seasonStart = m_season->date();
    // The reading has to reach today for the average even when the period ended earlier. With a
    // season from 1 September, a period of 3 to 9 November and today 12 November, it covers 1
    // September to 12 November; the loop then keeps 3 to 9 November, and the average is given the
    // whole reading.
    const QDate end = std::max(today(), m_period.to);
    try {
        // One reading serves the period and the season's weekly average where the one holds the other.
        const QDate first = std::min(m_period.from, seasonStart);
        const QList<run::LogPiece> all = m_log.read(first, end, lane());
        m_pieces.clear();
        for (const run::LogPiece& p : all)
            if (p.date >= m_period.from && p.date <= m_period.to)
                m_pieces.append(p);
        m_weeklyAverage = traininglog::LogSummary::weeklyAverage(all, seasonStart, today());
    } catch (const store::StoreError& e) {
        // The old figures are dropped, and the code below still runs, so a failed reading leaves
        // an empty screen and not the previous period's numbers under the new dates.
        m_pieces.clear();
        m_weeklyAverage = 0;
        m_dialogs.refuse(QStringLiteral("THE TRAINING LOG CANNOT BE READ: ") + e.message(), kTitle);
    }
    m_summary = traininglog::LogSummary::of(m_pieces, grouping());
    fillTotals();
    fillTable();
    fillChart();
    m_print->setEnabled(true);
    // Both need pieces for the chosen period and lane. Printing stays possible for an empty
    // period.
    m_export->setEnabled(!m_pieces.isEmpty());
    m_clear->setEnabled(!m_pieces.isEmpty());
}

void TrainingLogScreen::fillTotals()
{
    const auto& t = m_summary.totals();
    m_distance->setText(amountOf(t.distance, m_unit));
    m_time->setText(core::HCONVERT(t.seconds).trimmed());
    m_sessions->setText(QString::number(t.sessions));
    // The average is a fraction and is rounded to the nearest whole unit for display: 12345.6
    // shows as 12346.
    m_average->setText(QStringLiteral("SEASON FROM %1: %2 A WEEK")
                           .arg(m_season->date().toString(QStringLiteral("MM/dd/yyyy")),
                                amountOf(std::llround(m_weeklyAverage), m_unit)));
}

// Rebuilds the table from the summary: four fixed columns, then one per stroke group. Headings and
// cells walk the same group list, which keeps a share under its own heading. With three groups
// there are seven columns, and the shares start at column 4.
void TrainingLogScreen::fillTable()
{
    const QList<traininglog::LogSummary::Group>& groups = m_summary.groups();
    QStringList headings{grouping() == Grouping::Day    ? QStringLiteral("DAY")
                         : grouping() == Grouping::Week ? QStringLiteral("WEEK")
                                                        : QStringLiteral("MONTH"),
                         m_unit, QStringLiteral("TIME"), QStringLiteral("SESSIONS")};
    for (const traininglog::LogSummary::Group& g : groups)
        headings << g.name + QStringLiteral(" %");
    m_table->setUpdatesEnabled(false);
    m_table->clear();
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(int(m_summary.rows().size()));
    int row = 0;
    for (const traininglog::LogSummary::Row& r : m_summary.rows()) {
        QTableWidgetItem* first = cell(LogPeriod::text(r.first, grouping()), false);
        // rowActivated() reads this date back to find the days the row stands for; the text shown
        // is not parsed.
        first->setData(Qt::UserRole, r.first);
        m_table->setItem(row, 0, first);
        m_table->setItem(row, 1, cell(QString::number(r.distance), true));
        m_table->setItem(row, 2, cell(core::HCONVERT(r.seconds).trimmed(), true));
        m_table->setItem(row, 3, cell(QString::number(r.sessions), true));
        int column = 4;
        for (const traininglog::LogSummary::Group& g : groups) {
            // A group with no distance in the row gets a blank cell and not a 0, so the strokes
            // that were swum stand out.
            QTableWidgetItem* share =
                cell(r.strokes.value(g.key) > 0 ? QString::number(r.share(g.key)) : QString(), true);
            share->setForeground(library::StrokeGroups::colour(g.key).darker(140));
            m_table->setItem(row, column++, share);
        }
        ++row;
    }
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setUpdatesEnabled(true);
}

void TrainingLogScreen::fillChart()
{
    m_chart->setBars(m_summary.chart(m_period, m_unit, m_weeklyAverage));
}

// Built from the summary and period of the last reload, with the same chart arguments as
// fillChart(), so the paper shows the bars seen on screen.
library::Report TrainingLogScreen::report() const
{
    return traininglog::LogReport::build(m_summary, m_period, m_lane->currentText(),
                                         m_summary.chart(m_period, m_unit, m_weeklyAverage), m_unit);
}

void TrainingLogScreen::printClicked()
{
    // A screen without a print function gets a failed outcome with its own text, and so shares the
    // message path of a real failure. A report that did print brings up no message.
    const library::PrintOutcome outcome =
        printReport ? printReport(report(), m_preview->isChecked())
                    : library::PrintOutcome::failed(
                          QStringLiteral("THIS SCREEN HAS NO PRINTER. NOTHING WAS PRINTED."));
    if (!outcome.printed)
        m_dialogs.ask(outcome.message());
}

void TrainingLogScreen::exportClicked()
{
    const QString path = m_dialogs.chooseSaveFile(QStringLiteral("Export CSV"), m_mainDir,
                                                  QStringLiteral("CSV files (*.csv)"));
    // An empty path means that the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The CSV of vornella-cli log: a row per period and lane.
    const QByteArray text = traininglog::LogSummary::of(m_pieces, grouping(), true).csv().toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place on commit. The tests run in order,
    // so a failed open or a short write never reaches the commit, and a file already at that path
    // keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        m_dialogs.refuse(QStringLiteral("THE FILE %1 CANNOT BE WRITTEN: %2")
                             .arg(QFileInfo(path).absoluteFilePath(), file.errorString()),
                         QStringLiteral("EXPORT FAILED"));
}

// Removes the period last loaded, after one question that names it and gives the number of
// sessions. The log is counted by dates alone, so the number covers the lanes together even when
// the screen shows a single one.
void TrainingLogScreen::clearClicked()
{
    const run::TrainingLog::Cleared counted = m_log.count(m_period.from, m_period.to);
    if (counted.pieces == 0)
        return;
    const QString question =
        QStringLiteral("CLEAR THE TRAINING LOG OF %1? %2 %3 OF EVERY LANE WILL BE REMOVED FOR GOOD.")
            .arg(m_period.text())
            .arg(counted.sessions)
            .arg(counted.sessions == 1 ? QStringLiteral("SESSION") : QStringLiteral("SESSIONS"));
    // No is the default answer, and anything other than Yes leaves the log untouched.
    if (m_dialogs.ask({question, QStringLiteral("CLEAR TRAINING LOG"), core::Dialogs::Icon::Question,
                       core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No}) !=
        core::Dialogs::Answer::Yes)
        return;
    try {
        m_log.clear(m_period.from, m_period.to);
    } catch (const store::StoreError& e) {
        m_dialogs.refuse(QStringLiteral("THE TRAINING LOG WAS NOT CLEARED: ") + e.message(), kTitle);
    }
    // Runs after a failed clear as well, so the screen shows what the log really holds.
    reload();
}

void TrainingLogScreen::rowActivated(int row)
{
    const QTableWidgetItem* item = m_table->item(row, 0);
    if (item == nullptr)
        return;
    const QDate first = item->data(Qt::UserRole).toDate();
    // The row's last day is the day before the next group begins, and both ends are then cut to
    // the period. With a period of 10 March to 20 April by month, the April row runs to 30 April
    // and is cut to 20 April, so the window lists the same days the row adds up.
    const QDate last = LogPeriod::next(first, grouping()).addDays(-1);
    showSessions(std::max(first, m_period.from), std::min(last, m_period.to));
}

// Picks from the pieces already loaded, so days outside the current period or lanes not chosen
// yield nothing. The window is a child of the screen found by its object name: one still open is
// filled anew, otherwise a new one is made.
void TrainingLogScreen::showSessions(const QDate& from, const QDate& to)
{
    QList<run::LogPiece> pieces;
    for (const run::LogPiece& p : m_pieces)
        if (p.date >= from && p.date <= to)
            pieces.append(p);
    auto* window = findChild<QDialog*>(QStringLiteral("frmSESSIONS"));
    if (window == nullptr) {
        window = new QDialog(this);
        window->setObjectName(QStringLiteral("frmSESSIONS"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* tree = named(new QTreeWidget(window), "lstSESSIONS");
        tree->setColumnCount(3);
        tree->setHeaderLabels({QStringLiteral("SESSION / SET"), QStringLiteral("SWUM"), m_unit});
        auto* close = new QDialogButtonBox(QDialogButtonBox::Close, window);
        // The Close button has the reject role, so its click arrives as rejected. Closing then
        // deletes the window through its attribute.
        connect(close, &QDialogButtonBox::rejected, window, &QDialog::close);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(tree);
        layout->addWidget(close);
        // The size follows the screen within limits: a screen 1000 wide and 700 high gives 920 by
        // 580, one 1600 wide is held to 1100, and one 700 wide still gets 640.
        window->resize(std::min(1100, std::max(640, width() - 80)),
                       std::min(640, std::max(360, height() - 120)));
    }
    window->setWindowTitle(from == to ? QStringLiteral("SESSIONS OF ") + LogPeriod::text(from, Grouping::Day)
                                      : QStringLiteral("SESSIONS OF ") + LogPeriod{from, to}.text());
    // Looked up again because an existing window's tree was made by an earlier call.
    auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("lstSESSIONS"));
    tree->clear();
    for (const traininglog::LogSession& s : traininglog::LogSession::of(pieces)) {
        auto* top = new QTreeWidgetItem(tree);
        // The date goes before the heading when the window spans several days; for a single day
        // the title already gives it.
        top->setText(0, (from == to ? QString() : s.date.toString(QStringLiteral("MM/dd  "))) + s.heading());
        top->setText(1, core::HCONVERT(s.seconds).trimmed());
        top->setText(2, QString::number(s.distance));
        top->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        for (const run::LogPiece& p : s.pieces) {
            auto* child = new QTreeWidgetItem(top);
            child->setText(0, traininglog::LogSession::placeOf(p));
            child->setText(1, traininglog::LogSession::swumText(p));
            child->setText(2, QString::number(p.distance));
            child->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    tree->expandAll();
    for (int c = 0; c < 3; ++c)
        tree->resizeColumnToContents(c);
    // show() does not block, so the log stays usable beside the window. Raising and activating
    // bring forward a reused window that lay behind another.
    window->show();
    window->raise();
    window->activateWindow();
}

// Joins size and time, as in 2048@1700000000000, so a change in either one makes a different
// stamp. A missing file gives an empty string, which means that the log's first creation or its
// removal also counts as a change.
QString TrainingLogScreen::logStamp() const
{
    const QFileInfo file(m_session.tablePath(run::TrainingLog::tableName()));
    return file.exists() ? QString::number(file.size()) + QLatin1Char('@') +
                               QString::number(file.lastModified().toMSecsSinceEpoch())
                         : QString();
}

bool TrainingLogScreen::event(QEvent* event)
{
    // Coming back from another window, the log is read again when a run (of this program or
    // another) has written to it meanwhile.
    if (event->type() == QEvent::WindowActivate && m_started && logStamp() != m_readStamp)
        reload();
    return QWidget::event(event);
}

} // namespace vornella::ui
