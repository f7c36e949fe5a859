#pragma once

#include "DeckFeed.h"

#include <memory>
#include <optional>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QWebSocket;

namespace vornella::remote {

// The far end of the deck display's feed, for a display on another machine that shows a run
// (vornella --deck --follow HOST:PORT). It pairs as a phone does, with the code shown on the laptop
// once and then its token (held in memory only: it dies with the remote anyway), follows the
// WebSocket /ws/deck, and says plainly when the feed is lost (the socket closes, or no counted
// second arrives for a while) and when it comes back; it tries again by itself. Only when the
// remote says the token is unknown does it ask for a code again. No widgets here.
class DeckFollower : public QObject
{
    Q_OBJECT

public:
    enum class Feed
    {
        NeedsCode,  // no token: the code shown on the laptop is asked for
        Pairing,    // the code is on its way
        Connecting, // paired, the feed not there yet
        Live,       // a counted second came within the silence allowed
        Lost,       // the feed was there, or was tried, and is not now; tried again
    };

    DeckFollower(const QHostAddress& host, quint16 port, QObject* parent = nullptr);
    ~DeckFollower() override;

    // "HOST:PORT" ("192.168.1.20:8380", "[fd00::2]:8380", "laptop.local:8380"): the host as written
    // and the port; nothing unless both are there and the port is one.
    static std::optional<std::pair<QString, quint16>> readTarget(const QString& text);

    // How long the feed may be silent before it is lost, and the wait before another try (the run
    // sends a counted second every second; tests make both short).
    void setTimings(int silenceMs, int retryMs);

    // Sends the code to the remote; the feed follows once it pairs.
    void pair(const QString& code);

    Feed feed() const { return m_feed; }
    // What the display says of the feed ("NO FEED FROM 192.168.1.20:8380 SINCE 10:42:13: TRYING
    // AGAIN"); empty while the feed is live and has been for a while.
    QString message() const { return m_message; }
    // "192.168.1.20:8380"
    QString target() const;
    // The latest rows of the feed; none while it is not live.
    const DeckFeed& latest() const { return m_latest; }
    // Lanes the display shows: those of the latest feed, or of the last one seen (1 before any).
    int lanes() const { return m_lanes; }
    bool lanesKnown() const { return m_lanesKnown; }

signals:
    // The feed's state or its message changed.
    void changed();
    // A new counted second of the run arrived (rows and beeps).
    void secondCounted();
    // New rows for the same second (after a command).
    void rowsChanged();

private:
    QString base() const;
    void setFeed(Feed feed, const QString& message);
    void connectFeed();
    void feedClosed(QWebSocket* socket);
    void received(const QString& text);
    void silent();
    // After the feed closed: the token asked after; 401 means the remote no longer knows it.
    void askAfterToken();
    void lost();
    void retryLater();

    QHostAddress m_host;
    quint16 m_port;
    std::unique_ptr<QNetworkAccessManager> m_http;
    std::unique_ptr<QWebSocket> m_socket;
    QByteArray m_token;
    Feed m_feed = Feed::NeedsCode;
    QString m_message;
    DeckFeed m_latest;
    int m_lanes = 1;
    bool m_lanesKnown = false;
    bool m_everLive = false;
    QDateTime m_lastHeard;
    QTimer m_silence;
    QTimer m_retry;
    QTimer m_backShown;
};

} // namespace vornella::remote
