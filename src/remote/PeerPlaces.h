#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

class QHostAddress;
class QObject;

namespace vornella::remote {

// The address a peer is counted by: an IPv4 address as it is ("192.168.1.23"), an IPv6 address by
// its /64 network ("2001:db8:1:2::/64"), since one device on a network of its own may take any
// address of it.
QByteArray peerKey(const QHostAddress& address);

// Who holds the remote's places of one kind (the connections, or the WebSockets that have not shown
// a token yet), so that no one on the pool's network can take them all. A peer address holds at most
// perPeer of them; peers not known to be paired share `shared` places; `reserved` more are kept for
// the peers that have shown a live token, so that a paired device always gets in (and such a peer is
// held to no cap of its own: a coach's tablet may open several pages at once). When the places
// are taken, a newcomer is given the place of the oldest holder of the peer that holds the most,
// when the newcomer's peer holds none yet or two fewer than that peer (a paired one's always).
class PeerPlaces
{
public:
    struct Limits
    {
        int perPeer = 16;
        int shared = 128;
        int reserved = 32;
    };

    PeerPlaces();
    explicit PeerPlaces(Limits limits);

    struct Decision
    {
        bool admitted = false;
        // A holder to close first to make the place (nullptr: a place is free).
        QObject* evict = nullptr;
    };
    // Whether a newcomer from peer gets a place.
    Decision admit(const QByteArray& peer) const;
    void add(QObject* holder, const QByteArray& peer);
    // False when the holder held no place.
    bool remove(QObject* holder);
    bool holds(QObject* holder) const;

    // The peer has shown a live token: it may use the reserved places from now on.
    void trust(const QByteArray& peer) { m_trusted.insert(peer); }
    bool trusted(const QByteArray& peer) const { return m_trusted.contains(peer); }

    int held() const { return int(m_holders.size()); }
    int heldBy(const QByteArray& peer) const { return m_perPeer.value(peer); }
    const Limits& limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // Every place free and no peer trusted.
    void clear();

private:
    struct Holder
    {
        QObject* holder;
        QByteArray peer;
    };

    Limits m_limits;
    QList<Holder> m_holders; // oldest first
    QHash<QByteArray, int> m_perPeer;
    QSet<QByteArray> m_trusted;
};

} // namespace vornella::remote
