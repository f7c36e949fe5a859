/*
 * Runs the time-of-day clock's window and settles who may have the board. The window keeps no line
 * or column of its own: each choice goes to m_clock, and the boxes are then set from what m_clock
 * answers. Two file-wide pointers, one to the clock's window and one to a screen holding the
 * board, let open() refuse, reuse or create a window. Other screens come in through freeBoard(),
 * which closes the clock before their own work runs. start() has to succeed before a window is
 * recorded and shown.
 */
#include "ui/scoreboard/Tod.h"

#include "boardsim/VirtualBoardWindow.h"
#include "run/BoardHandover.h"
#include "run/SteadyRunClock.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>

namespace vornella::ui {

namespace {

// The one clock window of the program.
QPointer<Tod>& running()
{
    // A QPointer turns null by itself when the window is deleted, so a clock that deletes itself
    // on closing leaves no dangling pointer here.
    static QPointer<Tod> window;
    return window;
}

// The board screen holding the board beside other work, if any.
QPointer<QWidget>& holder()
{
    static QPointer<QWidget> screen;
    return screen;
}

// The column spinner: a column typed above the range is taken while it is typed, and becomes the
// range's top once the typing is done (a plain spinner would refuse the second digit of 12 on a line
// of 9 columns, leaving column 1).
class ColumnSpinner : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // On a range of 1 to 9, "12" is Intermediate, so the box accepts the second digit, and fixup()
    // later turns it into "9".
    QValidator::State validate(QString& input, int& pos) const override
    {
        return aboveRange(input) ? QValidator::Intermediate : QSpinBox::validate(input, pos);
    }
    void fixup(QString& input) const override
    {
        if (aboveRange(input))
            input = textFromValue(maximum());
        else
            QSpinBox::fixup(input);
    }

private:
    bool aboveRange(const QString& input) const
    {
        const QString typed = input.trimmed();
        // Four digits at most keeps toInt() far from overflow; longer input falls to the plain
        // spinner's own rules.
        if (typed.isEmpty() || typed.size() > 4)
            return false;
        for (const QChar c : typed)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return typed.toInt() > maximum();
    }
};

} // namespace

// m_ownClock stays null when the caller gives a clock. It is declared before m_clock in the class
// and has to stay so, because m_clock's initialiser dereferences it.
Tod::Tod(store::Session& session, core::SysSettings& settings, board::Scoreboard& board,
         core::Dialogs& dialogs, const run::RunClock* clock, QWidget* parent)
    : QWidget(parent, (screenFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint |
                          Qt::WindowMinimizeButtonHint),
      m_ownClock(clock ? nullptr : std::make_unique<run::SteadyRunClock>()),
      m_clock(session, settings, board, dialogs, clock ? *clock : *m_ownClock)
{
    setObjectName(QStringLiteral("TOD"));
    setWindowTitle(QStringLiteral("Time of Day"));
    m_clock.setOnSecond([this] { showSecond(); });
    build();
}

Tod::~Tod()
{
    // Covers a window destroyed without a close event. After an ordinary close this is the second
    // call, so m_clock.close() is called twice on that path.
    m_clock.close();
}

void Tod::build()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblCurrentTime", QStringLiteral("Current Time")), 0, 0);
    m_time = named(new QLineEdit(this), "txtCurrentTime");
    m_time->setReadOnly(true);
    m_time->setFocusPolicy(Qt::NoFocus);
    m_time->setAlignment(Qt::AlignCenter);
    QFont f = m_time->font();
    f.setFamily(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    // pointSize() is -1 for a font sized in pixels, so the floor of 9 gives 15 points there, while
    // a 10-point font becomes 16.
    f.setPointSize(std::max(f.pointSize(), 9) + 6);
    m_time->setFont(f);
    // Reserves room for ten digits, so the box does not change width as the time changes.
    m_time->setMinimumWidth(QFontMetrics(f).horizontalAdvance(QString(10, QLatin1Char('8'))));
    m_time->setText(m_clock.current_time());
    grid->addWidget(m_time, 0, 1);

    grid->addWidget(label(this, "lblLane", QStringLiteral("Lane")), 1, 0);
    m_lines = named(new QComboBox(this), "cmbLane");
    m_lines->setMaxVisibleItems(11);
    chooseOnlyFromOpenList(m_lines);
    // activated comes only from the user's choice, not from setCurrentIndex(), so showLine() can
    // set the list without choosing the line again. It runs after the choice because the new line
    // may have another column range.
    connect(m_lines, &QComboBox::activated, this, [this](int entry) {
        m_clock.chooseLine(entry);
        showLine();
    });
    grid->addWidget(m_lines, 1, 1);

    m_columnLabel = label(this, "lblColumn", QStringLiteral("Column"));
    grid->addWidget(m_columnLabel, 2, 0);
    m_column = named(new ColumnSpinner(this), "spnColumn");
    m_column->setRange(1, 1);
    // A typed value counts once it is complete; one above the range becomes its top.
    m_column->setKeyboardTracking(false);
    connect(m_column, &QSpinBox::valueChanged, this, [this](int value) {
        // The clock has the last word on the column. When it keeps another value the spinner is
        // put back with its signals blocked, or this handler would run again for the correction.
        const int kept = m_clock.setColumn(value);
        if (kept != value) {
            const QSignalBlocker block(m_column);
            m_column->setValue(kept);
        }
    });
    grid->addWidget(m_column, 2, 1);
    // Holds the window at its layout's size, so it also shrinks when start() hides the column row.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool Tod::start()
{
    // Only a failed port ends the start here; any other result goes on to fill the list, which is
    // read after open().
    if (m_clock.open() == run::TimeOfDayClock::Opened::PortFailed)
        return false;
    {
        const QSignalBlocker block(m_lines);
        for (const run::TimeOfDayClock::Line& line : m_clock.lines())
            m_lines->addItem(line.shown);
    }
    m_columnLabel->setVisible(m_clock.columnShown());
    m_column->setVisible(m_clock.columnShown());
    m_column->setEnabled(m_clock.columnEnabled());
    showLine();
    return true;
}

void Tod::showLine()
{
    const QSignalBlocker blockLines(m_lines);
    m_lines->setCurrentIndex(m_clock.chosenEntry());
    // setRange() clamps the old value and would signal it. Going from column 12 to a line with 9
    // columns would send 9 to setColumn() before the clock's own column had been read.
    const QSignalBlocker blockColumn(m_column);
    m_column->setRange(1, m_clock.columnTop());
    m_column->setValue(m_clock.col_id());
}

void Tod::showSecond()
{
    m_time->setText(m_clock.current_time());
    setWindowTitle(m_clock.caption(isMinimized()));
}

void Tod::changeEvent(QEvent* event)
{
    // Changes the caption as soon as the window is minimized or restored, without waiting for the
    // next second.
    if (event->type() == QEvent::WindowStateChange)
        setWindowTitle(m_clock.caption(isMinimized()));
    QWidget::changeEvent(event);
}

void Tod::closeEvent(QCloseEvent* event)
{
    m_clock.close();
    event->accept();
}

void Tod::holdBoard(QWidget* screen)
{
    holder() = screen;
}

QWidget* Tod::boardHolder()
{
    QWidget* holding = holder();
    // A hidden screen no longer counts as holding the board, so a holder need not be taken back
    // when its window closes. A minimized one still counts, as Qt treats it as visible.
    return holding != nullptr && holding->isVisible() ? holding : nullptr;
}

void Tod::open(ProgramContext& context)
{
    if (QWidget* holding = boardHolder()) {
        context.dialogs.ask({QStringLiteral("The board is in use by the %1. Exit it first, then open the "
                                            "clock.")
                                 .arg(holding->windowTitle()),
                             QStringLiteral("Time of Day"), core::Dialogs::Icon::Information,
                             core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok});
        holding->raise();
        holding->activateWindow();
        return;
    }
    QPointer<Tod>& window = running();
    // A closed window can still exist for a moment until its deferred deletion, so the pointer
    // alone is not enough; the clock must also be open.
    if (!window || !window->clock().isOpen()) {
        auto* screen = new Tod(context.session, context.settings, context.scoreboard, context.dialogs,
                               nullptr, context.mainWindow);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        if (!screen->start()) {
            // The window was never shown or recorded in running(), so nothing else would delete it
            // before the main window goes.
            screen->deleteLater();
            return;
        }
        window = screen;
        screen->show();
        keepClearOf(screen, context.virtualBoard);
    }
    // raise() does not restore a minimized window, so that is done first.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

Tod* Tod::current()
{
    Tod* window = running();
    return window != nullptr && window->clock().isOpen() ? window : nullptr;
}

void Tod::freeBoard(QObject* owner, std::function<void()> then)
{
    // One screen at a time takes the board over: a board screen chosen while another waits for the
    // clock to let go opens nothing.
    static QPointer<QObject> waiting;
    if (waiting)
        return;
    // Being a child of owner, this object dies with it. That also clears the waiting pointer, so
    // an abandoned request does not block later ones.
    auto* wait = new QObject(owner);
    waiting = wait;
    Tod* window = current();
    const QPointer<Tod> guard(window);
    run::BoardHandover::takeOver(
        window ? &window->clock() : nullptr,
        [guard] {
            // The window may have been deleted before this is called, hence the guard. close()
            // goes through closeEvent(), which closes the clock.
            if (guard)
                guard->close();
        },
        wait,
        [wait, then = std::move(then)] {
            wait->deleteLater();
            // Cleared before then() runs, so that the work started there can call freeBoard()
            // again without being refused.
            waiting = nullptr;
            then();
        });
}

} // namespace vornella::ui
