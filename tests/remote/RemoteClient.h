#pragma once

// Plain clients of the remote: an HTTP/1.1 request written byte for byte on a TCP socket (so that a
// path reaches the server exactly as written, dots and all), and a WebSocket page.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

struct HttpAnswer
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    // A body that is not a JSON object gives an empty one, so a lookup then finds nothing instead
    // of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // A plain substring search without regard to case: the start of a header line is enough to
    // match.
    bool hasHeader(const QByteArray& line) const { return head.toLower().contains(line.toLower()); }
};

// The answer to request, written as it stands, from the address `from` (127.0.0.2, 127.0.0.3 ...:
// the whole 127.0.0.0/8 is the loopback, so each stands for another device on the network).
inline HttpAnswer rawRequest(quint16 port, const QByteArray& request, const QString& from = {})
{
    QTcpSocket socket;
    if (!from.isEmpty() && !socket.bind(QHostAddress(from)))
        return {};
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    socket.write(request);
    QByteArray reply;
    // The answer is whole when its Content-Length is in.
    (void)QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            const qsizetype end = reply.indexOf("\r\n\r\n");
            if (end < 0)
                return socket.state() == QAbstractSocket::UnconnectedState;
            const QByteArray head = reply.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            return reply.size() >= end + 4 + length || socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    HttpAnswer a;
    const qsizetype end = reply.indexOf("\r\n\r\n");
    a.head = reply.left(end);
    a.body = end < 0 ? QByteArray() : reply.mid(end + 4);
    const QList<QByteArray> status = a.head.left(a.head.indexOf("\r\n")).split(' ');
    a.status = status.size() > 1 ? status.at(1).toInt() : 0;
    return a;
}

// An HTTP/1.1 request as the remote's page sends it (Host the address it was opened at), with
// `extra` header lines ("Origin: http://...\r\n"), from the address `from`.
inline HttpAnswer httpRequest(quint16 port, const QByteArray& method, const QByteArray& path,
                              const QByteArray& body = {}, const QByteArray& token = {},
                              const QByteArray& contentType = "application/json",
                              const QByteArray& extra = {}, const QString& from = {})
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                         "\r\nConnection: close\r\n" + extra;
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\n";
    request += "\r\n" + body;
    return rawRequest(port, request, from);
}

// A page on /ws: the messages it received and how it was closed.
struct WebSocketPage
{
    QWebSocket socket;
    QList<QByteArray> messages;
    bool closed = false;
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;

    explicit WebSocketPage(quint16 port, const QString& path = QStringLiteral("/ws"))
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { messages.append(m.toUtf8()); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closed = true;
            closeCode = socket.closeCode();
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }
    // A close ends the wait as well, so a refused page gives false without using up the five
    // seconds.
    bool waitOpen()
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; },
                               5000) &&
               !closed;
    }
};

// A WebSocket page written by hand on a plain TCP socket, so that it can be opened from any loopback
// address and with any Origin: the handshake's status, the text messages received, the close code.
struct RawWebSocket
{
    QTcpSocket socket;
    QByteArray buffer;
    int status = 0; // the handshake's answer: 101 when it opened
    QList<QByteArray> messages;
    bool closed = false;
    int closeCode = 0;

    RawWebSocket(quint16 port, const QByteArray& path = "/ws", const QString& from = {},
                 const QByteArray& origin = {}, const QByteArray& host = {})
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        QObject::connect(&socket, &QTcpSocket::connected, [this, port, path, origin, host] {
            QByteArray h = "GET " + path + " HTTP/1.1\r\nHost: " +
                           (host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : host) +
                           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
            if (!origin.isEmpty())
                h += "Origin: " + origin + "\r\n";
            socket.write(h + "\r\n");
        });
        if (!from.isEmpty())
            socket.bind(QHostAddress(from));
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool waitOpen()
    {
        (void)QTest::qWaitFor([&] { return status != 0 || closed; }, 5000);
        return status == 101;
    }
    // A masked text frame, as a client sends.
    void send(const QByteArray& text)
    {
        QByteArray frame(1, char(0x81));
        if (text.size() < 126) {
            frame += char(0x80 | text.size());
        } else {
            frame += char(0x80 | 126);
            frame += char((text.size() >> 8) & 0xff);
            frame += char(text.size() & 0xff);
        }
        const char mask[4] = {0x11, 0x22, 0x33, 0x44};
        frame.append(mask, 4);
        for (qsizetype i = 0; i < text.size(); ++i)
            frame += char(text.at(i) ^ mask[i % 4]);
        socket.write(frame);
    }
    void read()
    {
        buffer += socket.readAll();
        if (status == 0) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            status = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1).toInt();
            buffer.remove(0, end + 4);
            if (status != 101)
                return;
        }
        // The server's frames: unmasked, short or 16-bit lengths (the state is a few kB).
        while (buffer.size() >= 2) {
            const int opcode = buffer.at(0) & 0x0f;
            qsizetype length = buffer.at(1) & 0x7f;
            qsizetype at = 2;
            if (length == 126) {
                if (buffer.size() < 4)
                    return;
                length = (qsizetype(uchar(buffer.at(2))) << 8) | uchar(buffer.at(3));
                at = 4;
            }
            if (buffer.size() < at + length)
                return;
            const QByteArray payload = buffer.mid(at, length);
            buffer.remove(0, at + length);
            if (opcode == 1)
                messages.append(payload);
            else if (opcode == 8)
                closeCode = payload.size() >= 2 ? (uchar(payload.at(0)) << 8) | uchar(payload.at(1)) : 1005;
        }
    }
};
