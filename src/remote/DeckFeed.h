#pragma once

#include "deck/DeckCues.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace vornella::remote {

// The deck display's live feed, sent on the WebSocket /ws/deck after every counted second and every
// command: the rows the run's own deck display shows, with the cue of each clock and the beep each
// lane asks for at that second, so that a display on another machine shows and sounds the same.
//   {"screen":"RUN WORKOUTS ON SCOREBOARD","second":812,
//    "lanes":[{"lane":1,"cue":"amber","clock":" 1:04","set":"MAIN","rep":"REP 3/8","passes":"SET 1/2",
//              "swim":"100 FREE","next":"NEXT 4 x 50 BACK @ 1:00","beep":"short"}, ...]}
struct DeckFeed
{
    QString screen;
    long long second = -1; // the run's counted seconds
    QList<deck::DeckRow> rows;
    QList<std::optional<deck::DeckSound::Beep>> asks; // one a row

    // The feed of the run that the cues watch.
    static QByteArray write(const deck::DeckCues& cues, const QString& screen, long long second);
    // Nothing unless the text is a feed: 1 to 10 lanes in order, known cues, texts of a sensible
    // length.
    static std::optional<DeckFeed> read(const QByteArray& text);

    static const char* cueName(deck::Cue cue);
    static std::optional<deck::Cue> cueNamed(const QString& name);
};

} // namespace vornella::remote
