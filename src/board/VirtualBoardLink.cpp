/*
 * Holds the virtual board's open state and turns calls into signals; bytes delivered while it is
 * closed are dropped without notice.
 */
#include "VirtualBoardLink.h"

namespace vornella::board {

void VirtualBoardLink::open(int port, const PortSettings& settings)
{
    m_open = true;
    m_port = port;
    m_settings = settings;
    emit opened(port);
}

void VirtualBoardLink::deliver(const QByteArray& bytes)
{
    if (m_open)
        emit received(bytes);
}

void VirtualBoardLink::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit closed();
}

} // namespace vornella::board
