#pragma once

#include "Pairing.h"
#include "run/LaneControl.h"

#include <memory>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QHttpServerRequest;
class QTcpSocket;
class QWebSocket;

namespace vornella::remote {

struct RemoteCommand;

// The remote: a web page and a small JSON interface on the pool's network through which a paired
// phone runs the lanes of the open lane screen (docs/REMOTE.md). It reaches the lanes only through
// the screen's LaneControl, so every action is the screen's own, and it sends the state of the
// shown lanes to every paired page after each counted second. Nothing it serves comes from a file:
// the page, its script and its style are built into the program.
class RemoteServer : public QObject, private run::LaneControl::Listener
{
    Q_OBJECT

public:
    static constexpr qsizetype largestBody = 4096;
    // Pages at once; one more is refused (a pool has a few coaches, not a crowd).
    static constexpr int largestPages = 100;
    // A page that has not sent its token by then is closed.
    static constexpr int tokenWaitMilliseconds = 10'000;

    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override;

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
    // Paired pages receiving the state.
    int pages() const { return int(m_pages.size()); }

    // {"lanes":[...]} and the screen's START ALL / STOP ALL caption, as the screen shows them now;
    // with the lanes' set and interval lists for an answer and a page's first state. The state of
    // every counted second leaves them out: a page asks for them when a lane's set or interval
    // changed.
    QByteArray state(bool withLists = false) const;
    // A decoded command applied as the screen's controls apply it; 409 when the lane is not in a
    // state where the screen offers that action, changing nothing.
    Answer apply(const RemoteCommand& command);
    // Sends the state to every paired page.
    void broadcast();

signals:
    // The pairing code, the pairing lock or the number of pages changed, or the remote stopped.
    void changed();

private:
    class HttpFront;

    void secondCounted() override;
    void controlClosing() override;

    void handle(const QHttpServerRequest& request, QTcpSocket* socket);
    Answer answer(const QHttpServerRequest& request, QByteArray* contentType, QByteArray* allow);
    Answer pair(const QHttpServerRequest& request);
    bool authorised(const QHttpServerRequest& request) const;
    void takeWebSockets();
    void dropPage(QWebSocket* socket);

    run::LaneControl* m_control = nullptr;
    std::unique_ptr<HttpFront> m_front;
    Pairing m_pairing;
    QList<QWebSocket*> m_pages;
    QList<QWebSocket*> m_waiting;
    QTimer m_unlock;
    quint16 m_port = 0;
    QString m_address;
    QString m_error;
};

} // namespace vornella::remote
