#pragma once

#include "HttpFront.h"
#include "Pairing.h"
#include "PeerPlaces.h"
#include "run/LaneControl.h"

#include <map>
#include <memory>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace vornella::deck {
class DeckCues;
}

namespace vornella::remote {

struct RemoteCommand;

// The remote: a web page and a small JSON interface on the pool's network through which a paired
// phone runs the lanes of the open lane screen (docs/REMOTE.md). It reaches the lanes only through
// the screen's LaneControl, so every action is the screen's own, and it sends the state of the
// shown lanes to every paired page after each counted second, and the deck display's rows to every
// paired deck display on another machine. Nothing it serves comes from a file: the page, its script
// and its style are built into the program. Its own HTTP front (HttpFront) keeps what anyone on the
// pool's network can make it hold within bounds.
class RemoteServer : public QObject, private run::LaneControl::Listener
{
    Q_OBJECT

public:
    static constexpr qsizetype largestBody = 4096;
    // Paired pages and deck displays at once; one more is refused (a pool has a few coaches).
    static constexpr int largestPages = 100;

    struct Limits
    {
        // A connection that has not delivered a whole request within this of its opening or of its
        // last answer is closed.
        int requestWindowMs = 10'000;
        // A WebSocket that has not sent a live token within this of its opening is closed.
        int tokenWaitMs = 3'000;
        // HTTP connections: per peer address, shared, and kept for paired devices.
        PeerPlaces::Limits connections{16, 128, 32};
        // WebSockets that have not shown a token yet: few, so that they never take a paired
        // page's place, with places of their own kept for the addresses of paired devices.
        PeerPlaces::Limits waitingSockets{2, 8, 8};
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override;

    // The limits from the next start on (tests make the windows short).
    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    // Serves the control's lanes on the port (0: a free one) at the address, with a new pairing code.
    // False, with the reason in error(), when the port is in use or refused; the lanes are untouched.
    bool start(run::LaneControl& control, quint16 port, const QHostAddress& address = QHostAddress::Any);
    // Every page closed and every token dead.
    void stop();
    bool isRunning() const { return m_control != nullptr; }

    quint16 port() const { return m_port; }
    // The address a phone opens: the bound one, or for every address the machine's first network
    // address (127.0.0.1 without a network).
    QString address() const { return m_address; }
    QString url() const;
    QString error() const { return m_error; }
    const Pairing& pairing() const { return m_pairing; }
    // What the screen says of the pairing lock ("PAIRING LOCKED FOR 192.168.1.23: 5 WRONG CODES");
    // empty when no address is locked.
    QString lockText() const;
    // Paired pages receiving the state, paired deck displays receiving the deck's rows, WebSockets
    // waiting for their token, and open HTTP connections.
    int pages() const { return int(m_pages.size()); }
    int deckDisplays() const { return int(m_decks.size()); }
    int waitingSockets() const { return int(m_waiting.size()); }
    int connections() const { return m_front ? m_front->connections() : 0; }

    // {"lanes":[...]} and the screen's START ALL / STOP ALL caption, as the screen shows them now;
    // with the lanes' set and interval lists for an answer and a page's first state. The state of
    // every counted second leaves them out: a page asks for them when a lane's set or interval
    // changed.
    QByteArray state(bool withLists = false) const;
    // A decoded command applied as the screen's controls apply it; 409 when the lane is not in a
    // state where the screen offers that action, changing nothing.
    Answer apply(const RemoteCommand& command);
    // Sends the state to every paired page and the deck's rows to every paired deck display.
    void broadcast();

signals:
    // The pairing code, the pairing lock or the number of pages changed, or the remote stopped.
    void changed();

private:
    // A WebSocket that has not shown its token yet, and what it asked for.
    struct Waiting
    {
        QByteArray peer;
        bool deck = false;
    };

    void secondCounted() override;
    void controlClosing() override;

    HttpFront::Answer request(const HttpRequest& request, const QHostAddress& peer);
    std::optional<HttpFront::Answer> upgrade(const HttpRequest& request, const QHostAddress& peer);
    void take(QTcpSocket* socket);
    Answer answer(const HttpRequest& request, const QByteArray& peer, QByteArray* contentType,
                  QList<QPair<QByteArray, QByteArray>>* headers);
    Answer pair(const HttpRequest& request, const QByteArray& peer,
                QList<QPair<QByteArray, QByteArray>>* headers);
    bool authorised(const HttpRequest& request) const;
    // The request names this machine (Host) and, where a browser would say, comes from the remote's
    // own page (Origin).
    bool fromOwnPage(const HttpRequest& request, bool checkOrigin);
    bool isMachineHost(const QByteArray& host);
    void takeWebSockets();
    void admitPage(QWebSocket* socket, const QString& message);
    // The socket's records gone; true when it was a paired page or deck display.
    bool forget(QWebSocket* socket);
    void dropSocket(QWebSocket* socket, int closeCode, const QString& why);
    // Closed for having shown no live token.
    void refuseUnpaired(QWebSocket* socket);
    // The peer showed a live token: the places kept for paired devices are open to it.
    void trustPeer(const QByteArray& peer);
    // The deck display's rows as the feed sends them.
    QByteArray deckState() const;
    void lockChanged();

    Limits m_limits;
    run::LaneControl* m_control = nullptr;
    std::unique_ptr<HttpFront> m_front;
    std::unique_ptr<QWebSocketServer> m_webSockets;
    std::unique_ptr<deck::DeckCues> m_deckCues;
    Pairing m_pairing;
    PeerPlaces m_waitingPlaces;
    // The handshake being admitted, and the connections handed over to the WebSocket server, until
    // it makes a WebSocket of them.
    Waiting m_admitting;
    std::map<QTcpSocket*, Waiting> m_handshakes;
    std::map<QWebSocket*, Waiting> m_waiting;
    QList<QWebSocket*> m_pages;
    QList<QWebSocket*> m_decks;
    QList<QHostAddress> m_machineAddresses;
    QDeadlineTimer m_addressesFresh;
    QTimer m_unlock;
    quint16 m_port = 0;
    QString m_address;
    QString m_error;
};

} // namespace vornella::remote
