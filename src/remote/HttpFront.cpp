#include "HttpFront.h"

#include <algorithm>
#include <QTcpServer>
#include <QTcpSocket>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vornella::remote {

namespace {

// What a connection that is being closed may still send, read and thrown away, before it is cut.
constexpr qint64 largestDiscard = 256 * 1024;
// How long a closing connection is given for the peer to read the last answer.
constexpr int closingMilliseconds = 2000;

void closeDescriptor(qintptr descriptor)
{
#if defined(Q_OS_WIN)
    ::closesocket(SOCKET(descriptor));
#else
    ::close(int(descriptor));
#endif
}

QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
#if defined(Q_OS_WIN)
    if (::getpeername(SOCKET(descriptor), reinterpret_cast<sockaddr*>(&address),
                      reinterpret_cast<int*>(&length)) != 0)
        return {};
#else
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
#endif
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}

// No more is sent on the connection: the peer reads the answer and its end, while what it still
// sends is read here, so that its system does not throw the answer away.
void shutDownSending(QTcpSocket* socket)
{
#if defined(Q_OS_WIN)
    ::shutdown(SOCKET(socket->socketDescriptor()), SD_SEND);
#else
    ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
#endif
}

} // namespace

// The listening socket; every connection it accepts goes to the front at once, so that the front
// decides whether it may stay.
class HttpFront::Listener : public QTcpServer
{
public:
    explicit Listener(HttpFront& front) : QTcpServer(&front), m_front(front) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_front.accept(descriptor); }

private:
    HttpFront& m_front;
};

struct HttpFront::Connection
{
    QHostAddress peer;
    HttpRequestReader reader;
    QDeadlineTimer deadline;
    // The request being read began in the socket's transaction, so its bytes can be handed back.
    bool inTransaction = false;
    bool closing = false;
    qint64 discarded = 0;
};

HttpFront::HttpFront(Limits limits, RequestHandler onRequest, UpgradeHandler onUpgrade, TakeHandler onTake,
                     QObject* parent)
    : QObject(parent), m_limits(limits), m_onRequest(std::move(onRequest)), m_onUpgrade(std::move(onUpgrade)),
      m_onTake(std::move(onTake)), m_places(limits.places)
{
    m_sweep.setInterval(std::clamp(m_limits.requestWindowMs / 8, 10, 250));
    connect(&m_sweep, &QTimer::timeout, this, &HttpFront::sweep);
    m_resume.setSingleShot(true);
    m_resume.setInterval(100);
    connect(&m_resume, &QTimer::timeout, this, [this] {
        if (m_listener && !m_closed)
            m_listener->resumeAccepting();
    });
}

HttpFront::~HttpFront()
{
    close();
}

bool HttpFront::listen(const QHostAddress& address, quint16 port)
{
    m_listener = new Listener(*this);
    // The system ran out of file handles: accepting waits a moment rather than spin.
    connect(m_listener, &QTcpServer::acceptError, this, [this] {
        m_listener->pauseAccepting();
        m_resume.start();
    });
    return m_listener->listen(address, port);
}

quint16 HttpFront::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QAbstractSocket::SocketError HttpFront::serverError() const
{
    return m_listener ? m_listener->serverError() : QAbstractSocket::UnknownSocketError;
}

QString HttpFront::errorString() const
{
    return m_listener ? m_listener->errorString() : QString();
}

void HttpFront::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_sweep.stop();
    m_resume.stop();
    if (m_listener)
        m_listener->close();
    // The connections' records stay until the front goes: a handler may be running for one of them.
    for (auto& [socket, c] : m_connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_places.clear();
}

HttpFront::Connection* HttpFront::find(QTcpSocket* socket)
{
    if (m_closed)
        return nullptr;
    const auto it = m_connections.find(socket);
    return it == m_connections.end() ? nullptr : it->second.get();
}

void HttpFront::accept(qintptr descriptor)
{
    // Who it is, asked of the system: a connection refused costs no more than its accepting, however
    // fast a crowd opens them.
    const QHostAddress peer = peerOf(descriptor);
    const QByteArray key = peerKey(peer);
    const PeerPlaces::Decision place =
        m_closed || peer.isNull() ? PeerPlaces::Decision{} : m_places.admit(key);
    if (!place.admitted) {
        closeDescriptor(descriptor);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        closeDescriptor(descriptor);
        delete socket;
        return;
    }
    if (auto* evicted = qobject_cast<QTcpSocket*>(place.evict)) {
        evicted->abort();
        drop(evicted);
    }
    auto c = std::make_unique<Connection>();
    c->peer = socket->peerAddress();
    c->reader = HttpRequestReader(m_limits.request);
    c->deadline = QDeadlineTimer(m_limits.requestWindowMs);
    // Qt's own buffer holds no more than one request's head and body (and the transaction's copy).
    socket->setReadBufferSize(m_limits.request.largestHead + m_limits.request.largestBody + 4096);
    m_connections.emplace(socket, std::move(c));
    m_places.add(socket, key);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { finishWriting(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    if (!m_sweep.isActive())
        m_sweep.start();
    if (socket->bytesAvailable() > 0)
        readFrom(socket);
}

void HttpFront::readFrom(QTcpSocket* socket)
{
    Connection* c = find(socket);
    if (c == nullptr)
        return;
    if (c->closing) {
        c->discarded += socket->skip(socket->bytesAvailable());
        if (c->discarded > largestDiscard) {
            socket->abort();
            drop(socket);
        }
        return;
    }
    for (;;) {
        if (!c->reader.started() && !socket->isTransactionStarted()) {
            socket->startTransaction();
            c->inTransaction = true;
        }
        const qsizetype room = std::min<qsizetype>(c->reader.room(), 16 * 1024);
        const QByteArray chunk = room > 0 ? socket->read(room) : QByteArray();
        if (chunk.isEmpty())
            return;
        // Kept alive: a request that arrived with the last one is read at once.
        for (HttpRequestReader::State state = c->reader.take(chunk);
             state != HttpRequestReader::State::NeedMore; state = c->reader.next()) {
            if (dispatch(socket, *c) == Next::Closed)
                return;
            c = find(socket);
            if (c == nullptr)
                return;
        }
    }
}

HttpFront::Next HttpFront::dispatch(QTcpSocket* socket, Connection& c)
{
    if (c.reader.state() == HttpRequestReader::State::Refused) {
        if (socket->isTransactionStarted())
            socket->commitTransaction();
        write(socket,
              {c.reader.refusalStatus(),
               "application/json",
               {},
               QByteArray(R"({"error":")") + c.reader.refusalReason().toLatin1() + "\"}"},
              true);
        closeAfterAnswer(socket, c);
        return Next::Closed;
    }
    const HttpRequest request = c.reader.request();
    const QHostAddress peer = c.peer;
    if (request.asksForWebSocket()) {
        std::optional<Answer> refusal;
        if (!c.inTransaction)
            refusal = Answer{400, "application/json", {}, R"({"error":"a WebSocket handshake comes alone"})"};
        else
            refusal = m_onUpgrade(request, peer);
        if (find(socket) == nullptr)
            return Next::Closed;
        if (!refusal) {
            // Handed over with the handshake unread, as if it had just arrived.
            socket->rollbackTransaction();
            socket->disconnect(this);
            m_places.remove(socket);
            m_connections.erase(socket);
            m_onTake(socket);
            return Next::Closed;
        }
        socket->commitTransaction();
        write(socket, *refusal, true);
        closeAfterAnswer(socket, c);
        return Next::Closed;
    }
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    c.inTransaction = false;
    const Answer answer = m_onRequest(request, peer);
    // The handler may have stopped the front, or closed this connection.
    Connection* still = find(socket);
    if (still == nullptr)
        return Next::Closed;
    const bool keep = request.keepsAlive();
    write(socket, answer, !keep);
    if (!keep) {
        closeAfterAnswer(socket, *still);
        return Next::Closed;
    }
    still->deadline = QDeadlineTimer(m_limits.requestWindowMs);
    return Next::Read;
}

QByteArray HttpFront::reasonPhrase(int status)
{
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

void HttpFront::write(QTcpSocket* socket, const Answer& answer, bool close)
{
    QByteArray out;
    out.reserve(answer.body.size() + 512);
    out += "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    out += "Content-Type: " + answer.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : m_common)
        out += name + ": " + value + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += answer.body;
    socket->write(out);
}

void HttpFront::closeAfterAnswer(QTcpSocket* socket, Connection& c)
{
    c.closing = true;
    c.deadline = QDeadlineTimer(std::min(closingMilliseconds, m_limits.requestWindowMs));
    // What arrived beyond the request is not read.
    c.discarded += socket->skip(socket->bytesAvailable());
    finishWriting(socket);
}

void HttpFront::finishWriting(QTcpSocket* socket)
{
    const Connection* c = find(socket);
    if (c == nullptr || !c->closing || socket->bytesToWrite() > 0)
        return;
    socket->flush();
    shutDownSending(socket);
}

void HttpFront::drop(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || m_closed)
        return;
    m_places.remove(socket);
    socket->disconnect(this);
    socket->deleteLater();
    m_connections.erase(it);
    if (m_connections.empty())
        m_sweep.stop();
}

void HttpFront::sweep()
{
    QList<QTcpSocket*> late;
    for (const auto& [socket, c] : m_connections)
        if (c->deadline.hasExpired())
            late.append(socket);
    for (QTcpSocket* socket : late) {
        socket->abort();
        drop(socket);
    }
}

} // namespace vornella::remote
