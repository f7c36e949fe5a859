// Fuzz target of what the remote reads from the pool's network: the first byte chooses how many
// lanes are shown and how the rest arrives in pieces; the rest is at once the bytes of a connection
// (read by the HTTP front's request reader), the body of POST /api/command and /api/pair, and a
// message of the deck display's feed. Besides not crashing: the reader never holds more than one
// head and one body, refuses only with the statuses it may give, and reads only whole requests of
// its own rules; a command that is read names a known action, a shown lane for a lane action, and a
// send-off the lane file can hold, and one that is not read says why; a feed read has 1 to 10 lanes.
#include "remote/DeckFeed.h"
#include "remote/HttpRequest.h"
#include "remote/RemoteCommand.h"

#include <cstdint>
#include <cstdlib>

using namespace vornella::remote;

namespace {

void readConnection(const QByteArray& bytes, qsizetype piece)
{
    HttpRequestReader::Limits limits;
    limits.largestHead = 512;
    limits.largestBody = 256;
    HttpRequestReader reader(limits);
    qsizetype at = 0;
    int requests = 0;
    while (at < bytes.size() && requests < 64) {
        const qsizetype n = std::min({piece, reader.room(), bytes.size() - at});
        if (n <= 0)
            std::abort(); // a reader that needs more always has room
        HttpRequestReader::State state = reader.take(bytes.constData() + at, n);
        at += n;
        while (state == HttpRequestReader::State::Complete) {
            const HttpRequest& r = reader.request();
            if (r.method.isEmpty() || !r.target.startsWith('/') || r.body.size() > limits.largestBody ||
                (r.version != "HTTP/1.1" && r.version != "HTTP/1.0"))
                std::abort();
            ++requests;
            state = reader.next();
        }
        if (reader.held() > limits.largestHead + limits.largestBody)
            std::abort();
        if (state == HttpRequestReader::State::Refused) {
            const int status = reader.refusalStatus();
            if ((status != 400 && status != 413 && status != 431) || reader.refusalReason().isEmpty() ||
                reader.room() != 0)
                std::abort();
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int shown = data[0] % 11;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    readConnection(body, 1 + (data[0] >> 4) * 37);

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
    if (const std::optional<DeckFeed> feed = DeckFeed::read(body))
        if (feed->rows.isEmpty() || feed->rows.size() > 10 || feed->asks.size() != feed->rows.size())
            std::abort();
    return 0;
}
