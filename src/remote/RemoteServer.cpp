/*
 * Accepts connections, answers HTTP requests and keeps WebSocket pages supplied with the lanes'
 * state between start() and stop(). A plain request goes from HttpFront through handle() to
 * answer(), which checks path, method and size, then the token for everything but the page files
 * and pairing, before it calls pair(), state() or apply(). A WebSocket begins in m_waiting, moves
 * to m_pages once its first text is a live token, and from then on receives what broadcast()
 * sends. m_control doubles as the running flag: it is null before start() and after stop().
 */
#include "RemoteServer.h"

#include "RemoteCommand.h"
#include "run/LaneRunEngine.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

namespace vornella::remote {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponder::StatusCode;

namespace {

// The page's script and style come from the program itself; nothing else runs or loads.
constexpr char contentSecurityPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

struct Resource
{
    const char* path;
    const char* file;
    const char* type;
};

// The order matters: answer() keeps the files' bytes in a parallel array of three, so a fourth
// entry here needs a fourth one there.
constexpr Resource resources[] = {
    {"/", ":/remote/remote.html", "text/html; charset=utf-8"},
    {"/remote.js", ":/remote/remote.js", "text/javascript; charset=utf-8"},
    {"/remote.css", ":/remote/remote.css", "text/css; charset=utf-8"},
};

// The built-in files, read once from the program's resources.
QByteArray builtIn(const char* file)
{
    QFile f(QString::fromLatin1(file));
    // A resource that cannot be opened gives an empty body, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The document class escapes the reason, so one that contains quotes, as the hint in pair() does,
// still gives valid JSON.
QByteArray errorBody(const QString& why)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), why}}).toJson(QJsonDocument::Compact);
}

RemoteServer::Answer refusal(int status, const QString& why)
{
    return {status, errorBody(why)};
}

// A prefix test, so that parameters such as "; charset=utf-8" pass. The first content-type header
// decides, and a request without one does not count as JSON.
bool isJson(const QHttpServerRequest& request)
{
    for (const auto& [name, value] : request.headers())
        if (name.compare("content-type", Qt::CaseInsensitive) == 0)
            return value.trimmed().toLower().startsWith("application/json");
    return false;
}

// Header names compare without regard to case, as HTTP has it. The first match wins, and a missing
// header reads the same as an empty one.
QByteArray header(const QHttpServerRequest& request, const char* wanted)
{
    for (const auto& [name, value] : request.headers())
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// A wildcard address can be listened on but not opened from a phone, so it is replaced by the
// first IPv4 address of an interface that is up, running and not loopback. The interfaces come in
// the system's order, so on a machine with several networks that order decides which one is shown.
QString shownAddress(const QHostAddress& bound)
{
    if (bound != QHostAddress::Any && bound != QHostAddress::AnyIPv4 && bound != QHostAddress::AnyIPv6)
        return bound.toString();
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace

// The listening socket of the remote. Qt's HTTP server gathers a whole request before it is handed
// on; a connection that has sent far more than any request of the remote can be is closed as it
// arrives, so that no one on the network can make the program hold a large body.
class GuardedTcpServer : public QTcpServer
{
public:
    // 65536 bytes, sixteen times largestBody, which leaves ample room for the headers of a request
    // before its connection is cut off.
    static constexpr qint64 largestPending = 64 * 1024;
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        // A descriptor the socket cannot adopt never becomes a pending connection, so the socket
        // is deleted here, before anything else has seen it.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own reader, so it runs first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Measures the bytes still unread, not the connection's total, so a long-lived
            // connection with many small requests is not cut off.
            if (socket->bytesAvailable() > largestPending) {
                socket->abort();
            }
        });
        // Puts the socket in the queue the HTTP server takes its connections from. An override of
        // incomingConnection() that leaves this out delivers nothing.
        addPendingConnection(socket);
    }
};

// Qt's HTTP server with every request handed to the remote, which routes it itself, so that an
// unknown path, another method and an oversized body get their own answers.
class RemoteServer::HttpFront : public QAbstractHttpServer
{
public:
    explicit HttpFront(RemoteServer& owner) : m_owner(&owner) {}
    using QAbstractHttpServer::makeResponder;

    // The remote stopped: the port is closed at once, and a request still arriving on a connection
    // that was open is refused until the server is gone (it is deleted from the event loop, never
    // from inside one of its own handlers).
    void detach()
    {
        // Cleared first, so that neither handler reaches the RemoteServer again: that object may
        // be destroyed before the event loop deletes this one.
        m_owner = nullptr;
        for (QTcpServer* server : servers())
            server->close();
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        // False passes the request on to missingHandler(), which answers 503 once the owner is
        // gone.
        if (m_owner == nullptr)
            return false;
        // Qt upgrades a WebSocket request that its handler takes and leaves unanswered; one on any
        // other path is refused (missingHandler).
        if (header(request, "upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
            return m_owner->m_control && request.url().path() == QLatin1String("/ws");
        m_owner->handle(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        makeResponder(request, socket)
            .write(errorBody(QStringLiteral("no such page")), "application/json",
                   m_owner ? Status::NotFound : Status::ServiceUnavailable);
    }

private:
    // Not owned; null after detach().
    RemoteServer* m_owner;
};

RemoteServer::RemoteServer(QObject* parent) : QObject(parent)
{
    m_unlock.setSingleShot(true);
    // Announces the end of a pairing lock, which comes with time alone, without a request that
    // could trigger the signal.
    connect(&m_unlock, &QTimer::timeout, this, &RemoteServer::changed);
}

// stop() also takes this object off the control, which would otherwise keep a pointer to a
// destroyed listener.
RemoteServer::~RemoteServer()
{
    stop();
}

// A colon marks an IPv6 address, which needs square brackets in a URL so that its own colons are
// not read as the start of the port.
QString RemoteServer::url() const
{
    const QString host =
        m_address.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_address + QLatin1Char(']') : m_address;
    return QStringLiteral("http://%1:%2/").arg(host).arg(m_port);
}

// A running remote is stopped first. The new front stays in a local until listen() succeeds, so a
// failure deletes it together with its socket and leaves the remote stopped with m_error set. The
// control is not owned: it must outlive the running remote or announce its end through
// controlClosing().
bool RemoteServer::start(run::LaneControl& control, quint16 port, const QHostAddress& address)
{
    stop();
    m_error.clear();
    auto front = std::make_unique<HttpFront>(*this);
    auto* tcp = new GuardedTcpServer(front.get());
    if (!tcp->listen(address, port)) {
        const QString where = port == 0 ? QStringLiteral("a free port") : QStringLiteral("port %1").arg(port);
        if (tcp->serverError() == QAbstractSocket::AddressInUseError)
            m_error = QStringLiteral("THE REMOTE DID NOT START: %1 IS IN USE").arg(where.toUpper());
        else if (tcp->serverError() == QAbstractSocket::SocketAccessError)
            m_error = QStringLiteral("THE REMOTE DID NOT START: %1 IS REFUSED TO THIS PROGRAM")
                          .arg(where.toUpper());
        else
            m_error =
                QStringLiteral("THE REMOTE DID NOT START ON %1: %2").arg(where.toUpper(), tcp->errorString());
        return false;
    }
    // bind() expects a server that is already listening, so it has to follow listen().
    front->bind(tcp);
    connect(front.get(), &QAbstractHttpServer::newWebSocketConnection, this, &RemoteServer::takeWebSockets);
    m_front = std::move(front);
    // Asked back from the socket, since with port 0 the system chooses the number.
    m_port = tcp->serverPort();
    m_address = shownAddress(address);
    m_control = &control;
    control.setListener(this);
    m_pairing.restart();
    emit changed();
    return true;
}

// Does nothing when already stopped, so start(), the destructor and controlClosing() can call it
// without a check. m_control is cleared before the sockets are touched, so whatever runs during
// the teardown already sees a stopped remote.
void RemoteServer::stop()
{
    if (!m_control)
        return;
    // A different listener set on the control since then stays in place.
    if (m_control->listener() == this)
        m_control->setListener(nullptr);
    m_control = nullptr;
    m_pairing.clear();
    m_unlock.stop();
    // Both lists are copied and emptied, and each socket is disconnected from this object before
    // it is closed. Otherwise the disconnected handler would change the lists during the loop and
    // emit changed() for each page.
    const QList<QWebSocket*> sockets = m_pages + m_waiting;
    m_pages.clear();
    m_waiting.clear();
    for (QWebSocket* s : sockets) {
        s->disconnect(this);
        s->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("the remote stopped"));
        s->deleteLater();
    }
    // Closes the listening port now and every HTTP connection with the server, from the event loop.
    if (m_front) {
        m_front->disconnect(this);
        m_front->detach();
        // release() takes the front out of the unique_ptr without destroying it; resetting the
        // pointer would delete it on the spot.
        m_front.release()->deleteLater();
    }
    m_port = 0;
    emit changed();
}

void RemoteServer::secondCounted()
{
    broadcast();
}

void RemoteServer::controlClosing()
{
    // The screen is going: nothing may reach its lanes any more.
    if (m_control)
        m_control->setListener(nullptr);
    // Finds the listener already gone and clears the rest, so an HTTP request still arriving on an
    // open connection gets 503.
    stop();
}

namespace {

// JSON written straight out: the state goes to every page every second, and the document classes
// cost several times as much for the same text.
void appendText(QByteArray& out, const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Quote and backslash are the only printable ASCII characters JSON wants escaped; the
        // branch below takes the control characters, and the rest goes out as UTF-8.
        if (u == '"' || u == '\\') {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (u < 0x20) {
            escaped += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    out += escaped.toUtf8();
}

// Begins with a comma, so it cannot open an object: the caller writes the first member itself. The
// name goes out unescaped and has to be a plain literal.
void appendField(QByteArray& out, const char* name, const QString& text)
{
    out += ",\"";
    out += name;
    out += "\":";
    appendText(out, text);
}

// Writes two members, the entries and then the current index. With the name "sets", the entries 25
// and 50 and current 1 it adds ,"sets":["25","50"],"setindex":1. A client's set or interval
// command counts its index in this same order.
void appendList(QByteArray& out, const char* name, const run::LaneControl::Choices& list, const char* current)
{
    out += ",\"";
    out += name;
    out += "\":[";
    for (qsizetype i = 0; i < list.entries.size(); ++i) {
        if (i > 0)
            out += ',';
        appendText(out, list.entries.at(i));
    }
    out += "],\"";
    out += current;
    out += "\":";
    out += QByteArray::number(list.current);
}

} // namespace

// Empty when the remote is stopped. The engine's arrays are indexed by lane number, so the loop
// starts at 1. A lane with nothing loaded sends empty texts and an interval of 0 in place of what
// its arrays hold, while its status and hold box are sent as they are.
QByteArray RemoteServer::state(bool withLists) const
{
    if (!m_control)
        return {};
    const run::LaneRunEngine& engine = m_control->engine();
    const run::LaneState& st = engine.lane_state;
    QByteArray out;
    // Only a reservation, to spare the buffer from growing step by step; a longer state still
    // fits.
    out.reserve(withLists ? 4096 : 1536);
    out += "{\"screen\":";
    appendText(out, m_control->screenCaption());
    appendField(out, "startall", engine.startAllCaption());
    out += ",\"lanes\":[";
    for (int n = 1; n <= m_control->shownLanes(); ++n) {
        const bool loaded = m_control->laneLoaded(n);
        const auto shown = [loaded](const QString& text) {
            return loaded ? text : QString();
        };
        if (n > 1)
            out += ',';
        out += "{\"lane\":" + QByteArray::number(n);
        appendField(out, "status", run::statusText(st.LN_STATUS[n]));
        appendField(out, "clock", shown(st.LN_TIME[n].text));
        appendField(out, "set", shown(st.SET[n].trimmed()));
        appendField(out, "rep", shown(st.INT_REP[n].text));
        appendField(out, "setrep", shown(st.SET_REP[n].text));
        appendField(out, "on", shown(st.TIME[n]));
        out += ",\"int\":" + QByteArray::number(loaded ? st.INT[n] : 0);
        out += st.HOLD[n] ? ",\"hold\":true" : ",\"hold\":false";
        out += loaded ? ",\"loaded\":true" : ",\"loaded\":false";
        if (withLists) {
            appendList(out, "sets", m_control->setChoices(n), "setindex");
            appendList(out, "intervals", m_control->intervalChoices(n), "intervalindex");
        }
        out += '}';
    }
    out += "]}";
    return out;
}

// Refuses before it presses: 400 for a lane that is not shown, 409 for a command that does not fit
// the present state. The lane is checked here as well as in decode(), because this method is
// public and takes a command from any caller.
RemoteServer::Answer RemoteServer::apply(const RemoteCommand& command)
{
    if (!m_control)
        return refusal(409, QStringLiteral("the remote is not running"));
    run::LaneControl& control = *m_control;
    const run::LaneState& st = control.engine().lane_state;
    const int n = command.lane;
    using Action = RemoteCommand::Action;
    const bool allLanes = command.action == Action::StartAll || command.action == Action::StopAll;
    // A set may be chosen for a lane that holds none yet (the EZ workout loads its lanes so).
    const bool fromList = command.action == Action::Set || command.action == Action::Interval;
    if (!allLanes && (n < 1 || n > control.shownLanes()))
        return refusal(400, QStringLiteral("lane %1 is not shown").arg(n));
    if (!allLanes && !fromList && !control.laneLoaded(n))
        return refusal(409, QStringLiteral("lane %1 has nothing loaded").arg(n));
    // A command for all lanes has lane 0, so the lane arrays are left unread; STOP merely fills
    // the variable, which the all-lane cases do not test.
    const run::LaneStatus status = allLanes ? run::LaneStatus::STOP : st.LN_STATUS[n];
    const QString now = allLanes ? control.engine().startAllCaption() : run::statusText(status);
    const auto refused = [&] {
        return refusal(
            409, QStringLiteral("%1 does not apply to %2 (%3)")
                     .arg(RemoteCommand::actionName(command.action),
                          allLanes ? QStringLiteral("the lanes") : QStringLiteral("lane %1").arg(n), now));
    };
    // Run, Stop and Release press the same lane button, so the status tells whether a press means
    // what the client asked. Without these checks a Stop that arrives late could act as a Run.
    switch (command.action) {
    case Action::Run:
        if (st.HOLD[n] || (status != run::LaneStatus::STOP && status != run::LaneStatus::NEXT))
            return refused();
        control.pressLaneButton(n);
        break;
    case Action::Stop:
        if (status != run::LaneStatus::RUN)
            return refused();
        control.pressLaneButton(n);
        break;
    case Action::Release:
        if (status != run::LaneStatus::PAUSE)
            return refused();
        control.pressLaneButton(n);
        break;
    // Carries the wanted state of the box instead of toggling it, so it needs no status check.
    case Action::Hold:
        control.setHold(n, command.hold);
        break;
    case Action::SendOff:
        if (!control.setSendOff(n, command.seconds))
            return refusal(409, QStringLiteral("lane %1 cannot take that send-off time").arg(n));
        break;
    case Action::Set:
    case Action::Interval: {
        const bool set = command.action == Action::Set;
        const run::LaneControl::Choices list = set ? control.setChoices(n) : control.intervalChoices(n);
        // A null text means that the client sent only the index; otherwise both have to agree. If
        // the list now reads 25, 50, a command with index 1 and text "25" is refused, because
        // entry 1 is "50".
        if (command.index >= list.entries.size() ||
            (!command.text.isNull() && list.entries.at(command.index) != command.text.trimmed()))
            return refusal(409, QStringLiteral("lane %1's %2 list has no such entry")
                                    .arg(n)
                                    .arg(set ? QStringLiteral("set") : QStringLiteral("interval")));
        if (!(set ? control.pickSetEntry(n, command.index) : control.pickIntervalEntry(n, command.index)))
            return refused();
        break;
    }
    case Action::StartAll:
        // START ALL and STOP ALL share one button, told apart by its caption. Comparing the
        // caption keeps a start from stopping the lanes, and the reverse below.
        if (control.engine().startAllCaption() != QLatin1String("START ALL"))
            return refused();
        control.pressStartAll();
        break;
    case Action::StopAll:
        if (control.engine().startAllCaption() != QLatin1String("STOP ALL"))
            return refused();
        control.pressStartAll();
        break;
    }
    // The control may have closed the screen's lanes meanwhile; only a live remote answers state.
    broadcast();
    return {200, state(true)};
}

void RemoteServer::broadcast()
{
    if (m_pages.isEmpty() || !m_control)
        return;
    // Rendered once for all pages, without the lists, so the cost of building it does not grow
    // with their number.
    const QString text = QString::fromUtf8(state());
    for (QWebSocket* page : std::as_const(m_pages))
        page->sendTextMessage(text);
}

bool RemoteServer::authorised(const QHttpServerRequest& request) const
{
    const QByteArray value = header(request, "authorization").trimmed();
    // The scheme is matched with its case and its space, seven characters in all, which mid(7)
    // below then skips.
    if (!value.startsWith("Bearer "))
        return false;
    return m_pairing.isLive(value.mid(7).trimmed());
}

// The lock is tested before the body is read, so an attempt during a lock is turned away without
// its code being looked at. The seconds are rounded up: 1500 ms left gives (1500 + 999) / 1000 =
// 2, and even 1 ms still gives 1.
RemoteServer::Answer RemoteServer::pair(const QHttpServerRequest& request)
{
    if (m_pairing.isLocked())
        return refusal(429, QStringLiteral("pairing is locked for %1 s after five wrong codes")
                                .arg((m_pairing.lockedFor() + 999) / 1000));
    const std::optional<QString> code = isJson(request) ? decodePairingCode(request.body()) : std::nullopt;
    if (!code)
        return refusal(400, QStringLiteral("send {\"code\":\"123456\"} as application/json"));
    QByteArray token;
    const Pairing::Result result = m_pairing.pair(*code, &token);
    if (result == Pairing::Result::Locked)
        return refusal(429, QStringLiteral("pairing is locked"));
    if (result == Pairing::Result::WrongCode) {
        // True when the code just refused has set off the lock. The timer runs 50 ms past the end
        // of the lock, so that whoever reacts to changed() finds it over.
        if (m_pairing.isLocked()) {
            m_unlock.start(int(m_pairing.lockedFor()) + 50);
            emit changed();
        }
        return refusal(401, QStringLiteral("wrong code"));
    }
    emit changed();
    return {200, QJsonDocument(QJsonObject{{QStringLiteral("token"), QString::fromLatin1(token)}})
                     .toJson(QJsonDocument::Compact)};
}

// The first check that fails decides the status: 404 for the path, 405 for the method, 413 for the
// size, and only then 401 for the token. Needs m_control set, which handle() sees to. contentType
// and allow are written only where the caller's values do not fit.
RemoteServer::Answer RemoteServer::answer(const QHttpServerRequest& request, QByteArray* contentType,
                                          QByteArray* allow)
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    // A path is one of the few below, exactly: no file is ever looked up by it.
    if (path.contains(QLatin1String("..")) || path.contains(QLatin1String("%2e"), Qt::CaseInsensitive))
        return refusal(404, QStringLiteral("no such page"));
    const Method method = request.method();
    for (const Resource& r : resources) {
        if (path != QLatin1String(r.path))
            continue;
        if (method != Method::Get) {
            *allow = "GET";
            return refusal(405, QStringLiteral("only GET"));
        }
        if (request.body().size() > largestBody)
            return refusal(413, QStringLiteral("the request is too large"));
        // Filled on the first page request and kept until the program ends, in the order of
        // resources.
        static const QByteArray page[] = {builtIn(resources[0].file), builtIn(resources[1].file),
                                          builtIn(resources[2].file)};
        *contentType = r.type;
        // The pointer difference is the entry's index: 1 for /remote.js, hence the second array.
        return {200, page[&r - resources]};
    }
    struct Route
    {
        const char* path;
        Method method;
    };
    // The positions count: the code below tells the routes apart by index, 0 for pairing, 1 for
    // the state and 3 for the socket, and takes what remains, 2, as a command.
    static constexpr Route routes[] = {{"/api/pair", Method::Post},
                                       {"/api/state", Method::Get},
                                       {"/api/command", Method::Post},
                                       {"/ws", Method::Get}};
    const Route* route = nullptr;
    for (const Route& r : routes)
        if (path == QLatin1String(r.path))
            route = &r;
    if (!route)
        return refusal(404, QStringLiteral("no such page"));
    if (method != route->method) {
        *allow = route->method == Method::Get ? "GET" : "POST";
        return refusal(405, QStringLiteral("only %1").arg(QString::fromLatin1(*allow)));
    }
    // The declared length is tested besides the body received, so a request that announces more
    // than 4096 bytes is refused even if less has come. A missing or unreadable content-length
    // converts to 0 and passes.
    if (request.body().size() > largestBody ||
        header(request, "content-length").trimmed().toLongLong() > largestBody)
        return refusal(413, QStringLiteral("the request is too large"));
    // Has to come before the token check, since this is where a client without a token gets one.
    if (route == &routes[0])
        return pair(request);
    if (!authorised(request))
        return refusal(401, QStringLiteral("pair with the code first"));
    if (route == &routes[1])
        return {200, state(true)};
    // HttpFront leaves upgrade requests to Qt, so what arrives here is an ordinary GET.
    if (route == &routes[3])
        return refusal(400, QStringLiteral("/ws is a WebSocket"));
    QString why;
    const std::optional<RemoteCommand> command =
        isJson(request) ? RemoteCommand::decode(request.body(), m_control->shownLanes(), &why) : std::nullopt;
    // why stays empty when the content type was wrong, because decode() is not called then; that
    // selects the message.
    if (!command)
        return refusal(400, why.isEmpty() ? QStringLiteral("send the command as application/json") : why);
    return apply(*command);
}

void RemoteServer::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QByteArray contentType = "application/json";
    QByteArray allow;
    const Answer a = m_control ? answer(request, &contentType, &allow)
                               : refusal(503, QStringLiteral("the remote is not running"));
    QHttpServerResponder responder = HttpFront::makeResponder(request, socket);
    responder.writeStatusLine(Status(a.status));
    responder.writeHeader("Content-Type", contentType);
    responder.writeHeader("Content-Length", QByteArray::number(a.body.size()));
    responder.writeHeader("Content-Security-Policy", contentSecurityPolicy);
    // Tokens and lane states pass through here, so browsers are told to keep no copy.
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("X-Frame-Options", "DENY");
    if (!allow.isEmpty())
        responder.writeHeader("Allow", allow);
    // 429 comes only from pair(), so the time left on the lock is the wait to announce, rounded up
    // as it is there.
    if (a.status == 429)
        responder.writeHeader("Retry-After", QByteArray::number((m_pairing.lockedFor() + 999) / 1000));
    responder.writeBody(a.body);
}

void RemoteServer::takeWebSockets()
{
    // One signal can stand for several queued connections, so the queue is emptied.
    while (m_front && m_front->hasPendingWebSocketConnections()) {
        QWebSocket* socket = m_front->nextPendingWebSocketConnection().release();
        // The released socket now belongs to this object and not to the front, so it has to be
        // ended with deleteLater() when its connection is over.
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(quint64(largestBody));
        socket->setMaxAllowedIncomingMessageSize(quint64(largestBody));
        // Waiting sockets count towards the limit too, so connections without a token cannot pile
        // up beyond it: with 60 pages and 40 waiting, the next one is refused.
        if (socket->requestUrl().path() != QLatin1String("/ws") || !m_control ||
            m_pages.size() + m_waiting.size() >= largestPages) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
            socket->deleteLater();
            continue;
        }
        m_waiting.append(socket);
        // The first text message is the token; anything else closes the page.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& message) {
            // A paired page has nothing more to say over the socket; its later texts are ignored,
            // and its commands come by POST.
            if (m_pages.contains(socket))
                return;
            m_waiting.removeOne(socket);
            if (!m_pairing.isLive(message.trimmed().toLatin1())) {
                dropPage(socket);
                return;
            }
            m_pages.append(socket);
            socket->sendTextMessage(QString::fromUtf8(state(true)));
            emit changed();
        });
        // A token can only come as text, so a binary message drops a socket that is still waiting
        // and is ignored from a paired page.
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            if (!m_pages.contains(socket))
                dropPage(socket);
        });
        // Runs when the client or the network ends the connection. dropPage() and stop()
        // disconnect this handler first and do the same cleanup themselves.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            const bool wasPage = m_pages.removeOne(socket);
            m_waiting.removeOne(socket);
            socket->deleteLater();
            // pages() counts only paired sockets, so the loss of a waiting one is not announced.
            if (wasPage)
                emit changed();
        });
        // With the socket as context the timer dies with it, and a page that has paired meanwhile
        // is no longer in m_waiting and stays open.
        QTimer::singleShot(tokenWaitMilliseconds, socket, [this, socket] {
            if (m_waiting.contains(socket))
                dropPage(socket);
        });
    }
}

// Disconnects before it closes, so that the disconnected handler does not clean up a second time.
// The socket's own message handlers call this, which is why it is deleted later and not at once.
void RemoteServer::dropPage(QWebSocket* socket)
{
    m_waiting.removeOne(socket);
    const bool wasPage = m_pages.removeOne(socket);
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("pair with the code first"));
    socket->deleteLater();
    if (wasPage)
        emit changed();
}

} // namespace vornella::remote
