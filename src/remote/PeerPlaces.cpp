#include "PeerPlaces.h"

#include <QHostAddress>

namespace vornella::remote {

QByteArray peerKey(const QHostAddress& address)
{
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    if (ipv4)
        return QHostAddress(v4).toString().toLatin1();
    Q_IPV6ADDR v6 = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        v6[i] = 0;
    return QHostAddress(v6).toString().toLatin1() + "/64";
}

PeerPlaces::PeerPlaces() = default;

PeerPlaces::PeerPlaces(Limits limits) : m_limits(limits) {}

PeerPlaces::Decision PeerPlaces::admit(const QByteArray& peer) const
{
    const int mine = heldBy(peer);
    const bool paired = trusted(peer);
    if (mine >= m_limits.perPeer && !paired)
        return {};
    int untrusted = 0;
    for (const Holder& h : m_holders)
        if (!m_trusted.contains(h.peer))
            ++untrusted;
    const int all = m_limits.shared + m_limits.reserved;
    if (held() < all && (paired || untrusted < m_limits.shared))
        return {true, nullptr};
    // Full: the peer (not known to be paired) that holds the most gives up its oldest place.
    QByteArray most;
    int mostHeld = 0;
    for (auto it = m_perPeer.cbegin(); it != m_perPeer.cend(); ++it)
        if (!m_trusted.contains(it.key()) && it.value() > mostHeld) {
            most = it.key();
            mostHeld = it.value();
        }
    // A peer new to the places always gets one; one that holds some only from a peer with two more,
    // so that a crowd of addresses holding one or two each does not pass its places round.
    const bool fair = paired || (mine == 0 ? mostHeld > 0 : mostHeld > mine + 1);
    if (mostHeld == 0 || !fair)
        return {};
    for (const Holder& h : m_holders)
        if (h.peer == most)
            return {true, h.holder};
    return {};
}

void PeerPlaces::add(QObject* holder, const QByteArray& peer)
{
    m_holders.append({holder, peer});
    ++m_perPeer[peer];
}

bool PeerPlaces::remove(QObject* holder)
{
    for (qsizetype i = 0; i < m_holders.size(); ++i) {
        if (m_holders.at(i).holder != holder)
            continue;
        const QByteArray peer = m_holders.at(i).peer;
        m_holders.removeAt(i);
        if (--m_perPeer[peer] <= 0)
            m_perPeer.remove(peer);
        return true;
    }
    return false;
}

bool PeerPlaces::holds(QObject* holder) const
{
    for (const Holder& h : m_holders)
        if (h.holder == holder)
            return true;
    return false;
}

void PeerPlaces::clear()
{
    m_holders.clear();
    m_perPeer.clear();
    m_trusted.clear();
}

} // namespace vornella::remote
