#include "ui/scoreboard/DeckBeeps.h"

#include <cmath>
#include <numbers>
#include <QFile>
#include <QSoundEffect>
#include <QtEndian>
#include <QUrl>

namespace vornella::ui {

namespace {

void put32(QByteArray& b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

void put16(QByteArray& b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

std::unique_ptr<QSoundEffect> effect(const QTemporaryDir& folder, const QString& name, const QByteArray& wav)
{
    auto sound = std::make_unique<QSoundEffect>();
    if (!folder.isValid())
        return sound;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.flush()) {
        file.close();
        sound->setSource(QUrl::fromLocalFile(path));
    }
    return sound;
}

} // namespace

QByteArray DeckBeeps::tone(double seconds, double hertz, int sampleRate)
{
    const auto samples = quint32(std::max(1.0, seconds * sampleRate));
    QByteArray wav;
    wav.reserve(int(44 + samples * 2));
    wav.append("RIFF", 4);
    put32(wav, 36 + samples * 2);
    wav.append("WAVEfmt ", 8);
    put32(wav, 16);
    put16(wav, 1); // PCM
    put16(wav, 1); // mono
    put32(wav, quint32(sampleRate));
    put32(wav, quint32(sampleRate) * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav.append("data", 4);
    put32(wav, samples * 2);
    const double fade = 0.01 * sampleRate;
    for (quint32 i = 0; i < samples; ++i) {
        const double edge = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        const double v = 0.6 * edge * std::sin(2.0 * std::numbers::pi * hertz * i / sampleRate);
        put16(wav, quint16(qint16(std::lround(v * 32767.0))));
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
    if (sound->isPlaying())
        sound->stop();
    sound->play();
}

} // namespace vornella::ui
