#include "ui/scoreboard/Tod.h"

#include "boardsim/VirtualBoardWindow.h"
#include "run/BoardHandover.h"
#include "run/SteadyRunClock.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

namespace vornella::ui {

namespace {

// The clock sits where it hides nothing the coach watches: below the virtual board's window when
// that is shown (else above it, else beside it), otherwise near the bottom right of the desktop.
void place(QWidget* clock, const QWidget* board)
{
    const QScreen* screen = clock->screen();
    if (screen == nullptr)
        return;
    const QRect desk = screen->availableGeometry();
    const QSize size = clock->frameGeometry().size().expandedTo(clock->sizeHint() + QSize(8, 32));
    constexpr int gap = 12;
    QPoint at(desk.right() - size.width() - 4 * gap, desk.bottom() - size.height() - 4 * gap);
    if (board != nullptr && board->isVisible()) {
        const QRect b = board->frameGeometry();
        const int x = std::clamp(b.center().x() - size.width() / 2, desk.left(), desk.right() - size.width());
        if (b.bottom() + gap + size.height() <= desk.bottom())
            at = QPoint(x, b.bottom() + gap);
        else if (b.top() - gap - size.height() >= desk.top())
            at = QPoint(x, b.top() - gap - size.height());
        else if (b.right() + gap + size.width() <= desk.right())
            at = QPoint(b.right() + gap, std::max(desk.top(), b.top()));
    }
    clock->move(at);
}

// The one clock window of the program.
QPointer<Tod>& running()
{
    static QPointer<Tod> window;
    return window;
}

} // namespace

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
    f.setPointSize(std::max(f.pointSize(), 9) + 6);
    m_time->setFont(f);
    m_time->setMinimumWidth(QFontMetrics(f).horizontalAdvance(QString(10, QLatin1Char('8'))));
    m_time->setText(m_clock.current_time());
    grid->addWidget(m_time, 0, 1);

    grid->addWidget(label(this, "lblLane", QStringLiteral("Lane")), 1, 0);
    m_lines = named(new QComboBox(this), "cmbLane");
    m_lines->setMaxVisibleItems(11);
    chooseOnlyFromOpenList(m_lines);
    connect(m_lines, &QComboBox::activated, this, [this](int entry) {
        m_clock.chooseLine(entry);
        showLine();
    });
    grid->addWidget(m_lines, 1, 1);

    m_columnLabel = label(this, "lblColumn", QStringLiteral("Column"));
    grid->addWidget(m_columnLabel, 2, 0);
    m_column = spinner(this, "spnColumn", 1, 1, 1, 1);
    // A typed value counts once it is complete; one above the range becomes its top.
    m_column->setKeyboardTracking(false);
    connect(m_column, &QSpinBox::valueChanged, this, [this](int value) {
        const int kept = m_clock.setColumn(value);
        if (kept != value) {
            const QSignalBlocker block(m_column);
            m_column->setValue(kept);
        }
    });
    grid->addWidget(m_column, 2, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool Tod::start()
{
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
    if (event->type() == QEvent::WindowStateChange)
        setWindowTitle(m_clock.caption(isMinimized()));
    QWidget::changeEvent(event);
}

void Tod::keepClearOf(QWidget* board)
{
    m_board = board;
    place(this, board);
    // The board's window that the port has just shown is placed by the window manager a moment
    // later: the clock follows it once it is.
    if (board != nullptr) {
        board->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] {
            if (m_board)
                m_board->removeEventFilter(this);
        });
    }
}

bool Tod::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_board && (event->type() == QEvent::Move || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { place(this, m_board); });
    return QWidget::eventFilter(watched, event);
}

void Tod::closeEvent(QCloseEvent* event)
{
    m_clock.close();
    event->accept();
}

void Tod::open(ProgramContext& context)
{
    QPointer<Tod>& window = running();
    if (!window || !window->clock().isOpen()) {
        auto* screen = new Tod(context.session, context.settings, context.scoreboard, context.dialogs,
                               nullptr, context.mainWindow);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        if (!screen->start()) {
            screen->deleteLater();
            return;
        }
        window = screen;
        screen->show();
        screen->keepClearOf(context.virtualBoard);
    }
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

void Tod::freeBoard(QObject* context, std::function<void()> then)
{
    Tod* window = current();
    const QPointer<Tod> guard(window);
    run::BoardHandover::takeOver(
        window ? &window->clock() : nullptr,
        [guard] {
            if (guard)
                guard->close();
        },
        context, std::move(then));
}

} // namespace vornella::ui
