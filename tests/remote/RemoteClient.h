/*
 * Gives a test two loopback clients that wait through QTest::qWaitFor, which keeps the event loop
 * turning, so a server living in the test's own thread can answer meanwhile. httpRequest uses a
 * new socket for each call and turns the reply into an HttpAnswer, whose status stays 0 when there
 * was no connection or no answer. WebSocketPage starts connecting in its constructor and fills its
 * fields from signals, so they change only while events run; call waitOpen before sending on it.
 */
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

inline HttpAnswer httpRequest(quint16 port, const QByteArray& method, const QByteArray& path,
                              const QByteArray& body = {}, const QByteArray& token = {},
                              const QByteArray& contentType = "application/json")
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    // A POST states its length even when it is 0, so the server knows that no body follows.
    if (!body.isEmpty() || method == "POST")
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\n";
    request += "\r\n" + body;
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
            // 15 is the length of "content-length:". Without that header the length counts as 0
            // and the answer is whole at the blank line.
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
