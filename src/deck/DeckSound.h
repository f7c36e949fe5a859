#pragma once

namespace vornella::deck {

// Where the deck display's sound cues go: the desktop program plays them on the sound device, tests
// record them.
class DeckSound
{
public:
    enum class Beep
    {
        Short, // one of the three leading into a send-off
        Long,  // the send-off itself
    };

    virtual ~DeckSound() = default;
    virtual void play(Beep beep) = 0;
};

} // namespace vornella::deck
