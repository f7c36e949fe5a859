/*
 * Carries the deck display's state as compact JSON, one direction writing the lanes' cues and the
 * other reading them back into rows and beeps. Both directions share one table of cue names, so a
 * cue listed there survives the round trip. Reading is strict about structure and lenient about
 * texts: a bad second, lane number or cue refuses the whole feed, while a missing text becomes
 * empty. The rows and beeps read are parallel lists, index i holding lane i + 1.
 */
#include "DeckFeed.h"

#include "run/LaneState.h"

#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vornella::remote {

namespace {

using deck::Cue;

struct CueName
{
    Cue cue;
    const char* name;
};

constexpr CueName cueNames[] = {
    {Cue::Empty, "empty"}, {Cue::Normal, "normal"}, {Cue::Amber, "amber"},
    {Cue::Go, "go"},       {Cue::Stop, "stop"},     {Cue::Wait, "wait"},
    {Cue::Next, "next"},   {Cue::Hold, "hold"},     {Cue::Done, "done"},
};

// Applied on reading only: a longer text is written in full and comes back cut to this many
// characters.
constexpr qsizetype longestText = 128;

} // namespace

const char* DeckFeed::cueName(Cue cue)
{
    for (const CueName& c : cueNames)
        if (c.cue == cue)
            return c.name;
    // A cue without a table entry goes out under a name the reader knows, so it does not get the
    // whole feed refused.
    return "empty";
}

std::optional<Cue> DeckFeed::cueNamed(const QString& name)
{
    for (const CueName& c : cueNames)
        if (name == QLatin1String(c.name))
            return c.cue;
    return std::nullopt;
}

QByteArray DeckFeed::write(const deck::DeckCues& cues, const QString& screen, long long second)
{
    QJsonArray lanes;
    for (int n = 1; n <= cues.lanes(); ++n) {
        const deck::DeckRow r = cues.row(n);
        QJsonObject lane{
            {QStringLiteral("lane"), n},        {QStringLiteral("cue"), QLatin1String(cueName(r.cue))},
            {QStringLiteral("clock"), r.clock}, {QStringLiteral("set"), r.set},
            {QStringLiteral("rep"), r.rep},     {QStringLiteral("passes"), r.passes},
            {QStringLiteral("swim"), r.swim},   {QStringLiteral("next"), r.next}};
        // A silent lane has no "beep" key at all, which reading turns back into an empty optional.
        if (const std::optional<deck::DeckSound::Beep> beep = cues.asks(n))
            lane.insert(QStringLiteral("beep"), *beep == deck::DeckSound::Beep::Long
                                                    ? QStringLiteral("long")
                                                    : QStringLiteral("short"));
        lanes.append(lane);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("screen"), screen},
                                     {QStringLiteral("second"), second},
                                     {QStringLiteral("lanes"), lanes}})
        .toJson(QJsonDocument::Compact);
}

std::optional<DeckFeed> DeckFeed::read(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonArray lanes = o.value(QLatin1String("lanes")).toArray();
    // The run's counted seconds: a whole number that a long run reaches, no more.
    const double second = o.value(QLatin1String("second")).toDouble(-1);
    // A missing or non-numeric second has become -1 and fails here, as does 12.5. Up to 1e12 a
    // double holds whole numbers exactly, so the later cast to qint64 loses nothing.
    if (!(second >= 0 && second <= 1e12) || std::floor(second) != second || lanes.isEmpty() ||
        lanes.size() > run::LaneState::lanes)
        return std::nullopt;
    DeckFeed feed;
    feed.screen = o.value(QLatin1String("screen")).toString().left(longestText);
    feed.second = qint64(second);
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        const QJsonObject l = lanes.at(i).toObject();
        const std::optional<Cue> cue = cueNamed(l.value(QLatin1String("cue")).toString());
        // Lanes must come in order from 1 without gaps: 1, 3 is refused at i = 1, since 3 is not
        // 2. A missing number reads as 0 and never matches.
        if (l.value(QLatin1String("lane")).toInt() != i + 1 || !cue)
            return std::nullopt;
        const auto field = [&l](const char* name) {
            return l.value(QLatin1String(name)).toString().left(longestText);
        };
        deck::DeckRow r;
        r.lane = int(i + 1);
        r.cue = *cue;
        r.clock = field("clock");
        r.set = field("set");
        r.rep = field("rep");
        r.passes = field("passes");
        r.swim = field("swim");
        r.next = field("next");
        feed.rows.append(r);
        const QString beep = l.value(QLatin1String("beep")).toString();
        // An unknown beep value counts as silence and does not refuse the feed; an entry is
        // appended either way, which keeps the beeps in step with the rows.
        feed.asks.append(beep == QLatin1String("long")    ? std::optional(deck::DeckSound::Beep::Long)
                         : beep == QLatin1String("short") ? std::optional(deck::DeckSound::Beep::Short)
                                                          : std::nullopt);
    }
    return feed;
}

} // namespace vornella::remote
