#pragma once

#include <functional>
#include <QByteArray>
#include <QSet>
#include <QString>

namespace vornella::remote {

// Who may use the remote. A 6-digit code, drawn anew each time the remote starts, pairs one device:
// a right code is spent (a new one is drawn for the next device) and the device is given a random
// 128-bit token that it sends with every request. Five wrong codes in a row, from anywhere, lock
// pairing for a minute; while locked even the right code is refused. The tokens die with clear().
class Pairing
{
public:
    static constexpr int wrongCodesBeforeLock = 5;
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
    Result pair(const QString& code, QByteArray* token = nullptr);
    bool isLive(const QByteArray& token) const;
    bool isLocked() const { return lockedFor() > 0; }
    // Milliseconds until pairing is unlocked; 0 when it is not locked.
    qint64 lockedFor() const;
    int liveTokens() const { return int(m_tokens.size()); }

private:
    void newCode();

    Clock m_clock;
    QString m_code;
    QSet<QByteArray> m_tokens;
    int m_wrong = 0;
    qint64 m_lockedUntil = 0;
    bool m_lockSet = false;
};

} // namespace vornella::remote
