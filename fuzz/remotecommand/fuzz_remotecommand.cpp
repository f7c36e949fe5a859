// Fuzz target of the remote's command decoder: the first byte chooses how many lanes are shown, the
// rest is the body of POST /api/command (and of POST /api/pair). Besides not crashing, a command
// that is read names a known action, a shown lane for a lane action, and a send-off the lane file
// can hold; one that is not read says why.
#include "remote/RemoteCommand.h"

#include <cstdint>
#include <cstdlib>

using namespace vornella::remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int shown = data[0] % 11;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString why;
    const std::optional<RemoteCommand> c = RemoteCommand::decode(body, shown, &why);
    if (!c) {
        if (why.isEmpty())
            std::abort();
    } else {
        const bool allLanes =
            c->action == RemoteCommand::Action::StartAll || c->action == RemoteCommand::Action::StopAll;
        if (RemoteCommand::actionName(c->action).isEmpty())
            std::abort();
        if (!allLanes && (c->lane < 1 || c->lane > shown))
            std::abort();
        if (c->seconds < 0 || c->seconds > 999999)
            std::abort();
    }
    (void)decodePairingCode(body);
    return 0;
}
