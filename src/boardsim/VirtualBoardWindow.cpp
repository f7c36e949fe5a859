#include "VirtualBoardWindow.h"

#include <QApplication>
#include <QWindow>

namespace vornella::boardsim {

VirtualBoardWindow::VirtualBoardWindow(board::VirtualBoardLink* link, const core::SysSettings& settings,
                                       QWidget* parent)
    : BoardWindow(BoardConfig::fromSettings(settings), parent), m_link(link), m_settings(settings)
{
    setObjectName(QStringLiteral("virtualBoard"));
    // A dialog-type window, so that the window manager keeps it above the screen it is shown over.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The board shows what the screens drive; the keyboard stays with the screen the coach types in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(link, &board::VirtualBoardLink::opened, this, &VirtualBoardWindow::opened);
    connect(link, &board::VirtualBoardLink::received, this, &BoardWindow::feed);
    connect(link, &board::VirtualBoardLink::closed, this, &VirtualBoardWindow::closed);
    if (link->isOpen())
        opened(link->port());
}

void VirtualBoardWindow::opened(int port)
{
    // The settings may have changed since the last screen used the board.
    const BoardConfig now = BoardConfig::fromSettings(m_settings);
    if (now != decoder().config())
        setBoard(now);
    m_title = tr("Virtual scoreboard (%1) on Com%2").arg(BoardConfig::typeName(now.type)).arg(port);
    setWindowTitle(m_title);
    if (m_inside > 0)
        return;
    // The screen opening the port is the active window, or the modal one that is on its way up.
    QWidget* driver = QApplication::activeModalWidget();
    if (driver == nullptr)
        driver = QApplication::activeWindow();
    showAbove(driver != this ? driver : nullptr);
}

void VirtualBoardWindow::setShownInside(bool inside)
{
    m_inside = qMax(0, m_inside + (inside ? 1 : -1));
}

bool VirtualBoardWindow::isDriven() const
{
    return m_link->isOpen();
}

void VirtualBoardWindow::showAbove(QWidget* driver, const QRect& place)
{
    QWidget* above = driver ? driver->window() : nullptr;
    if (above == nullptr)
        above = parentWidget() ? parentWidget()->window() : nullptr;
    // The window manager reads the window it stays above when the window is mapped.
    if (isVisible() && above != m_driver)
        hide();
    m_driver = above;
    // A window is kept above the one it is transient for, and a modal screen does not block the
    // windows transient for it.
    create();
    if (QWindow* own = windowHandle()) {
        if (m_driver) {
            m_driver->winId();
            own->setTransientParent(m_driver->windowHandle());
        }
    }
    // A board the coach minimised comes back for the screen that now drives it.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (place.isValid() && m_driver) {
        // The window manager frames this window as it framed the driver.
        const QRect inside = m_driver->geometry();
        const QRect frame = m_driver->frameGeometry();
        setGeometry(place.marginsRemoved({inside.left() - frame.left(), inside.top() - frame.top(),
                                          frame.right() - inside.right(), frame.bottom() - inside.bottom()}));
    }
    show();
    raise();
}

void VirtualBoardWindow::hideFrom(QWidget* driver)
{
    if (driver != nullptr && m_driver == driver->window())
        hide();
}

void VirtualBoardWindow::closed()
{
    setWindowTitle(tr("%1 - port released").arg(m_title));
}

} // namespace vornella::boardsim
