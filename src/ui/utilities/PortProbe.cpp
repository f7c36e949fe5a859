/*
 * Tries one port on a channel numbered firstChannel plus the port (Com3 on 103) and releases that
 * channel only when the attempt gave Opened.
 */
#include "ui/utilities/PortProbe.h"

namespace vornella::ui {

int PortProbe::probe(board::SerialPorts& ports, int port)
{
    using board::SerialPorts;
    if (ports.portMap().resolve(port).kind == board::PortMap::Target::Kind::Virtual)
        return ports.virtualBoard()->isOpen() ? SerialPorts::InUse : SerialPorts::Opened;
    const int channel = firstChannel + port;
    const int result = ports.w8250_init(channel, port, 9600, 8, 0, 1, 1024, 128);
    if (result == SerialPorts::Opened)
        ports.deinit_port(channel);
    return result;
}

} // namespace vornella::ui
