#pragma once

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace vornella::remote {

// Who may use the remote. A 6-digit code, drawn anew each time the remote starts, pairs one device:
// a right code is spent (a new one is drawn for the next device) and the device is given a random
// 128-bit token that it sends with every request. Wrong codes are counted by the peer address that
// sends them: five in a row from one address lock that address out of pairing for a minute (the
// right code from it is refused too) and leave every other address free. As a backstop against
// guessing from many addresses, thirty wrong codes within a minute from all of them together lock
// pairing for every address for a minute. The tokens die with clear().
class Pairing
{
public:
    static constexpr int wrongCodesBeforeLock = 5;
    static constexpr int wrongCodesFromAllBeforeLock = 30;
    static constexpr qint64 lockMilliseconds = 60'000;

    enum class Result
    {
        Paired,
        WrongCode,
        Locked,
    };

    // Milliseconds of a monotonic clock; by default the machine's.
    using Clock = std::function<qint64()>;
    explicit Pairing(Clock clock = {});

    // A new code, no token alive, no lock.
    void restart();
    // Every token dies and no code pairs until restart().
    void clear();

    QString code() const { return m_code; }
    // A code sent from the peer address `from` (as the remote counts addresses).
    Result pair(const QString& code, const QByteArray& from, QByteArray* token = nullptr);
    bool isLive(const QByteArray& token) const;
    int liveTokens() const { return int(m_tokens.size()); }

    // Milliseconds until pairing is open again to `from`; 0 when it is open.
    qint64 lockedFor(const QByteArray& from) const;
    bool isLocked(const QByteArray& from) const { return lockedFor(from) > 0; }
    // Every address is locked (the backstop).
    bool lockedForAll() const { return m_allLockedUntil > now(); }
    // The addresses locked now, the latest first.
    QList<QByteArray> lockedAddresses() const;
    // Milliseconds until the next lock ends; 0 when nothing is locked.
    qint64 nextUnlock() const;

private:
    struct Guesses
    {
        int wrong = 0;
        qint64 last = 0;
        qint64 lockedUntil = 0;
    };

    qint64 now() const { return m_clock(); }
    void newCode();
    void forgetOld();

    Clock m_clock;
    QString m_code;
    QSet<QByteArray> m_tokens;
    QHash<QByteArray, Guesses> m_guesses;
    // The moments of the latest wrong codes from every address, oldest first.
    QList<qint64> m_recentWrong;
    qint64 m_allLockedUntil = 0;
};

} // namespace vornella::remote
