/*
 * Pairs devices by trading a short code for a random token, and slows down guessing. pair() drops
 * old records, tests the locks, compares the code, then either counts a wrong guess or issues a
 * token and draws the next code. Locks are kept as end moments on m_clock, so each query works out
 * what is left and no timer has to end them. A new object holds no code, so nothing pairs until
 * restart() has run.
 */
#include "Pairing.h"

#include <algorithm>
#include <array>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace vornella::remote {

namespace {

qint64 steadyMilliseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0, so that a lock set at the first moment is still a lock.
    return started.elapsed() + 1;
}

} // namespace

// An empty std::function tests false, so a Pairing built without a clock falls back to
// steadyMilliseconds.
Pairing::Pairing(Clock clock) : m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

void Pairing::restart()
{
    clear();
    newCode();
}

void Pairing::clear()
{
    m_tokens.clear();
    m_code.clear();
    m_guesses.clear();
    m_recentWrong.clear();
    m_allLockedUntil = 0;
}

void Pairing::newCode()
{
    // The system generator: the code is what keeps the pool's network out.
    m_code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

qint64 Pairing::lockedFor(const QByteArray& from) const
{
    const qint64 t = now();
    // value() gives a default record for an unknown address, with lockedUntil 0, and adds nothing
    // to the hash.
    const qint64 until = std::max(m_allLockedUntil, m_guesses.value(from).lockedUntil);
    return std::max<qint64>(0, until - t);
}

QList<QByteArray> Pairing::lockedAddresses() const
{
    QList<QPair<qint64, QByteArray>> locked;
    const qint64 t = now();
    for (auto it = m_guesses.cbegin(); it != m_guesses.cend(); ++it)
        if (it->lockedUntil > t)
            locked.append({it->lockedUntil, it.key()});
    std::sort(locked.begin(), locked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<QByteArray> out;
    for (const auto& l : locked)
        out.append(l.second);
    return out;
}

qint64 Pairing::nextUnlock() const
{
    const qint64 t = now();
    qint64 next = 0;
    // Here next == 0 means no running lock has been found yet. With locks ending in 45 and 20
    // seconds the result is 20000.
    auto consider = [&](qint64 until) {
        if (until > t && (next == 0 || until - t < next))
            next = until - t;
    };
    consider(m_allLockedUntil);
    for (const Guesses& g : m_guesses)
        consider(g.lockedUntil);
    return next;
}

void Pairing::forgetOld()
{
    // An address is forgotten a minute after its last wrong code, once its lock is over, so that the
    // record stays small however many addresses guess.
    const qint64 t = now();
    for (auto it = m_guesses.begin(); it != m_guesses.end();) {
        if (it->lockedUntil <= t && t - it->last >= lockMilliseconds)
            it = m_guesses.erase(it);
        else
            ++it;
    }
    // The list is oldest first, so the first moment younger than a minute ends the search.
    while (!m_recentWrong.isEmpty() && t - m_recentWrong.first() >= lockMilliseconds)
        m_recentWrong.removeFirst();
}

Pairing::Result Pairing::pair(const QString& code, const QByteArray& from, QByteArray* token)
{
    // Old records go first, so wrong codes from over a minute ago do not count towards a new lock.
    // A try made while locked returns before any counting and so does not lengthen the lock.
    forgetOld();
    if (isLocked(from))
        return Result::Locked;
    // Every character is compared, so that the time taken tells nothing of how much was right.
    bool right = !m_code.isEmpty() && code.size() == m_code.size();
    unsigned difference = 0;
    // A wrong length, or no code after clear(), leaves right false and skips the loop, which keeps
    // m_code.at(i) in range.
    for (qsizetype i = 0; right && i < code.size(); ++i)
        difference |= unsigned(code.at(i).unicode() ^ m_code.at(i).unicode());
    right = right && difference == 0;
    const qint64 t = now();
    if (!right) {
        Guesses& g = m_guesses[from];
        g.last = t;
        // The fifth wrong code sets the lock but still returns WrongCode; Locked is returned from
        // the next try on.
        if (++g.wrong >= wrongCodesBeforeLock) {
            g.lockedUntil = t + lockMilliseconds;
            g.wrong = 0;
        }
        m_recentWrong.append(t);
        if (m_recentWrong.size() >= wrongCodesFromAllBeforeLock) {
            m_allLockedUntil = t + lockMilliseconds;
            m_recentWrong.clear();
        }
        return Result::WrongCode;
    }
    m_guesses.remove(from);
    std::array<quint32, 4> words{};
    // Four 32-bit words make 16 bytes, thus 32 hex characters, the length isLive() expects.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray fresh =
        QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words))).toHex();
    m_tokens.insert(fresh);
    if (token)
        *token = fresh;
    newCode();
    return Result::Paired;
}

bool Pairing::isLive(const QByteArray& token) const
{
    return token.size() == 32 && m_tokens.contains(token);
}

} // namespace vornella::remote
