/*
 * Keeps a display in step with a run on another machine, driven by Qt signals and timers. A posted
 * code buys a token, the token opens the WebSocket, and each readable message restarts the silence
 * timer and replaces the latest rows. However the socket ends, feedClosed asks the remote whether
 * the token still counts: a 401 goes back to asking for a code, all else is lost and tried again
 * after the retry wait. At most one socket is held at a time.
 */
#include "DeckFollower.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>

namespace vornella::remote {

namespace {

// How long "FEED BACK" stays on the display.
constexpr int backShownMs = 5000;

QString clockText(const QDateTime& at)
{
    return at.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

DeckFollower::DeckFollower(const QHostAddress& host, quint16 port, QObject* parent)
    : QObject(parent), m_host(host), m_port(port), m_http(std::make_unique<QNetworkAccessManager>())
{
    // The pool's network: no proxy stands between the display and the laptop.
    m_http->setProxy(QNetworkProxy::NoProxy);
    m_silence.setSingleShot(true);
    // At one message a second, two may go missing and the third, 3 s after the last one heard,
    // still comes in time.
    m_silence.setInterval(3500);
    connect(&m_silence, &QTimer::timeout, this, &DeckFollower::silent);
    m_retry.setSingleShot(true);
    m_retry.setInterval(2000);
    connect(&m_retry, &QTimer::timeout, this, &DeckFollower::connectFeed);
    m_backShown.setSingleShot(true);
    m_backShown.setInterval(backShownMs);
    connect(&m_backShown, &QTimer::timeout, this, [this] {
        // The feed may have been lost within the five seconds; clearing the message then would
        // wipe out the notice of the loss.
        if (m_feed == Feed::Live)
            setFeed(Feed::Live, QString());
    });
    m_message = QStringLiteral("ENTER THE PAIRING CODE THAT THE RUN AT %1 SHOWS").arg(target());
}

DeckFollower::~DeckFollower()
{
    // A socket that closes while it is destroyed could still signal, and its handlers would run on
    // a follower whose later members are already gone.
    if (m_socket)
        m_socket->disconnect(this);
}

std::optional<std::pair<QString, quint16>> DeckFollower::readTarget(const QString& text)
{
    const QString t = text.trimmed();
    // The last colon parts host from port, so [fd00::2]:8380 gives fd00::2 and 8380, while a bare
    // fd00::2:8380 leaves a host with colons and is refused.
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = t.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    else if (host.contains(QLatin1Char(':')))
        return std::nullopt; // an IPv6 address goes in brackets
    bool ok = false;
    const uint port = t.mid(colon + 1).toUInt(&ok);
    if (host.isEmpty() || !ok || port == 0 || port > 65535)
        return std::nullopt;
    // toUInt also accepts a sign, so +8380 would pass without this check.
    for (const QChar c : t.mid(colon + 1))
        if (!c.isDigit())
            return std::nullopt;
    return std::pair(host, quint16(port));
}

void DeckFollower::setTimings(int silenceMs, int retryMs)
{
    m_silence.setInterval(silenceMs);
    m_retry.setInterval(retryMs);
}

QString DeckFollower::target() const
{
    const QString host = m_host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + m_host.toString() + QLatin1Char(']')
                             : m_host.toString();
    return host + QLatin1Char(':') + QString::number(m_port);
}

QString DeckFollower::base() const
{
    return QStringLiteral("http://") + target();
}

void DeckFollower::setFeed(Feed feed, const QString& message)
{
    if (feed == m_feed && message == m_message)
        return;
    m_feed = feed;
    m_message = message;
    // Rows of a feed that is not live must not be shown as current. The second stays, which is why
    // received also tests for empty rows.
    if (feed != Feed::Live)
        m_latest.rows.clear();
    emit changed();
}

void DeckFollower::pair(const QString& code)
{
    if (m_feed != Feed::NeedsCode)
        return;
    setFeed(Feed::Pairing, QStringLiteral("PAIRING WITH THE RUN AT %1").arg(target()));
    QNetworkRequest request(QUrl(base() + QStringLiteral("/api/pair")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(10'000);
    QNetworkReply* reply = m_http->post(
        request,
        QJsonDocument(QJsonObject{{QStringLiteral("code"), code.trimmed()}}).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray token = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value(QLatin1String("token"))
                                     .toString()
                                     .toLatin1();
        if (status == 200 && token.size() == 32) {
            m_token = token;
            setFeed(Feed::Connecting, QStringLiteral("CONNECTING TO THE RUN AT %1").arg(target()));
            connectFeed();
        } else if (status == 429) {
            setFeed(Feed::NeedsCode,
                    QStringLiteral(
                        "PAIRING IS LOCKED FOR THIS MACHINE AFTER WRONG CODES: TRY AGAIN IN A MINUTE"));
        } else if (status == 401) {
            setFeed(
                Feed::NeedsCode,
                QStringLiteral("WRONG CODE: ENTER THE PAIRING CODE THAT THE RUN AT %1 SHOWS").arg(target()));
        } else {
            setFeed(Feed::NeedsCode,
                    QStringLiteral("THE RUN AT %1 DOES NOT ANSWER: IS ITS REMOTE ON?").arg(target()));
        }
    });
}

void DeckFollower::connectFeed()
{
    // An existing socket blocks another, so a retry cannot open a second feed beside the first.
    if (m_token.isEmpty() || m_socket)
        return;
    m_socket = std::make_unique<QWebSocket>();
    m_socket->setProxy(QNetworkProxy::NoProxy);
    QWebSocket* socket = m_socket.get();
    connect(socket, &QWebSocket::connected, this,
            [this, socket] { socket->sendTextMessage(QString::fromLatin1(m_token)); });
    connect(socket, &QWebSocket::textMessageReceived, this, &DeckFollower::received);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { feedClosed(socket); });
    // A feed that cannot be had at all (nothing listens there) ends as a closed one does.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            feedClosed(socket);
    });
    // A socket that never connects is given up with the silence, as a silent feed is.
    m_silence.start();
    const QString scheme = QStringLiteral("ws://");
    socket->open(QUrl(scheme + target() + QStringLiteral("/ws/deck")));
}

void DeckFollower::received(const QString& text)
{
    const std::optional<DeckFeed> feed = DeckFeed::read(text.toUtf8());
    // Text that is no feed does not restart the silence timer, so a peer sending only such text is
    // still given up.
    if (!feed)
        return;
    m_silence.start();
    m_lastHeard = QDateTime::currentDateTime();
    // Compared before m_latest is overwritten. After a loss the rows are empty, so even second 812
    // following second 812 counts as new and emits secondCounted.
    const bool newSecond = feed->second != m_latest.second || m_latest.rows.isEmpty();
    m_latest = *feed;
    m_lanes = int(feed->rows.size());
    m_lanesKnown = true;
    if (m_feed != Feed::Live) {
        // The first feed after a pairing goes live without words; one after a loss says FEED BACK
        // until m_backShown clears it.
        const bool back = m_everLive;
        m_everLive = true;
        m_feed = Feed::Live;
        m_message = back ? QStringLiteral("FEED BACK FROM %1 AT %2").arg(target(), clockText(m_lastHeard))
                         : QString();
        if (back)
            m_backShown.start();
        emit changed();
    }
    if (newSecond)
        emit secondCounted();
    else
        emit rowsChanged();
}

void DeckFollower::silent()
{
    // Nothing for a while: the feed is cut here, and the remote asked after the token.
    if (QWebSocket* socket = m_socket.get()) {
        // abort may emit disconnected at once and so run feedClosed already; the call below then
        // finds m_socket empty and returns. For a socket that never connected no such signal need
        // come, and the call does the work.
        socket->abort();
        feedClosed(socket);
    }
}

void DeckFollower::feedClosed(QWebSocket* socket)
{
    if (!m_socket || m_socket.get() != socket)
        return;
    m_silence.stop();
    m_socket->disconnect(this);
    // This may run inside one of the socket's own signals, so it is deleted from the event loop.
    // The emptied m_socket lets connectFeed open the next one.
    m_socket.release()->deleteLater();
    askAfterToken();
}

// A closed socket does not tell a restarted remote from a broken network, so a plain HTTP request
// settles it. The feed keeps its state until the reply is in.
void DeckFollower::askAfterToken()
{
    QNetworkRequest request(QUrl(base() + QStringLiteral("/api/state")));
    request.setRawHeader("Authorization", "Bearer " + m_token);
    request.setTransferTimeout(m_silence.interval());
    QNetworkReply* reply = m_http->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 401) {
            // Only the remote's own word forgets the token: it was restarted.
            m_token.clear();
            m_everLive = false;
            setFeed(
                Feed::NeedsCode,
                QStringLiteral("THE REMOTE AT %1 WAS RESTARTED: ENTER ITS NEW PAIRING CODE").arg(target()));
            return;
        }
        lost();
    });
}

void DeckFollower::lost()
{
    // m_lastHeard stays the same through failed retries, so the notice keeps the time of the last
    // feed heard.
    if (m_everLive && m_lastHeard.isValid())
        setFeed(
            Feed::Lost,
            QStringLiteral("NO FEED FROM %1 SINCE %2: TRYING AGAIN").arg(target(), clockText(m_lastHeard)));
    else
        setFeed(Feed::Lost, QStringLiteral("NO FEED FROM %1: TRYING AGAIN").arg(target()));
    retryLater();
}

void DeckFollower::retryLater()
{
    if (!m_retry.isActive())
        m_retry.start();
}

} // namespace vornella::remote
