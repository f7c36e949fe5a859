/*
 * Lets a run::BoardTest drive a window: whenever the test reports a change, showTest() redraws the
 * words, the preview and the state of the buttons from it. open() passes the in-use check, waits
 * in Tod::freeBoard() for a running clock to let go, and then creates the window, starts the test
 * and registers the window with Tod::holdBoard(). While the window is up, losing and regaining
 * activation reloads the board. Closing and destruction both end in m_test.exit().
 */
#include "ui/scoreboard/Scbdtest.h"

#include "boardsim/VirtualBoardWindow.h"
#include "core/SysSettings.h"
#include "ui/scoreboard/BoardInUse.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// The QPointer turns null when the window is deleted, so a closed window leaves no dangling
// pointer behind.
QPointer<Scbdtest>& running()
{
    static QPointer<Scbdtest> window;
    return window;
}

} // namespace

Scbdtest::Scbdtest(core::SysSettings& settings, board::Scoreboard& board, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_settings(settings), m_test(settings, board)
{
    setObjectName(QStringLiteral("scbdtest"));
    setWindowTitle(m_test.caption());
    // showTest() writes to labels and buttons that build() creates, so the test must not report a
    // change before the constructor is through.
    m_test.setOnChange([this] { showTest(); });
    build();
}

Scbdtest::~Scbdtest()
{
    // A window deleted without being closed, such as one whose start() failed, gets no close
    // event. After an ordinary close this is the second call of exit().
    m_test.exit();
}

void Scbdtest::build()
{
    auto* outer = new QVBoxLayout(this);
    m_words = named(new QLabel(this), "lblTest");
    QFont bold = m_words->font();
    bold.setBold(true);
    // A font sized in pixels reports a point size of -1; the floor of 9 then gives 11 points.
    bold.setPointSize(std::max(bold.pointSize(), 9) + 2);
    m_words->setFont(bold);
    outer->addWidget(m_words);

    auto* box = named(new QFrame(this), "frmPreview");
    box->setFrameShape(QFrame::Box);
    box->setLineWidth(2);
    auto* boxLayout = new QVBoxLayout(box);
    m_preview = named(new QLabel(box), "lblPreview");
    // Plain text keeps a "<" in a board line from being taken as markup.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont pitch(QStringLiteral("monospace"));
    pitch.setStyleHint(QFont::TypeWriter);
    pitch.setFixedPitch(true);
    pitch.setBold(true);
    pitch.setPointSize(std::max(font().pointSize(), 9) + 3);
    m_preview->setFont(pitch);
    // Room for every line the test draws: the scroll line or a fixed line in two halves, whichever
    // is wider, and the extra panel's line of a COL board.
    const int characters = std::max({m_settings.no_ch_scroll, 2 * m_settings.no_ch_lane + 4, 24});
    // The minimum height covers 2 to 13 rows: with sys_fixed 12, sys_scroll 2 and sb 0 this is 14,
    // and room for 13 is reserved. The width below allows one character more than the longest
    // line, so 24 characters get 25.
    const int lines = std::max({m_settings.sys_fixed + m_settings.sys_scroll, m_settings.sb + 1, 2});
    const QFontMetrics metrics(pitch);
    m_preview->setMinimumSize(metrics.horizontalAdvance(QString(characters + 1, QLatin1Char('W'))),
                              metrics.lineSpacing() * std::min(lines, 13));
    boxLayout->addWidget(m_preview);
    outer->addWidget(box);

    auto* buttons = new QHBoxLayout;
    m_continue = button(this, "cmdContinue", QStringLiteral("Continue"));
    m_exit = button(this, "cmdExit", QStringLiteral("Exit"));
    buttons->addStretch();
    buttons->addWidget(m_continue);
    buttons->addWidget(m_exit);
    outer->addLayout(buttons);
    connect(m_continue, &QPushButton::clicked, this, [this] { m_test.continueTest(); });
    // Exit takes the same way out as the close box, through closeEvent().
    connect(m_exit, &QPushButton::clicked, this, [this] { close(); });
}

bool Scbdtest::start()
{
    if (!m_test.open())
        return false;
    m_test.load();
    return true;
}

void Scbdtest::showTest()
{
    m_words->setText(m_test.text().join(QLatin1Char('\n')));
    QStringList rows;
    for (const run::BoardTest::PreviewLine& line : m_test.preview())
        rows.append(line.text);
    m_preview->setText(rows.join(QLatin1Char('\n')));
    // Only the Verify stage waits for the user. Focus goes to the button that fits the stage, and
    // stages other than Verify and Sequencing set none.
    m_continue->setEnabled(m_test.stage() == run::BoardTest::Stage::Verify);
    if (m_test.stage() == run::BoardTest::Stage::Verify)
        m_continue->setFocus();
    else if (m_test.stage() == run::BoardTest::Stage::Sequencing)
        m_exit->setFocus();
}

void Scbdtest::changeEvent(QEvent* event)
{
    // When another application comes to the front, activeWindow() is null, the cast below yields
    // null, and that counts as leaving too.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Back from another window: the board is loaded afresh.
            if (m_left)
                m_test.load();
            // m_left starts out false, so the activation that comes with the first show does not
            // repeat the load start() has just done.
            m_left = false;
        } else if (qobject_cast<boardsim::VirtualBoardWindow*>(QApplication::activeWindow()) == nullptr) {
            // The virtual board's own window showing itself is no leaving.
            m_left = true;
        }
    }
    QWidget::changeEvent(event);
}

void Scbdtest::closeEvent(QCloseEvent* event)
{
    // WA_DeleteOnClose deletes the window later, from the event loop, so the test is ended here
    // and not left to the destructor.
    m_test.exit();
    event->accept();
}

void Scbdtest::open(ProgramContext& context)
{
    // A window already closed but not yet deleted is still in running(), so visibility decides; a
    // minimized one still counts as visible.
    if (running() && running()->isVisible()) {
        running()->raise();
        running()->activateWindow();
        return;
    }
    if (refusedWhileInUse(context, QStringLiteral("the scoreboard test"), BoardNeeds::Board))
        return;
    // This may run a second later, so the context is held by reference and has to live at least as
    // long as the main window, whose end drops the call.
    Tod::freeBoard(context.mainWindow, [&context] {
        auto* screen = new Scbdtest(context.settings, context.scoreboard, context.mainWindow);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        if (!screen->start()) {
            // The window was never shown, so no close will delete it.
            screen->deleteLater();
            return;
        }
        running() = screen;
        Tod::holdBoard(screen);
        screen->show();
        keepClearOf(screen, context.virtualBoard);
        screen->raise();
        screen->activateWindow();
    });
}

} // namespace vornella::ui
