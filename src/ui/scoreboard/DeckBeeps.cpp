/*
 * Synthesizes two sine tones as WAV bytes, writes each to a temporary folder and loads them into
 * QSoundEffect objects at construction, so that play only has to pick one and start it.
 */
#include "ui/scoreboard/DeckBeeps.h"

#include <cmath>
#include <numbers>
#include <QDataStream>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace vornella::ui {

namespace {

std::unique_ptr<QSoundEffect> effect(const QTemporaryDir& folder, const QString& name, const QByteArray& wav)
{
    auto sound = std::make_unique<QSoundEffect>();
    if (!folder.isValid())
        return sound;
    const QString path = folder.filePath(name);
    QFile file(path);
    // The source is set only once every byte is written and flushed; otherwise the effect is
    // returned without one.
    if (file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.flush()) {
        file.close();
        sound->setSource(QUrl::fromLocalFile(path));
    }
    return sound;
}

} // namespace

QByteArray DeckBeeps::tone(double seconds, double hertz, int sampleRate)
{
    // At least one sample, with the fraction dropped: 0.15 s at 22050 Hz is 3307.5, so 3307
    // samples, 6614 data bytes and 6650 in the RIFF size.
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
        // Rises from 0 over the first 10 ms and falls back to 0 over the last, 220.5 samples each
        // at 22050 Hz.
        const double edge = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        const double v = 0.6 * edge * std::sin(2.0 * std::numbers::pi * hertz * i / sampleRate);
        out << qint16(std::lround(v * 32767.0));
    }
    return wav;
}

DeckBeeps::DeckBeeps()
    : m_short(effect(m_folder, QStringLiteral("short.wav"), tone(0.15, 880.0))),
      m_long(effect(m_folder, QStringLiteral("long.wav"), tone(0.8, 880.0)))
{}

DeckBeeps::~DeckBeeps() = default;

void DeckBeeps::play(Beep beep)
{
    QSoundEffect* sound = beep == Beep::Long ? m_long.get() : m_short.get();
    // A beep still sounding is cut off, so that the new one starts from its beginning.
    if (sound->isPlaying())
        sound->stop();
    sound->play();
}

} // namespace vornella::ui
