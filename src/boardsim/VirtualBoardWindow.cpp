#include "VirtualBoardWindow.h"

namespace vornella::boardsim {

VirtualBoardWindow::VirtualBoardWindow(board::VirtualBoardLink* link, const core::SysSettings& settings,
                                       QWidget* parent)
    : BoardWindow(BoardConfig::fromSettings(settings), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("virtualBoard"));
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
    show();
    raise();
}

void VirtualBoardWindow::closed()
{
    setWindowTitle(tr("%1 - port released").arg(m_title));
}

} // namespace vornella::boardsim
