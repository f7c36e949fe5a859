/*
 * Offers the choices for a printout and keeps them in step with the shared editing values. The
 * choosers, spinners and boxes write each change through at once, while the start time is
 * formatted and stored when its box is left, when a confirm key is pressed, or when read() runs.
 * load() fills the widgets from the values; read() goes the other way and says whether the start
 * time can be used. Print and Done are passed on as signals, and the outcome comes back through
 * showStatus().
 */
#include "ui/library/WorkoutPrintPanel.h"

#include "core/TimeFormat.h"
#include "library/EditingValues.h"
#include "library/WorkoutPrint.h"
#include "ui/shell/ScreenWidgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace vornella::ui {

WorkoutPrintPanel::WorkoutPrintPanel(library::EditingValues& values, QWidget* parent)
    : QWidget(parent), m_values(values)
{
    setObjectName(QStringLiteral("fraPRINT"));
    m_startTime = named(new QLineEdit(this), "txtSTIME");
    m_startTime->setMaxLength(6);
    acceptTypedTimes(m_startTime);
    m_ampm = named(new QComboBox(this), "cmbAMPM");
    m_ampm->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    m_between = spinner(this, "spnBETWN", 0, 99, 1, 1);
    m_copies = spinner(this, "spnCOPIES", 1, 99, 1, 1);
    m_preview = named(new QCheckBox(QStringLiteral("PREVIEW"), this), "chkPREVIEW");
    m_lanes = named(new QCheckBox(QStringLiteral("SEND-OFFS PER LANE"), this), "chkLANES");
    m_lanes->setToolTip(
        QStringLiteral("A COLUMN OF SEND-OFFS FOR EACH LANE OF THE SCOREBOARD THAT RUNS THE WORKOUT"));
    m_printButton = button(this, "btnPRINTGO", QStringLiteral("Print"));
    m_printDone = button(this, "btnPRINTDONE", QStringLiteral("Done"));
    m_status = named(new QLineEdit(this), "txtSTATUS");
    m_status->setReadOnly(true);
    m_status->setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblPRINTWORK", QStringLiteral("PRINT WORKOUT")), 0, 0, 1, 3);
    grid->addWidget(label(this, "lblSTIME", QStringLiteral("WORKOUT START TIME:")), 1, 0);
    grid->addWidget(m_startTime, 1, 1);
    grid->addWidget(m_ampm, 1, 2);
    grid->addWidget(label(this, "lblBETWN", QStringLiteral("TIME BETWEEN SETS:")), 2, 0);
    grid->addWidget(m_between, 2, 1);
    grid->addWidget(label(this, "lblMINUTES", QStringLiteral("MINUTES")), 2, 2);
    grid->addWidget(label(this, "lblCOPIES", QStringLiteral("NUMBER OF COPIES:")), 3, 0);
    grid->addWidget(m_copies, 3, 1);
    grid->addWidget(m_preview, 3, 2);
    grid->addWidget(m_lanes, 4, 1, 1, 2);
    grid->addWidget(m_printButton, 5, 1);
    grid->addWidget(m_printDone, 5, 2);
    grid->addWidget(label(this, "lblSTATUS", QStringLiteral("PRINT STATUS")), 6, 0);
    grid->addWidget(m_status, 6, 1, 1, 2);

    connect(m_printButton, &QPushButton::clicked, this, &WorkoutPrintPanel::printClicked);
    connect(m_printDone, &QPushButton::clicked, this, &WorkoutPrintPanel::doneClicked);
    // Connected after the items are in: adding AM to the empty chooser selects it, and the handler
    // would overwrite MOR_NT with it.
    connect(m_ampm, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_values.MOR_NT = t; });
    connect(m_between, &QSpinBox::valueChanged, this, [this](int v) { m_values.BETWN = v; });
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int v) { m_values.NUM_COPIES = v; });
    connect(m_preview, &QCheckBox::toggled, this, [this](bool on) { m_values.P_PREVIEW = on; });
    connect(m_lanes, &QCheckBox::toggled, this, [this](bool on) { m_values.P_LANES = on; });

    m_startTime->installEventFilter(this);
    // Hiding the panel can also take the focus away; then nothing is formatted and the focus is
    // not pulled to AM/PM.
    onFocusLeave(m_startTime, [this](QWidget* now) {
        if (!isVisible())
            return;
        startTimeLeft();
        // Left with the mouse as with Tab, the focus goes on to AM/PM; a button clicked acts.
        if (!qobject_cast<QAbstractButton*>(now))
            QTimer::singleShot(0, m_ampm, [this] {
                // The zero timer runs once the focus change under way is over, and the panel may
                // have been hidden by then.
                if (m_ampm->isVisible())
                    m_ampm->setFocus();
            });
    });
}

// A widget whose value changes here writes that value back through its handler. An AM/PM text that
// is not in the list leaves the chooser as it was.
void WorkoutPrintPanel::load()
{
    m_startTime->setText(m_values.DISP_START);
    m_ampm->setCurrentText(m_values.MOR_NT);
    m_between->setValue(m_values.BETWN);
    m_copies->setValue(m_values.NUM_COPIES);
    m_preview->setChecked(m_values.P_PREVIEW);
    m_lanes->setChecked(m_values.P_LANES);
}

// Colons are taken out first, so a time already formatted can pass through again: 6:30 goes to
// GETTIME as 630. A box with nothing but blanks or colons stores an empty start time without
// calling GETTIME.
void WorkoutPrintPanel::startTimeLeft()
{
    QString digits = m_startTime->text();
    digits.remove(QLatin1Char(':'));
    digits = digits.trimmed();
    m_values.DISP_START = digits.isEmpty() ? QString() : core::GETTIME(digits);
    m_startTime->setText(m_values.DISP_START);
}

// Formats the box first, so the check sees the text that is then on screen. On false, DISP_START
// already holds the refused time.
bool WorkoutPrintPanel::read()
{
    startTimeLeft();
    if (!library::WorkoutPrint::startTimeValid(m_values.DISP_START))
        return false;
    // Read from the widgets again because the handlers run only on a change; a choice nobody
    // touched may never have been written.
    m_values.MOR_NT = m_ampm->currentText();
    m_values.BETWN = m_between->value();
    m_values.NUM_COPIES = m_copies->value();
    m_values.P_PREVIEW = m_preview->isChecked();
    m_values.P_LANES = m_lanes->isChecked();
    return true;
}

void WorkoutPrintPanel::showStatus(const QString& status)
{
    m_values.SAY_STATUS = status;
    m_status->setText(status);
    // A status longer than the box (where a file went) reads from its start, whole in the tip.
    m_status->setCursorPosition(0);
    m_status->setToolTip(status);
}

// Box and value are cleared together, otherwise the next load() would bring the old time back.
void WorkoutPrintPanel::clearStartTime()
{
    m_values.DISP_START.clear();
    m_startTime->clear();
}

void WorkoutPrintPanel::focusStartTime()
{
    m_startTime->setFocus();
}

void WorkoutPrintPanel::focusDone()
{
    m_printDone->setFocus();
}

bool WorkoutPrintPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_startTime)
        return QWidget::eventFilter(watched, event);
    // Returning to the start time drops the last printout's status. The event still goes on to the
    // box, which needs it to take the focus.
    if (event->type() == QEvent::FocusIn) {
        m_values.SAY_STATUS.clear();
        m_status->clear();
    }
    if (event->type() == QEvent::KeyPress && isConfirmKey(static_cast<QKeyEvent*>(event))) {
        // Moving the focus afterwards runs the leave handler too, so the time is formatted a
        // second time.
        startTimeLeft();
        m_ampm->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
