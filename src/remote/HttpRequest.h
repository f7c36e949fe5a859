#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vornella::remote {

// One request as the remote's front read it from a connection.
struct HttpRequest
{
    QByteArray method;  // as sent: GET, POST, ...
    QByteArray target;  // as sent: /api/state, with any query
    QByteArray version; // HTTP/1.1 or HTTP/1.0
    // Names in lower case, values without the blanks around them, in the order sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (lower case); empty when there is none.
    QByteArray header(const char* name) const;
    bool hasHeader(const char* name) const;
    // The target up to its query.
    QByteArray path() const;
    // The connection stays open for another request after the answer.
    bool keepsAlive() const;
    // A WebSocket handshake: Upgrade: websocket.
    bool asksForWebSocket() const;
};

// Reads the requests of one connection from its bytes as they arrive, and never holds more than one
// request's head and body: a head longer than largestHead, a declared body longer than largestBody
// and a body sent in chunks are refused as soon as the head says so, before any more is read. The
// caller reads at most room() bytes at a time, so that what it reads never exceeds the caps either.
class HttpRequestReader
{
public:
    struct Limits
    {
        qsizetype largestHead = 8192;
        qsizetype largestBody = 4096;
        int largestHeaderCount = 64;
    };

    enum class State
    {
        NeedMore, // no whole request yet
        Complete, // request() is the request read
        Refused,  // refusalStatus() and refusalReason() say why; nothing more is read
    };

    HttpRequestReader();
    explicit HttpRequestReader(Limits limits);

    // Takes the next bytes of the connection (at most room() of them) and reads as far as they go.
    State take(const char* data, qsizetype size);
    State take(const QByteArray& bytes) { return take(bytes.constData(), bytes.size()); }
    State state() const { return m_state; }

    // How many bytes may be taken now: what is left of the head's room, or of the declared body.
    qsizetype room() const;
    // Bytes held now: never more than largestHead + largestBody.
    qsizetype held() const { return m_buffer.size() + m_request.body.size(); }
    // Whether any byte of the next request has arrived.
    bool started() const { return !m_buffer.isEmpty() || m_headRead; }

    const HttpRequest& request() const { return m_request; }
    int refusalStatus() const { return m_refusal; }
    QString refusalReason() const { return m_reason; }

    // On to the next request of the connection (after Complete): what arrived beyond the last
    // request is read at once.
    State next();

    const Limits& limits() const { return m_limits; }

private:
    State refuse(int status, const QString& why);
    // The head in m_buffer up to its empty line (at `end`, the bytes after it from `bodyStart`).
    State readHead(qsizetype end, qsizetype bodyStart);
    State evaluate();

    Limits m_limits;
    State m_state = State::NeedMore;
    QByteArray m_buffer; // the head as it arrives; after the head, what arrived beyond the body
    HttpRequest m_request;
    bool m_headRead = false;
    qsizetype m_bodyLength = 0;
    // How far the head has been looked at for its end, and where its last line began.
    qsizetype m_scanFrom = 0;
    qsizetype m_lineStart = 0;
    int m_refusal = 0;
    QString m_reason;
};

} // namespace vornella::remote
