#pragma once

#include "deck/DeckSound.h"

#include <memory>
#include <QByteArray>

namespace vornella::ui {

// The deck display's beeps on the sound device: a short and a long tone made by the program itself,
// so that nothing from outside is played, handed to the player module (Qt Multimedia,
// DeckBeepsPlayer.cpp) that is loaded when the first deck display with beeps opens. Without the
// module the beeps are off, and the program says so once.
class DeckBeeps : public deck::DeckSound
{
public:
    DeckBeeps();
    ~DeckBeeps() override;

    void play(Beep beep) override;
    // Whether the beeps reach the sound device: the player module was loaded.
    bool heard() const { return m_player != nullptr; }

    // A mono 16-bit WAV file of a tone, its ends faded so that it does not click.
    static QByteArray tone(double seconds, double hertz, int sampleRate = 22050);

private:
    std::unique_ptr<deck::DeckSound> m_player;
};

} // namespace vornella::ui
