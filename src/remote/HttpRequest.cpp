/*
 * Turns the bytes of a connection, in whatever pieces they arrive, into checked HTTP/1.x requests,
 * one after another. take() gathers the head in m_buffer until evaluate() finds its end,
 * readHead() checks and splits it, and what follows fills the body up to its Content-Length. Bytes
 * beyond that stay in m_buffer as the start of the next request, so after Complete the caller uses
 * the request and calls next(), which may be Complete again at once. Refused is final.
 */
#include "HttpRequest.h"

#include <algorithm>
#include <limits>

namespace vornella::remote {

namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The loop over a string literal also meets its closing NUL, which must not count as a token
    // character.
    for (const char t : "!#$%&'*+-.^_`|~")
        if (t != '\0' && c == t)
            return true;
    return false;
}

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// A comma-separated header value holds the token, in any case.
bool listHolds(const QByteArray& value, const char* token)
{
    for (const QByteArray& part : value.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The value of Content-Length: digits only; -1 when it is not a length, a value past any cap when
// it is too long to read.
qint64 lengthValue(const QByteArray& value)
{
    // Eighteen digits stay below the largest qint64, so the sum below cannot overflow; anything
    // longer becomes a value over the cap and is answered 413 rather than 400.
    if (value.isEmpty() || value.size() > 18)
        return value.isEmpty() ? -1 : std::numeric_limits<qint64>::max();
    qint64 n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// Names are stored in lower case by readHead and compared exactly, so ask in lower case. Of
// repeated headers the first is returned; an absent one looks like an empty one, which hasHeader
// tells apart.
QByteArray HttpRequest::header(const char* name) const
{
    for (const auto& [n, value] : headers)
        if (n == name)
            return value;
    return {};
}

bool HttpRequest::hasHeader(const char* name) const
{
    for (const auto& h : headers)
        if (h.first == name)
            return true;
    return false;
}

QByteArray HttpRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

bool HttpRequest::keepsAlive() const
{
    const QByteArray connection = header("connection");
    if (listHolds(connection, "close"))
        return false;
    return version == "HTTP/1.1" || listHolds(connection, "keep-alive");
}

bool HttpRequest::asksForWebSocket() const
{
    return listHolds(header("upgrade"), "websocket");
}

HttpRequestReader::HttpRequestReader() = default;

HttpRequestReader::HttpRequestReader(Limits limits) : m_limits(limits) {}

// Taking no more than this at a time keeps a reader within the limits: with 40 bytes of a 100-byte
// body in, it is 60. Zero means that the request is complete or refused.
qsizetype HttpRequestReader::room() const
{
    if (m_state != State::NeedMore)
        return 0;
    if (m_headRead)
        return m_bodyLength - m_request.body.size();
    return std::max<qsizetype>(0, m_limits.largestHead - m_buffer.size());
}

HttpRequestReader::State HttpRequestReader::take(const char* data, qsizetype size)
{
    if (m_state != State::NeedMore || size <= 0)
        return m_state;
    if (m_headRead) {
        const qsizetype body = std::min(size, m_bodyLength - m_request.body.size());
        m_request.body.append(data, body);
        // Bytes beyond the body begin the next request.
        m_buffer.append(data + body, size - body);
    } else {
        m_buffer.append(data, size);
    }
    return evaluate();
}

HttpRequestReader::State HttpRequestReader::next()
{
    if (m_state == State::Refused)
        return m_state;
    // m_buffer is left as it is, since it may already hold the next request, even a whole one.
    m_request = HttpRequest();
    m_headRead = false;
    m_bodyLength = 0;
    m_scanFrom = m_lineStart = 0;
    m_state = State::NeedMore;
    return evaluate();
}

HttpRequestReader::State HttpRequestReader::refuse(int status, const QString& why)
{
    m_state = State::Refused;
    m_refusal = status;
    m_reason = why;
    m_buffer.clear();
    m_request.body.clear();
    return m_state;
}

HttpRequestReader::State HttpRequestReader::evaluate()
{
    if (m_headRead) {
        if (m_request.body.size() == m_bodyLength)
            m_state = State::Complete;
        return m_state;
    }
    // Empty lines before a request are passed over.
    if (m_scanFrom == 0) {
        // Only done before any byte has been scanned, since removing bytes later would shift the
        // offsets in m_lineStart and m_scanFrom.
        qsizetype start = 0;
        while (start < m_buffer.size() && (m_buffer.at(start) == '\r' || m_buffer.at(start) == '\n'))
            ++start;
        if (start > 0)
            m_buffer.remove(0, start);
    }
    // The head ends at its first empty line, with or without carriage returns. Only what arrived
    // since the last look is looked at.
    for (qsizetype i = m_scanFrom; i < m_buffer.size(); ++i) {
        if (m_buffer.at(i) != '\n')
            continue;
        // In "GET / HTTP/1.0\r\n\r\n" the second line starts at 16 and its newline is at 17; less
        // the carriage return its length is 0, so the head ends at 16 and the body starts at 18.
        const qsizetype length = i - m_lineStart - (i > m_lineStart && m_buffer.at(i - 1) == '\r' ? 1 : 0);
        if (length == 0 && m_lineStart > 0) {
            const qsizetype end = m_lineStart;
            m_scanFrom = m_lineStart = 0;
            return readHead(end, i + 1);
        }
        m_lineStart = i + 1;
    }
    m_scanFrom = m_buffer.size();
    // A full buffer without an end is refused at once, as room() would be 0 and nothing could ever
    // complete it.
    if (m_buffer.size() >= m_limits.largestHead)
        return refuse(431, QStringLiteral("the request's head is too large"));
    return m_state;
}

HttpRequestReader::State HttpRequestReader::readHead(qsizetype end, qsizetype bodyStart)
{
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    auto line = [&lines](qsizetype i) {
        QByteArray l = lines.at(i);
        if (l.endsWith('\r'))
            l.chop(1);
        return l;
    };
    const QList<QByteArray> first = line(0).split(' ');
    if (first.size() != 3)
        return refuse(400, QStringLiteral("not an HTTP request"));
    HttpRequest& r = m_request;
    r.method = first.at(0);
    r.target = first.at(1);
    r.version = first.at(2);
    if (r.method.isEmpty() || r.method.size() > 16 || !isToken(r.method))
        return refuse(400, QStringLiteral("not an HTTP request"));
    if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0")
        return refuse(400, QStringLiteral("only HTTP/1.1 and HTTP/1.0"));
    if (!r.target.startsWith('/') || r.target.size() > 2048)
        return refuse(400, QStringLiteral("the request's path is not one of this server's"));
    for (const char c : r.target)
        if (c <= 0x20 || c >= 0x7f)
            return refuse(400, QStringLiteral("the request's path is not one of this server's"));
    // The last line is the empty one that ends the head.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray l = line(i);
        const qsizetype colon = l.indexOf(':');
        // A space before the colon or a folded line starting with a space fails here, as a space
        // is no token character.
        if (colon <= 0 || !isToken(l.left(colon)))
            return refuse(400, QStringLiteral("a header line that is not one"));
        const QByteArray value = l.mid(colon + 1).trimmed();
        for (const char c : value)
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return refuse(400, QStringLiteral("a header line that is not one"));
        if (r.headers.size() >= m_limits.largestHeaderCount)
            return refuse(431, QStringLiteral("the request has too many headers"));
        r.headers.append({l.left(colon).toLower(), value});
    }
    int hosts = 0;
    qint64 length = 0;
    bool lengthSeen = false;
    for (const auto& [name, value] : r.headers) {
        if (name == "host") {
            ++hosts;
        } else if (name == "transfer-encoding") {
            return refuse(400, QStringLiteral("send the body with a Content-Length, not in chunks"));
        } else if (name == "content-length") {
            const qint64 n = lengthValue(value);
            // 5 sent twice passes, 5 and 6 do not: the end of the body would be in doubt.
            if (n < 0 || (lengthSeen && n != length))
                return refuse(400, QStringLiteral("a Content-Length that is not one"));
            length = n;
            lengthSeen = true;
        }
    }
    if (hosts > 1 || (hosts == 0 && r.version == "HTTP/1.1"))
        return refuse(400, QStringLiteral("a request needs one Host"));
    // Checked on the announced length, before any more of the body is taken in. Without a
    // Content-Length it is 0 and the request completes with its head.
    if (length > m_limits.largestBody)
        return refuse(413, QStringLiteral("the request is too large"));
    m_headRead = true;
    m_bodyLength = qsizetype(length);
    const QByteArray after = m_buffer.mid(bodyStart);
    m_buffer.clear();
    // If 12 bytes follow the head and the length is 5, 5 go to the body and 7 wait in m_buffer for
    // next().
    const qsizetype body = std::min(after.size(), m_bodyLength);
    r.body = after.left(body);
    m_buffer = after.mid(body);
    return evaluate();
}

} // namespace vornella::remote
