/*
 * Exchanges a short code for a long random token and later recognises that token. restart() must
 * run before pair() can succeed, since until then the code is empty. The wrong-code count and the
 * lock are shared by all callers, as pair() is not told who is asking.
 */
#include "Pairing.h"

#include <array>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace vornella::remote {

namespace {

qint64 steadyMilliseconds()
{
    // Started once, on the first call; the lock uses only differences, so the starting point does
    // not matter.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

Pairing::Pairing(Clock clock) : m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

void Pairing::restart()
{
    m_tokens.clear();
    m_wrong = 0;
    m_lockSet = false;
    newCode();
}

void Pairing::clear()
{
    m_tokens.clear();
    m_code.clear();
    m_wrong = 0;
    m_lockSet = false;
}

void Pairing::newCode()
{
    // The system generator: the code is what keeps the pool's network out.
    m_code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

qint64 Pairing::lockedFor() const
{
    if (!m_lockSet)
        return 0;
    return std::max<qint64>(0, m_lockedUntil - m_clock());
}

Pairing::Result Pairing::pair(const QString& code, QByteArray* token)
{
    // The count is cleared with the expired lock; left at 5, it would make the next wrong code
    // lock pairing again at once.
    if (m_lockSet && lockedFor() == 0) {
        m_lockSet = false;
        m_wrong = 0;
    }
    if (m_lockSet)
        return Result::Locked;
    // Every character is compared, so that the time taken tells nothing of how much was right.
    bool right = !m_code.isEmpty() && code.size() == m_code.size();
    unsigned difference = 0;
    for (qsizetype i = 0; right && i < code.size(); ++i)
        difference |= unsigned(code.at(i).unicode() ^ m_code.at(i).unicode());
    right = right && difference == 0;
    if (!right) {
        // The fifth wrong code still gets WrongCode; Locked is answered from the next call. A lock
        // set at 10,000 ends at 70,000.
        if (++m_wrong >= wrongCodesBeforeLock) {
            m_lockSet = true;
            m_lockedUntil = m_clock() + lockMilliseconds;
        }
        return Result::WrongCode;
    }
    m_wrong = 0;
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    // Four 32-bit words are 16 bytes, or 32 hexadecimal characters, the length isLive() requires.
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
