/*
 * Shows short notices in a window laid out in character cells, either in passing or until a key is
 * pressed. DISBMESS() fills the labels, has place() compute the rectangle and shows the window;
 * with a wait it then runs a local event loop. m_loop points to that loop and also serves as the
 * waiting state: a key press or a close quits the loop and clears the pointer, and DISBMESS() then
 * hides the window and returns.
 */
#include "ui/shell/NoticeWindow.h"

#include "core/NoticeGeometry.h"

#include <algorithm>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vornella::ui {

NoticeWindow::NoticeWindow(const core::SysSettings& settings, QWidget* anchor)
    : QWidget(anchor, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_settings(settings),
      m_anchor(anchor)
{
    setObjectName(QStringLiteral("DISBMESS"));
    setWindowTitle(QStringLiteral("  "));
    // cell() measures a single "0" and takes it as the width of every character, which holds only
    // in a fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lines"));
    // Plain text keeps characters such as "<" in a message from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt = new QLabel(prompt(), this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    layout->addWidget(m_text);
    layout->addWidget(m_prompt);
    layout->addStretch();
    setFocusPolicy(Qt::StrongFocus);
}

QSize NoticeWindow::cell() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QLatin1Char('0')), metrics.height()};
}

void NoticeWindow::place(bool wait)
{
    const core::NoticeGeometry g =
        core::NoticeGeometry::of(m_lines, wait, m_settings.db_cc, m_settings.db_rc);
    const QSize c = cell();
    // Line i stands in row i, column 1 of the window: one cell of margin on the left and above.
    layout()->setContentsMargins(c.width(), c.height(), c.width(), 0);
    layout()->setSpacing(0);
    QPoint origin;
    if (m_anchor != nullptr && m_anchor->isVisible())
        origin = m_anchor->mapToGlobal(QPoint(0, 0));
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        origin = screen->availableGeometry().topLeft();
    // Cells become pixels here: with a cell of 8 by 16, column 10 and row 5 give an offset of 80
    // by 80, and 40 columns by 6 rows give 320 by 96.
    QRect r(origin + QPoint(g.firstColumn * c.width(), g.firstRow * c.height()),
            QSize(g.columns() * c.width(), g.rows() * c.height()));
    // A main window smaller than the 80 by 25 cells the layout assumes still shows the whole notice.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        r.setSize(r.size().boundedTo(area.size()));
        // std::clamp needs a lower bound no greater than the upper one. With an area 1024 wide
        // starting at 0, right() is 1023, so a notice of full width gives 1023 - 1024 = -1;
        // std::max lifts that to 0.
        r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
        r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
    }
    setMinimumSize(QSize(0, 0));
    setGeometry(r);
}

void NoticeWindow::DISBMESS(const QStringList& lines, bool wait)
{
    // At most nine lines are kept: of twelve, the last three are dropped, and lines() doesn't
    // return them either.
    m_lines = lines.mid(0, 9);
    m_text->setText(m_lines.join(QLatin1Char('\n')));
    m_prompt->setVisible(wait);
    place(wait);
    show();
    raise();
    if (!wait)
        return;
    activateWindow();
    setFocus();
    QEventLoop loop;
    // The pointer must be set before the signal, because waiting() and the key handler go by it.
    m_loop = &loop;
    emit waitingForKey();
    // A slot of the signal may already have answered the notice. Quitting a loop that isn't
    // running yet has no effect, so exec() would then wait for a second key.
    if (m_loop != nullptr)
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local variable and may also end without a key, as when the application quits,
    // so the pointer is cleared before it dangles.
    m_loop = nullptr;
    hide();
}

// A notice that waits for its key stays up; this call takes away only one shown in passing.
void NoticeWindow::removeNotice()
{
    if (m_loop == nullptr)
        hide();
}

void NoticeWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_loop != nullptr) {
        m_loop->quit();
        // Clearing the pointer at once makes the first key the only one that counts; later ones go
        // to the base class.
        m_loop = nullptr;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NoticeWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window counts as the key press it waits for.
    if (m_loop != nullptr) {
        m_loop->quit();
        m_loop = nullptr;
    }
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
