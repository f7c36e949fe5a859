#pragma once

#include "HttpRequest.h"
#include "PeerPlaces.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

namespace vornella::remote {

// The remote's own small HTTP/1.1 server: it reads each request with HttpRequestReader, so that no
// one on the pool's network can make the program hold a large body or a head without end, closes a
// connection that has not delivered a whole request within the request window of its opening or of
// its last answer, and keeps the connections of each peer address and of all of them within
// PeerPlaces, with places reserved for paired devices. Its owner answers each request; a WebSocket
// handshake that the owner takes is handed over with its bytes unread.
class HttpFront : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int requestWindowMs = 10'000;
        PeerPlaces::Limits places;
        HttpRequestReader::Limits request;
    };

    struct Answer
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // The answer to a request from peer.
    using RequestHandler = std::function<Answer(const HttpRequest&, const QHostAddress& peer)>;
    // A WebSocket handshake from peer: nothing when the owner takes the connection, else the refusal.
    using UpgradeHandler = std::function<std::optional<Answer>(const HttpRequest&, const QHostAddress& peer)>;
    // The connection taken, its handshake unread again; the front knows it no more.
    using TakeHandler = std::function<void(QTcpSocket*)>;

    HttpFront(Limits limits, RequestHandler onRequest, UpgradeHandler onUpgrade, TakeHandler onTake,
              QObject* parent = nullptr);
    ~HttpFront() override;

    // Headers sent with every answer.
    void setCommonHeaders(QList<QPair<QByteArray, QByteArray>> headers) { m_common = std::move(headers); }

    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const;
    QAbstractSocket::SocketError serverError() const;
    QString errorString() const;
    // The port closed and every connection with it. Safe from inside a handler.
    void close();

    // The peer showed a live token: its connections may use the reserved places.
    void trust(const QByteArray& peer) { m_places.trust(peer); }
    int connections() const { return m_places.held(); }
    const PeerPlaces& places() const { return m_places; }

    static QByteArray reasonPhrase(int status);

private:
    class Listener;
    struct Connection;
    enum class Next
    {
        Read,   // the connection waits for its next request
        Closed, // closing, or gone
    };

    void accept(qintptr descriptor);
    void readFrom(QTcpSocket* socket);
    Next dispatch(QTcpSocket* socket, Connection& c);
    void write(QTcpSocket* socket, const Answer& answer, bool close);
    // Answered for the last time: the connection is closed once the answer is out, whatever more the
    // peer sends being read and thrown away for a moment so that the answer is not lost.
    void closeAfterAnswer(QTcpSocket* socket, Connection& c);
    void finishWriting(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    void sweep();
    Connection* find(QTcpSocket* socket);

    Limits m_limits;
    RequestHandler m_onRequest;
    UpgradeHandler m_onUpgrade;
    TakeHandler m_onTake;
    Listener* m_listener = nullptr;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    PeerPlaces m_places;
    QList<QPair<QByteArray, QByteArray>> m_common;
    QTimer m_sweep;
    QTimer m_resume;
    bool m_closed = false;
};

} // namespace vornella::remote
