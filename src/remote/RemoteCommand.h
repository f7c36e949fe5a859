#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornella::remote {

// One action asked of the lanes by a remote client, read from the body of POST /api/command:
// {"lane":N,"action":"run"|"stop"|"hold"|"release"|"sendoff"|"set"|"interval","value":...} or
// {"action":"startall"|"stopall"}.
struct RemoteCommand
{
    enum class Action
    {
        Run,
        Stop,
        Hold,
        Release,
        SendOff,
        Set,
        Interval,
        StartAll,
        StopAll,
    };

    Action action = Action::Run;
    int lane = 0;          // 1 ... the lanes shown; 0 for START ALL / STOP ALL
    bool hold = false;     // hold: tick (true) or untick the hold box
    long long seconds = 0; // sendoff: the time as the ON box reads it
    int index = 0;         // set, interval: the entry of the lane's list, from 0
    QString text;          // set, interval: the entry's text, when the client names it too

    // Reads a body; nothing, with the reason in why, unless it is a JSON object naming a known
    // action, a lane among the shownLanes for a lane action, and a value the action takes (a boolean
    // for hold; for sendoff a text or a whole number read as the ON box reads it, "1:30" or "130";
    // for set and interval the entry's place in the lane's list, from 0, with "text" optionally
    // naming the entry so that a list that changed meanwhile is not picked from blindly).
    static std::optional<RemoteCommand> decode(const QByteArray& body, int shownLanes,
                                               QString* why = nullptr);

    static QString actionName(Action action);
};

// The pairing code from the body of POST /api/pair ({"code":"123456"}); nothing unless it is a JSON
// object whose "code" is a text.
std::optional<QString> decodePairingCode(const QByteArray& body);

} // namespace vornella::remote
