/*
 * Builds the deck's beeps as WAV data in memory and plays them through an object made by a library
 * loaded at run time. The constructor asks for the library's factory function and passes it both
 * tones, then owns the object that comes back. play() forwards to that object and does nothing
 * when there is none.
 */
#include "ui/scoreboard/DeckBeeps.h"

#include <cmath>
#include <numbers>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QLibrary>

namespace vornella::ui {

namespace {

using MakePlayer = deck::DeckSound* (*)(const QByteArray& shortTone, const QByteArray& longTone);

// The player module, looked for beside the program (bin/../lib/vornella/modules, or the program's
// own folder) once a run; it stays loaded while the program runs.
MakePlayer player()
{
    // A local static is initialised once, so a failed search is kept as well: later calls return
    // null without searching or warning again.
    static const MakePlayer make = []() -> MakePlayer {
        const QString programs = QCoreApplication::applicationDirPath();
        QString why;
        for (const QString& folder : {programs + QStringLiteral("/../lib/vornella/modules"), programs}) {
            auto* module = new QLibrary(folder + QStringLiteral("/vornella-deckbeeps"));
            if (module->load())
                if (auto found = reinterpret_cast<MakePlayer>(module->resolve("vornella_deck_beeps")))
                    return found;
            why = module->errorString();
            delete module;
        }
        qWarning("The deck display plays no beeps: its sound module cannot be loaded (%s)", qPrintable(why));
        return nullptr;
    }();
    return make;
}

} // namespace

QByteArray DeckBeeps::tone(double seconds, double hertz, int sampleRate)
{
    // The fraction is cut off: 0.15 s at 22050 Hz is 3307.5, so 3307 samples and 6614 bytes of
    // data.
    const auto samples = quint32(std::max(1.0, seconds * sampleRate));
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // PCM, mono, 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate) * 2
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    const double fade = 0.01 * sampleRate;
    for (quint32 i = 0; i < samples; ++i) {
        // Rises from 0 to 1 over the first 10 ms and falls back over the last; the factor 0.6
        // below keeps the peak near 19660, inside the 16-bit range.
        const double edge = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        const double v = 0.6 * edge * std::sin(2.0 * std::numbers::pi * hertz * i / sampleRate);
        out << qint16(std::lround(v * 32767.0));
    }
    return wav;
}

DeckBeeps::DeckBeeps()
{
    if (const MakePlayer make = player())
        m_player.reset(make(tone(0.15, 880.0), tone(0.8, 880.0)));
}

DeckBeeps::~DeckBeeps() = default;

void DeckBeeps::play(Beep beep)
{
    if (m_player)
        m_player->play(beep);
}

} // namespace vornella::ui
