#pragma once

#include "deck/DeckSound.h"

#include <memory>
#include <QByteArray>
#include <QTemporaryDir>

class QSoundEffect;

namespace vornella::ui {

// The deck display's beeps on the sound device through Qt Multimedia: a short and a long tone made
// by the program itself (written as WAV files into a private temporary folder for QSoundEffect),
// so that nothing from outside is played.
class DeckBeeps : public deck::DeckSound
{
public:
    DeckBeeps();
    ~DeckBeeps() override;

    void play(Beep beep) override;

    // A mono 16-bit WAV file of a tone, its ends faded so that it does not click.
    static QByteArray tone(double seconds, double hertz, int sampleRate = 22050);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QSoundEffect> m_short;
    std::unique_ptr<QSoundEffect> m_long;
};

} // namespace vornella::ui
