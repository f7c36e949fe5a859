/*
 * Carries one interval row between its input boxes and the editing values shared with the editor,
 * and hands typed notation on as text. Loading goes from the values to the boxes through
 * showValues(); read() goes the other way, with the time passing through TimeEntry so that its
 * text and its seconds are set together. The three buttons just emit signals, so a receiver that
 * needs what is on screen must call read() first. NotationBox works apart from the panel: it fits
 * its height to its text and emits entered() on Enter or after a paste of several lines.
 */
#include "ui/library/SetEntryPanel.h"

#include "library/EditingValues.h"
#include "library/IntervalRow.h"
#include "library/TimeEntry.h"
#include "ui/shell/ScreenWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace vornella::ui {

SetEntryPanel::SetEntryPanel(library::EditingValues& values, QWidget* parent)
    : QWidget(parent), m_values(values)
{
    setObjectName(QStringLiteral("fraENTRY"));
    m_intRep = spinner(this, "sprINT_REP", 0, 500, 1, 1);
    m_dist = spinner(this, "sprDIST", 0, 99975, 25, 25);
    m_stroke = named(new QLineEdit(this), "txtSTROKE");
    m_stroke->setMaxLength(15);
    m_onTime = named(new QLineEdit(this), "txtTIME");
    m_onTime->setMaxLength(6);
    acceptTypedTimes(m_onTime);
    m_countDir = named(new QGroupBox(this), "optCOUNTDIR");
    m_countUp = named(new QRadioButton(QStringLiteral("COUNT UP"), m_countDir), "optCOUNTUP");
    m_countDown = named(new QRadioButton(QStringLiteral("COUNT DOWN"), m_countDir), "optCOUNTDOWN");
    m_countUp->setChecked(true);
    auto* countLayout = new QVBoxLayout(m_countDir);
    countLayout->addWidget(m_countUp);
    countLayout->addWidget(m_countDown);
    m_enter = button(this, "btnENTER", QStringLiteral("ENTER"));
    m_pause = button(this, "btnPAUSE", QStringLiteral("INSERT PAUSE"));
    m_insertRest = button(this, "btnREST", QStringLiteral("INSERT REST"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblREPEAT", QStringLiteral("REPEAT")), 0, 0);
    grid->addWidget(label(this, "lblX", QStringLiteral("X")), 0, 1);
    grid->addWidget(label(this, "lblDISTANCE", QStringLiteral("DISTANCE")), 0, 2);
    grid->addWidget(label(this, "lblSTROKE", QStringLiteral("STROKE")), 0, 3);
    grid->addWidget(label(this, "lblONTIME", QStringLiteral("ON TIME")), 0, 4);
    grid->addWidget(m_intRep, 1, 0);
    grid->addWidget(m_dist, 1, 2);
    grid->addWidget(m_stroke, 1, 3);
    grid->addWidget(m_onTime, 1, 4);
    grid->addWidget(m_countDir, 0, 5, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_enter);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_insertRest);
    grid->addLayout(buttons, 2, 0, 1, 6);

    // eventFilter() selects text for line edits only, so the editors inside the two spin boxes are
    // watched along with the spin boxes themselves.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_stroke, m_onTime, m_intRep, m_dist,
                                         m_intRep->findChild<QLineEdit*>(), m_dist->findChild<QLineEdit*>()})
        w->installEventFilter(this);
    connect(m_onTime, &QLineEdit::editingFinished, this, &SetEntryPanel::timeEntered);
    connect(m_enter, &QPushButton::clicked, this, &SetEntryPanel::enterClicked);
    connect(m_pause, &QPushButton::clicked, this, &SetEntryPanel::pauseClicked);
    connect(m_insertRest, &QPushButton::clicked, this, &SetEntryPanel::restClicked);
}

void SetEntryPanel::showEntry()
{
    show();
    // hideEntry() hides the group box explicitly, and Qt keeps such a child hidden when its parent
    // is shown, so it needs its own show().
    m_countDir->show();
}

void SetEntryPanel::hideEntry()
{
    hide();
    m_countDir->hide();
}

// The count direction is not touched, so the next row starts with the direction last chosen.
void SetEntryPanel::loadDefaults()
{
    m_values.entryDefaults();
    showValues();
}

void SetEntryPanel::showRow(const library::IntervalRow& row)
{
    m_values.IINTREP = int(row.repeats());
    m_values.IDIST = int(row.distance());
    m_values.ISTROKE = row.stroke();
    m_values.ITIME = row.cells[3].trimmed();
    m_values.ISEC = row.seconds();
    // The direction has no shared value and goes straight to the buttons; a count other than "U"
    // selects COUNT DOWN.
    showValues();
    (row.count() == QLatin1String("U") ? m_countUp : m_countDown)->setChecked(true);
}

void SetEntryPanel::showValues()
{
    m_intRep->setValue(m_values.IINTREP);
    m_dist->setValue(m_values.IDIST);
    m_stroke->setText(m_values.ISTROKE);
    m_onTime->setText(m_values.ITIME);
}

void SetEntryPanel::read()
{
    m_values.IINTREP = m_intRep->value();
    m_values.IDIST = m_dist->value();
    m_values.ISTROKE = m_stroke->text();
    // The box may still hold a time that has not been formatted, so it is parsed again here; ITIME
    // and ISEC then come from the same text.
    timeEntered();
}

bool SetEntryPanel::countDown() const
{
    return m_countDown->isChecked();
}

void SetEntryPanel::focusRepeats()
{
    m_intRep->setFocus();
}

void SetEntryPanel::timeEntered()
{
    const auto entry = library::TimeEntry::fromTyped(m_onTime->text());
    m_values.ITIME = entry.display;
    m_values.ISEC = entry.seconds;
    // Nothing typed stays an empty box rather than five blanks.
    const QString shown = entry.display.trimmed().isEmpty() ? QString() : entry.display;
    if (m_onTime->text() != shown)
        m_onTime->setText(shown);
}

bool SetEntryPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The selection waits for the event loop, as the mouse press that gives the focus would
    // otherwise clear it. With the box as context the call is dropped if the box is deleted first.
    if (event->type() == QEvent::FocusIn) {
        // The text boxes select their whole content on entry.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && watched == m_onTime) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key stops here, so the line edit does not raise editingFinished and format the same
        // time twice.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            timeEntered();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

NotationBox::NotationBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("txtTYPE"));
    setToolTip(
        QStringLiteral("Type intervals as you write them, for example 8 x 50 FREE @ :45, :30 REST, PAUSE "
                       "or 3 x [ 4 x 50 KICK @ 1:00 / 200 PULL @ 3:30 ]. Enter adds them to the set; "
                       "several pasted lines are added at once."));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &NotationBox::fitLines);
    fitLines();
}

void NotationBox::fitLines()
{
    // An empty box still has one block. With a line spacing of 16, a margin of 4 and a frame of 1,
    // two lines give 32 + 8 + 2 + 2 = 44; five lines count as three and give 60.
    const int lines = qBound(1, blockCount(), 3);
    const int height =
        lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 2;
    if (height != this->height())
        setFixedHeight(height);
}

void NotationBox::keyPressEvent(QKeyEvent* event)
{
    // The text is not cleared here, because the receiver may refuse it and leave it standing for
    // correction.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        emit entered(toPlainText());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NotationBox::insertFromMimeData(const QMimeData* source)
{
    QPlainTextEdit::insertFromMimeData(source);
    const QString pasted = source->text();
    // The paste is already inserted, so what stood in the box before is handed over with it. Blank
    // pasted lines alone send nothing.
    if (pasted.contains(QLatin1Char('\n')) && !pasted.trimmed().isEmpty())
        emit entered(toPlainText());
}

} // namespace vornella::ui
