#pragma once

#include <QString>

namespace vornella::core {

// How the deck display shows a run, kept in VORNELLA.INI under [Deck] beside the program's other
// options (never in the settings record, which older installations sharing the data folder read):
// the monitor it fills (a screen's name; empty for the first screen other than the run screen's),
// the seconds before a send-off that the clock turns amber (0-10, 0 for never) and the sound cues.
struct DeckOptions
{
    static constexpr int defaultAmberSeconds = 5;
    static constexpr int largestAmberSeconds = 10;

    QString monitor;
    int amberSeconds = defaultAmberSeconds;
    bool sound = false;

    // The options in the file of the installation folder mainDir; a missing or unreadable value
    // takes its default, a value out of range the nearest one in range.
    static DeckOptions load(const QString& mainDir);
    // False when the file could not be written.
    bool save(const QString& mainDir) const;

    bool operator==(const DeckOptions&) const = default;
};

} // namespace vornella::core
