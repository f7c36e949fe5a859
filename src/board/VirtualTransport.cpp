/*
 * Opens the link on construction and forwards frames until closed; m_open keeps a second close()
 * from closing a link that another channel has since opened.
 */
#include "VirtualTransport.h"

namespace vornella::board {

VirtualTransport::VirtualTransport(VirtualBoardLink& link, int port, const PortSettings& settings)
    : m_link(link)
{
    m_link.open(port, settings);
}

VirtualTransport::~VirtualTransport()
{
    close();
}

bool VirtualTransport::write(const QByteArray& frame)
{
    if (!m_open)
        return false;
    m_link.deliver(frame);
    return true;
}

void VirtualTransport::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_link.close();
}

} // namespace vornella::board
