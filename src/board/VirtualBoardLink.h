#pragma once

#include "PortSettings.h"

#include <QByteArray>
#include <QObject>

namespace vornella::board {

// The built-in virtual scoreboard's end of the wire. A port mapped to `virtual` delivers every frame
// here instead of to a device; the desktop program connects these signals to a board view, so that
// a board screen works on a machine without a board. The link is exclusive, like a real port.
class VirtualBoardLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isOpen() const { return m_open; }
    int port() const { return m_port; }
    PortSettings settings() const { return m_settings; }

    void open(int port, const PortSettings& settings);
    void deliver(const QByteArray& bytes);
    void close();

signals:
    void opened(int port);
    void received(const QByteArray& bytes);
    void closed();

private:
    bool m_open = false;
    int m_port = 0;
    PortSettings m_settings;
};

} // namespace vornella::board
