/*
 * Runs one pairing-protected web server over a lane screen's control. HTTP requests come from
 * HttpFront through request() to answer(), which serves the built-in page, pairs a device or,
 * given a live token, reports the state or hands a decoded command to apply(). WebSockets take a
 * longer path: upgrade() admits them, take() passes the connection to a QWebSocketServer that
 * never listens itself, takeWebSockets() collects the result, and admitPage() waits for the token
 * as the first message. Every counted second then goes out through broadcast(). m_control is set
 * exactly while the remote runs, so handlers test it before touching the lanes, and stop() clears
 * it first.
 */
#include "RemoteServer.h"

#include "core/DeckOptions.h"
#include "core/SysSettings.h"
#include "deck/DeckCues.h"
#include "DeckFeed.h"
#include "RemoteCommand.h"
#include "run/LaneRunEngine.h"

#include <QFile>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

namespace vornella::remote {

namespace {

// The page's script and style come from the program itself; nothing else runs or loads.
constexpr char contentSecurityPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// One built-in page: the exact request path, the resource it is read from, and the content type it
// is sent with.
struct Resource
{
    const char* path;
    const char* file;
    const char* type;
};

// The order matters: answer() keeps the contents in an array of its own with the same indexes, so
// an entry added here needs its read added there.
constexpr Resource resources[] = {
    {"/", ":/remote/remote.html", "text/html; charset=utf-8"},
    {"/remote.js", ":/remote/remote.js", "text/javascript; charset=utf-8"},
    {"/remote.css", ":/remote/remote.css", "text/css; charset=utf-8"},
};

// The WebSocket close code that asks a page to come back later (the places are taken).
constexpr int tryAgainLater = 1013;

// The built-in files, read once from the program's resources.
QByteArray builtIn(const char* file)
{
    // A resource that cannot be opened gives an empty array, not an error.
    QFile f(QString::fromLatin1(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Built with the document classes so that quotes or control characters in the reason are escaped.
QByteArray errorBody(const QString& why)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), why}}).toJson(QJsonDocument::Compact);
}

RemoteServer::Answer refusal(int status, const QString& why)
{
    return {status, errorBody(why)};
}

// For refusals given to the front directly, which do not pass through request() and so must name
// their content type themselves. Retry-After, in seconds, is sent only when given.
HttpFront::Answer frontRefusal(int status, const QString& why, QByteArray retryAfter = {})
{
    HttpFront::Answer a{status, "application/json", {}, errorBody(why)};
    if (!retryAfter.isEmpty())
        a.headers.append({"Retry-After", retryAfter});
    return a;
}

// A prefix test, so "application/json; charset=utf-8" passes too. It also keeps out plain HTML
// forms, which cannot send this type.
bool isJson(const HttpRequest& request)
{
    return request.header("content-type").trimmed().toLower().startsWith("application/json");
}

// A particular bound address is shown as it is. The wildcard addresses cannot be opened from a
// phone, so the first IPv4 address of an interface that is up, running and not loopback stands for
// them.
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

// "host" and "port" of a Host header or an Origin's authority; the port -1 when none is given.
struct Authority
{
    QByteArray host;
    int port = -1;
    // Stays false on each early return below, so a half-parsed authority is refused by whoever
    // tests it.
    bool valid = false;
};

Authority authorityOf(const QByteArray& text)
{
    Authority a;
    QByteArray rest;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return a;
        a.host = text.mid(1, close - 1);
        rest = text.mid(close + 1);
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "::1" gives an
        // empty host and the port text ":1", which is no number.
        const qsizetype colon = text.indexOf(':');
        a.host = colon < 0 ? text : text.left(colon);
        rest = colon < 0 ? QByteArray() : text.mid(colon);
    }
    // Whatever follows the host must be a colon and a number from 0 to 65535. "host:" with nothing
    // after the colon and "[::1]x" are both invalid.
    if (!rest.isEmpty()) {
        bool ok = false;
        a.port = rest.startsWith(':') ? rest.mid(1).toInt(&ok) : -1;
        if (!ok || a.port < 0 || a.port > 65535)
            return a;
    }
    a.host = a.host.toLower();
    a.valid = !a.host.isEmpty();
    return a;
}

} // namespace

RemoteServer::RemoteServer(QObject* parent) : QObject(parent)
{
    // Fires once per lock that ends; lockChanged() starts it again when another lock is still to
    // run out.
    m_unlock.setSingleShot(true);
    connect(&m_unlock, &QTimer::timeout, this, &RemoteServer::lockChanged);
}

RemoteServer::~RemoteServer()
{
    stop();
}

QString RemoteServer::url() const
{
    const QString host =
        m_address.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_address + QLatin1Char(']') : m_address;
    return QStringLiteral("http://%1:%2/").arg(host).arg(m_port);
}

bool RemoteServer::start(run::LaneControl& control, quint16 port, const QHostAddress& address)
{
    // A running remote is ended first, even when the new start then fails: its pages are closed
    // and its tokens are gone.
    stop();
    m_error.clear();
    HttpFront::Limits limits;
    limits.requestWindowMs = m_limits.requestWindowMs;
    limits.places = m_limits.connections;
    limits.request.largestBody = largestBody;
    // The front stays local until it listens, so a failed start leaves m_front and m_control null
    // and isRunning() false. Its handlers capture this, which is why stop() closes the front
    // before letting go of it.
    auto front = std::make_unique<HttpFront>(
        limits, [this](const HttpRequest& r, const QHostAddress& peer) { return request(r, peer); },
        [this](const HttpRequest& r, const QHostAddress& peer) { return upgrade(r, peer); },
        [this](QTcpSocket* socket) { take(socket); });
    if (!front->listen(address, port)) {
        const QString where = port == 0 ? QStringLiteral("a free port") : QStringLiteral("port %1").arg(port);
        if (front->serverError() == QAbstractSocket::AddressInUseError)
            m_error = QStringLiteral("THE REMOTE DID NOT START: %1 IS IN USE").arg(where.toUpper());
        else if (front->serverError() == QAbstractSocket::SocketAccessError)
            m_error = QStringLiteral("THE REMOTE DID NOT START: %1 IS REFUSED TO THIS PROGRAM")
                          .arg(where.toUpper());
        else
            m_error = QStringLiteral("THE REMOTE DID NOT START ON %1: %2")
                          .arg(where.toUpper(), front->errorString());
        return false;
    }
    front->setCommonHeaders({{"Content-Security-Policy", contentSecurityPolicy},
                             {"Cache-Control", "no-store"},
                             {"X-Content-Type-Options", "nosniff"},
                             {"Referrer-Policy", "no-referrer"},
                             {"X-Frame-Options", "DENY"}});
    m_front = std::move(front);
    // This server opens no port: it only performs the handshake on connections that take() hands
    // to it.
    m_webSockets =
        std::make_unique<QWebSocketServer>(QStringLiteral("VORNELLA"), QWebSocketServer::NonSecureMode);
    m_webSockets->setHandshakeTimeout(m_limits.requestWindowMs);
    connect(m_webSockets.get(), &QWebSocketServer::newConnection, this, &RemoteServer::takeWebSockets);
    m_waitingPlaces = PeerPlaces(m_limits.waitingSockets);
    // Read back from the front, since port 0 asks the system to choose one. fromOwnPage() compares
    // Host and Origin with this real number.
    m_port = m_front->port();
    m_address = shownAddress(address);
    // The addresses a Host header may name. The list is taken as current for five seconds; after
    // that isMachineHost() may read it again when it meets an address it does not know.
    m_machineAddresses = QNetworkInterface::allAddresses();
    m_machineAddresses.append(address);
    m_addressesFresh = QDeadlineTimer(5000);
    // From here the remote counts as running, and the control reports counted seconds and its own
    // closing to it.
    m_control = &control;
    control.setListener(this);
    // The amber time is read from the options once per start, so a changed value takes effect with
    // the next one.
    m_deckCues = std::make_unique<deck::DeckCues>(
        control.engine(), core::DeckOptions::load(control.engine().settings().main_dir).amberSeconds);
    m_pairing.restart();
    emit changed();
    return true;
}

// Does nothing when the remote is not running, so start(), the destructor and controlClosing() can
// all call it, and changed() is emitted only for a remote that really stopped.
void RemoteServer::stop()
{
    if (!m_control)
        return;
    // Another listener may have taken this one's place, or controlClosing() may have removed it
    // already; only its own registration is taken back.
    if (m_control->listener() == this)
        m_control->setListener(nullptr);
    // Cleared before anything is closed, so that a handler reached during the closing finds the
    // remote stopped.
    m_control = nullptr;
    m_deckCues.reset();
    m_pairing.clear();
    m_unlock.stop();
    // Collected into a list of its own, so the members can be emptied before the first socket is
    // closed.
    QList<QWebSocket*> sockets = m_pages + m_decks;
    for (const auto& [socket, w] : m_waiting)
        sockets.append(socket);
    m_pages.clear();
    m_decks.clear();
    m_waiting.clear();
    // Handshakes still with the WebSocket server go with it.
    for (const auto& [socket, w] : m_handshakes) {
        // Disconnected first: abort() can emit disconnected at once, and the handler from take()
        // would erase from the map this loop is walking.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_handshakes.clear();
    m_waitingPlaces.clear();
    for (QWebSocket* s : sockets) {
        // Without this the disconnected handler would run forget() and emit changed() for each
        // page; one changed() at the end covers them all.
        s->disconnect(this);
        s->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("the remote stopped"));
        s->deleteLater();
    }
    // Closes the listening port now and every HTTP connection with it; the front itself goes from
    // the event loop, never from inside one of its own handlers.
    if (m_front) {
        m_front->close();
        m_front.release()->deleteLater();
    }
    if (m_webSockets) {
        // No newConnection may reach takeWebSockets() between now and the deletion in the event
        // loop.
        m_webSockets->disconnect(this);
        m_webSockets.release()->deleteLater();
    }
    m_port = 0;
    emit changed();
}

QString RemoteServer::lockText() const
{
    if (m_pairing.lockedForAll())
        return QStringLiteral("PAIRING LOCKED FOR EVERY ADDRESS: %1 WRONG CODES IN A MINUTE")
            .arg(Pairing::wrongCodesFromAllBeforeLock);
    const QList<QByteArray> locked = m_pairing.lockedAddresses();
    if (locked.isEmpty())
        return {};
    const QString who = QString::fromLatin1(locked.first());
    if (locked.size() == 1)
        return QStringLiteral("PAIRING LOCKED FOR %1: %2 WRONG CODES")
            .arg(who)
            .arg(Pairing::wrongCodesBeforeLock);
    return QStringLiteral("PAIRING LOCKED FOR %1 AND %2 MORE: %3 WRONG CODES EACH")
        .arg(who)
        .arg(locked.size() - 1)
        .arg(Pairing::wrongCodesBeforeLock);
}

void RemoteServer::lockChanged()
{
    m_unlock.stop();
    // Waits for the lock that ends first, in milliseconds, with 50 more so that it has run out
    // when the timer fires. That call comes back here for the next lock; with none left the timer
    // stays stopped and changed() lets the screen clear its text.
    if (const qint64 next = m_pairing.nextUnlock(); next > 0)
        m_unlock.start(int(next) + 50);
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
    // stop() still asks the control for its listener, so the control must call this while it is
    // alive.
    stop();
}

namespace {

// JSON written straight out: the state goes to every page every second, and the document classes
// cost several times as much for the same text.
void appendText(QByteArray& out, const QString& text)
{
    // Escapes just what JSON demands: the quote, the backslash and the characters below 0x20.
    // Everything else, accents included, goes out as UTF-8.
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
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

// Writes its own leading comma, so it cannot come first in an object. The name is not escaped and
// must be a plain literal.
void appendField(QByteArray& out, const char* name, const QString& text)
{
    out += ",\"";
    out += name;
    out += "\":";
    appendText(out, text);
}

// Writes the entries and the chosen index as two fields, such as ,"sets":["A","B"],"setindex":1.
// Like appendField() it begins with a comma and takes its names unescaped.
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

// Puts the JSON together by hand, lane by lane; empty when the remote is not running. The reserved
// sizes only save reallocations, and the text may grow past them.
QByteArray RemoteServer::state(bool withLists) const
{
    if (!m_control)
        return {};
    const run::LaneRunEngine& engine = m_control->engine();
    const run::LaneState& st = engine.lane_state;
    QByteArray out;
    out.reserve(withLists ? 4096 : 1536);
    out += "{\"screen\":";
    appendText(out, m_control->screenCaption());
    appendField(out, "startall", engine.startAllCaption());
    out += ",\"lanes\":[";
    // Lanes count from 1, and the engine's arrays are indexed by the lane number itself.
    for (int n = 1; n <= m_control->shownLanes(); ++n) {
        const bool loaded = m_control->laneLoaded(n);
        // A lane with nothing loaded sends empty texts, and 0 for the interval, whatever the
        // engine's arrays still hold. Its status and hold go out unchanged.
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

// Checks run from the general to the particular: remote running, lane shown, lane loaded, then the
// action against the lane's present status. Each refusal returns before the control is touched.
// 400 means the request can't be right, 409 that it doesn't fit the present state.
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
    // Must come before the lane number is used as an index below.
    if (!allLanes && (n < 1 || n > control.shownLanes()))
        return refusal(400, QStringLiteral("lane %1 is not shown").arg(n));
    if (!allLanes && !fromList && !control.laneLoaded(n))
        return refusal(409, QStringLiteral("lane %1 has nothing loaded").arg(n));
    // For START ALL and STOP ALL the lane number means nothing and is not used as an index. STOP
    // only fills the variable; those two actions go by the caption instead.
    const run::LaneStatus status = allLanes ? run::LaneStatus::STOP : st.LN_STATUS[n];
    const QString now = allLanes ? control.engine().startAllCaption() : run::statusText(status);
    // Names the action, the lane and what the screen shows now, so the phone can say why nothing
    // happened.
    const auto refused = [&] {
        return refusal(
            409, QStringLiteral("%1 does not apply to %2 (%3)")
                     .arg(RemoteCommand::actionName(command.action),
                          allLanes ? QStringLiteral("the lanes") : QStringLiteral("lane %1").arg(n), now));
    };
    switch (command.action) {
    case Action::Run:
        // Run, Stop and Release all press the same lane button, whose effect depends on the
        // status. Without these tests a late tap would do something else: a Run sent from a page
        // that still shows the lane stopped would press the button of a running lane.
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
    case Action::Hold:
        // Sets the wanted state instead of toggling it, so a command sent twice ends the same.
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
        // The page chose from a list it received earlier. When it sends the entry's text as well,
        // the text must still stand at that index, or a list changed meanwhile would yield a
        // different set. A null text skips that comparison.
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
        // One button serves both actions and its caption tells which one a press performs, so the
        // press is made only while the caption matches the command.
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
    // The sender gets the set and interval lists too, which the broadcast just made leaves out.
    return {200, state(true)};
}

// The text is built once for all pages and once for all deck displays, and not at all for a kind
// with none open.
void RemoteServer::broadcast()
{
    if (!m_control)
        return;
    if (!m_pages.isEmpty()) {
        const QString text = QString::fromUtf8(state());
        for (QWebSocket* page : std::as_const(m_pages))
            page->sendTextMessage(text);
    }
    if (!m_decks.isEmpty()) {
        const QString text = QString::fromUtf8(deckState());
        for (QWebSocket* deck : std::as_const(m_decks))
            deck->sendTextMessage(text);
    }
}

// Needs m_control and m_deckCues, which are there only while the remote runs; both callers test
// m_control first.
QByteArray RemoteServer::deckState() const
{
    return DeckFeed::write(*m_deckCues, m_control->screenCaption(), m_control->engine().countedSeconds());
}

bool RemoteServer::authorised(const HttpRequest& request) const
{
    const QByteArray value = request.header("authorization");
    // The prefix is matched exactly, capital B and single space included; its seven characters are
    // cut off and the rest must be a live token.
    if (!value.startsWith("Bearer "))
        return false;
    return m_pairing.isLive(value.mid(7).trimmed());
}

// Expects the host in lower case and without brackets or port, as authorityOf() leaves it.
bool RemoteServer::isMachineHost(const QByteArray& host)
{
    // The machine's own names lead nowhere else either (no page of another site can be given them).
    const QByteArray name = QHostInfo::localHostName().toLower().toLatin1();
    if (host == "localhost" || (!name.isEmpty() && (host == name || host == name + ".local")))
        return true;
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(host)))
        return false;
    if (address.isLoopback())
        return true;
    const auto known = [&] {
        for (const QHostAddress& mine : std::as_const(m_machineAddresses))
            if (mine.isEqual(address, QHostAddress::TolerantConversion))
                return true;
        return false;
    };
    if (known())
        return true;
    // The machine may have been given a new address since the remote started.
    if (m_addressesFresh.hasExpired()) {
        m_machineAddresses = QNetworkInterface::allAddresses();
        m_addressesFresh = QDeadlineTimer(5000);
        return known();
    }
    return false;
}

bool RemoteServer::fromOwnPage(const HttpRequest& request, bool checkOrigin)
{
    // Host: the name a browser was given. A page of another site that got its name to lead here
    // (DNS rebinding) still says its own name.
    const QByteArray hostHeader = request.header("host");
    const Authority host = authorityOf(hostHeader);
    if (!host.valid || (host.port >= 0 && host.port != m_port) || !isMachineHost(host.host))
        return false;
    // A request without an Origin passes on its Host alone, as clients other than browsers send
    // none.
    if (!checkOrigin || !request.hasHeader("origin"))
        return true;
    // Origin: the page that sends the request, which must be the remote's own.
    const QByteArray origin = request.header("origin").toLower();
    if (!origin.startsWith("http://"))
        return false;
    const Authority from = authorityOf(origin.mid(7));
    const int port = from.port < 0 ? 80 : from.port;
    // The two hosts must be the same text, not merely two names of this machine: a page opened as
    // localhost cannot send to 192.168.1.20.
    return from.valid && from.host == host.host && port == m_port;
}

HttpFront::Answer RemoteServer::request(const HttpRequest& request, const QHostAddress& peer)
{
    HttpFront::Answer out;
    if (!m_control)
        return frontRefusal(503, QStringLiteral("the remote is not running"));
    // answer() sets the content type only for a built-in page; for anything else the one a new
    // HttpFront::Answer holds stays.
    const Answer a = answer(request, peerKey(peer), &out.contentType, &out.headers);
    out.status = a.status;
    out.body = a.body;
    return out;
}

// Exchanges the code on the screen for a token. A locked address is turned away before its body is
// read, so even the right code gets 429 until the lock ends.
RemoteServer::Answer RemoteServer::pair(const HttpRequest& request, const QByteArray& peer,
                                        QList<QPair<QByteArray, QByteArray>>* headers)
{
    const auto locked = [&] {
        // Milliseconds rounded up to whole seconds, so that nobody is told to return too early: 1
        // ms gives 1 s and 59,001 ms gives 60 s.
        const qint64 seconds = (m_pairing.lockedFor(peer) + 999) / 1000;
        headers->append(QPair<QByteArray, QByteArray>("Retry-After", QByteArray::number(seconds)));
        return refusal(
            429, m_pairing.lockedForAll()
                     ? QStringLiteral("pairing is locked for %1 s after too many wrong codes").arg(seconds)
                     : QStringLiteral("pairing is locked for %1 s after five wrong codes from this address")
                           .arg(seconds));
    };
    if (m_pairing.isLocked(peer))
        return locked();
    const std::optional<QString> code = isJson(request) ? decodePairingCode(request.body) : std::nullopt;
    if (!code)
        return refusal(400, QStringLiteral("send {\"code\":\"123456\"} as application/json"));
    QByteArray token;
    const Pairing::Result result = m_pairing.pair(*code, peer, &token);
    if (result == Pairing::Result::Locked)
        return locked();
    if (result == Pairing::Result::WrongCode) {
        // This wrong code may be the one that brought the lock. It is still answered 401, the next
        // try gets 429, and the screen is told now and again when the lock ends.
        if (m_pairing.isLocked(peer))
            lockChanged();
        return refusal(401, QStringLiteral("wrong code"));
    }
    trustPeer(peer);
    emit changed();
    return {200, QJsonDocument(QJsonObject{{QStringLiteral("token"), QString::fromLatin1(token)}})
                     .toJson(QJsonDocument::Compact)};
}

// The order is the access rule: first Host and Origin, then the built-in pages, which need no
// token, then the route and its method, then pairing, and only after a live token the state and
// commands.
RemoteServer::Answer RemoteServer::answer(const HttpRequest& request, const QByteArray& peer,
                                          QByteArray* contentType,
                                          QList<QPair<QByteArray, QByteArray>>* headers)
{
    const QByteArray method = request.method;
    // The Origin is required to match for POST, which can change something; a GET is judged by its
    // Host.
    if (!fromOwnPage(request, method == "POST"))
        return refusal(403, QStringLiteral("only the remote's own page may ask this"));
    const QByteArray path = request.path();
    // A path is one of the few below, exactly: no file is ever looked up by it.
    if (path.contains("..") || path.toLower().contains("%2e"))
        return refusal(404, QStringLiteral("no such page"));
    for (const Resource& r : resources) {
        if (path != r.path)
            continue;
        if (method != "GET") {
            headers->append(QPair<QByteArray, QByteArray>("Allow", "GET"));
            return refusal(405, QStringLiteral("only GET"));
        }
        // Read at the first request for a page and kept for the life of the program.
        static const QByteArray page[] = {builtIn(resources[0].file), builtIn(resources[1].file),
                                          builtIn(resources[2].file)};
        *contentType = r.type;
        // r must be a reference into resources: its distance from the start is the index of its
        // content.
        return {200, page[&r - resources]};
    }
    struct Route
    {
        const char* path;
        const char* method;
    };
    // The code below tells routes apart by their position here, so a new one belongs at the end.
    static constexpr Route routes[] = {{"/api/pair", "POST"},
                                       {"/api/state", "GET"},
                                       {"/api/command", "POST"},
                                       {"/ws", "GET"},
                                       {"/ws/deck", "GET"}};
    const Route* route = nullptr;
    for (const Route& r : routes)
        if (path == r.path)
            route = &r;
    if (!route)
        return refusal(404, QStringLiteral("no such page"));
    if (method != route->method) {
        headers->append(QPair<QByteArray, QByteArray>("Allow", route->method));
        return refusal(405, QStringLiteral("only %1").arg(QLatin1String(route->method)));
    }
    // Before the token check, since a device that is pairing has no token yet.
    if (route == &routes[0])
        return pair(request, peer, headers);
    if (!authorised(request))
        return refusal(401, QStringLiteral("pair with the code first"));
    trustPeer(peer);
    if (route == &routes[1])
        return {200, state(true)};
    // Real WebSocket handshakes go to upgrade(); what arrives here is an ordinary GET for the same
    // path.
    if (route == &routes[3] || route == &routes[4])
        return refusal(400, QStringLiteral("%1 is a WebSocket").arg(QLatin1String(route->path)));
    QString why;
    // why stays empty when the content type was wrong, as the decoder never ran; the refusal then
    // names the type to use.
    const std::optional<RemoteCommand> command =
        isJson(request) ? RemoteCommand::decode(request.body, m_control->shownLanes(), &why) : std::nullopt;
    if (!command)
        return refusal(400, why.isEmpty() ? QStringLiteral("send the command as application/json") : why);
    return apply(*command);
}

// Returns a refusal, or nothing to let the handshake go on. No token is asked for here because a
// browser's WebSocket cannot carry an Authorization header; it must come as the first message.
std::optional<HttpFront::Answer> RemoteServer::upgrade(const HttpRequest& request, const QHostAddress& peer)
{
    if (!m_control)
        return frontRefusal(503, QStringLiteral("the remote is not running"));
    const QByteArray path = request.path();
    if (path != "/ws" && path != "/ws/deck")
        return frontRefusal(404, QStringLiteral("no such page"));
    if (request.method != "GET")
        return frontRefusal(405, QStringLiteral("only GET"));
    // A WebSocket is exempt from the browser's own checks: any page may open one.
    if (!fromOwnPage(request, true))
        return frontRefusal(403, QStringLiteral("only the remote's own page may ask this"));
    // Sockets still waiting for a token are not counted, so several can pass here for one last
    // place; admitPage() checks again.
    if (m_pages.size() + m_decks.size() >= largestPages)
        return frontRefusal(503, QStringLiteral("%1 pages are open").arg(largestPages), "5");
    const QByteArray key = peerKey(peer);
    const PeerPlaces::Decision place = m_waitingPlaces.admit(key);
    if (!place.admitted)
        return frontRefusal(503, QStringLiteral("too many pages are waiting to show their token"), "1");
    // To make room, the place list may name an older socket to give up. It holds both kinds,
    // WebSockets waiting for a token and connections still in their handshake, and the cast tells
    // them apart. Aborting a handshake frees its place through the handler set in take().
    if (auto* evicted = qobject_cast<QWebSocket*>(place.evict))
        dropSocket(evicted, tryAgainLater, QStringLiteral("too many pages are waiting to show their token"));
    else if (auto* handshake = qobject_cast<QTcpSocket*>(place.evict))
        handshake->abort();
    // Carries the peer and the wanted feed over to take(), so the front must hand over this
    // connection before it asks about another.
    m_admitting = {key, path == "/ws/deck"};
    return std::nullopt;
}

void RemoteServer::take(QTcpSocket* socket)
{
    socket->setParent(this);
    m_waitingPlaces.add(socket, m_admitting.peer);
    m_handshakes[socket] = m_admitting;
    // A handshake that the WebSocket server refuses, or that never ends, gives its place back.
    const auto release = [this, socket] {
        // Both signals can come for one socket; only the first finds the entry, so the place is
        // given back once. After takeWebSockets() has moved the place on, neither does.
        if (m_handshakes.erase(socket) > 0)
            m_waitingPlaces.remove(socket);
    };
    connect(socket, &QTcpSocket::disconnected, this, release);
    connect(socket, &QObject::destroyed, this, release);
    // Last, because the handshake may be handled within this call and needs the records above.
    m_webSockets->handleConnection(socket);
}

void RemoteServer::takeWebSockets()
{
    while (m_webSockets && m_webSockets->hasPendingConnections()) {
        QWebSocket* socket = m_webSockets->nextPendingConnection();
        socket->setParent(this);
        // Set before any message is read, so a socket without a token cannot make the program hold
        // a long one.
        socket->setMaxAllowedIncomingFrameSize(quint64(largestBody));
        socket->setMaxAllowedIncomingMessageSize(quint64(largestBody));
        // The connection it was made from: its place passes to the WebSocket.
        std::optional<Waiting> waiting;
        // A QWebSocket does not reveal the connection it was made from. Peer address and port
        // together identify it, as two open connections to the same port cannot share both.
        for (auto it = m_handshakes.begin(); it != m_handshakes.end(); ++it) {
            if (it->first->peerPort() == socket->peerPort() &&
                it->first->peerAddress() == socket->peerAddress()) {
                waiting = it->second;
                m_waitingPlaces.remove(it->first);
                it->first->disconnect(this);
                m_handshakes.erase(it);
                break;
            }
        }
        // Without a record there is no known peer and no place to pass on, so the socket is
        // closed.
        if (!waiting || !m_control) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
            socket->deleteLater();
            continue;
        }
        m_waitingPlaces.add(socket, waiting->peer);
        m_waiting[socket] = *waiting;
        // The first text message is the token; anything else closes the page.
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& message) { admitPage(socket, message); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            if (m_waiting.count(socket) > 0)
                refuseUnpaired(socket);
        });
        // Runs when the other side goes or the connection breaks; dropSocket() and stop()
        // disconnect it first and clean up themselves. A socket that never paired leaves without
        // changed().
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            const bool wasPage = forget(socket);
            socket->deleteLater();
            if (wasPage)
                emit changed();
        });
        // The socket is the timer's context, so the call dies with it. Once a token has been
        // accepted the socket is no longer waiting and nothing happens.
        QTimer::singleShot(m_limits.tokenWaitMs, socket, [this, socket] {
            if (m_waiting.count(socket) > 0)
                refuseUnpaired(socket);
        });
    }
}

void RemoteServer::admitPage(QWebSocket* socket, const QString& message)
{
    const auto it = m_waiting.find(socket);
    if (it == m_waiting.end())
        return; // a paired page says nothing more that counts
    // Copied, because erasing the entry would leave a reference dangling, and the peer and feed
    // are needed below.
    const Waiting waiting = it->second;
    m_waiting.erase(it);
    m_waitingPlaces.remove(socket);
    if (!m_control || !m_pairing.isLive(message.trimmed().toLatin1())) {
        refuseUnpaired(socket);
        return;
    }
    // Checked again, as others may have been admitted while this one waited. The token was live,
    // so the page is asked to come back later instead of being told to pair.
    if (m_pages.size() + m_decks.size() >= largestPages) {
        dropSocket(socket, tryAgainLater, QStringLiteral("%1 pages are open").arg(largestPages));
        return;
    }
    trustPeer(waiting.peer);
    // The first message is a complete picture, with the lists for a page, so nobody waits for the
    // next counted second.
    if (waiting.deck) {
        m_decks.append(socket);
        socket->sendTextMessage(QString::fromUtf8(deckState()));
    } else {
        m_pages.append(socket);
        socket->sendTextMessage(QString::fromUtf8(state(true)));
    }
    emit changed();
}

bool RemoteServer::forget(QWebSocket* socket)
{
    m_waiting.erase(socket);
    m_waitingPlaces.remove(socket);
    // admitPage() puts a socket into one of the two lists only, so the second need not be searched
    // once the first had it.
    return m_pages.removeOne(socket) || m_decks.removeOne(socket);
}

// The records go first and the signals are cut before close(), so the disconnected handler cannot
// repeat the cleanup. Deletion waits for the event loop because this can run inside one of the
// socket's own signals.
void RemoteServer::dropSocket(QWebSocket* socket, int closeCode, const QString& why)
{
    const bool wasPage = forget(socket);
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCode(closeCode), why);
    socket->deleteLater();
    if (wasPage)
        emit changed();
}

void RemoteServer::refuseUnpaired(QWebSocket* socket)
{
    dropSocket(socket, QWebSocketProtocol::CloseCodePolicyViolated,
               QStringLiteral("pair with the code first"));
}

// Called after each proof of a token: a successful pairing, an authorised request or an admitted
// page. HTTP connections and waiting WebSockets have separate places, so both are told. It needs
// m_front, so the remote must be running.
void RemoteServer::trustPeer(const QByteArray& peer)
{
    // A paired device: its address may use the places kept for paired devices.
    m_front->trust(peer);
    m_waitingPlaces.trust(peer);
}

} // namespace vornella::remote
