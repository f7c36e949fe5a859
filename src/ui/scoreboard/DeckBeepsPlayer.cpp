// The deck display's beeps on the sound device through Qt Multimedia, as a module of its own:
// ui::DeckBeeps loads it when a deck display first plays its beeps, so that the start-up, and every
// run without them, loads no sound library.
#include "deck/DeckSound.h"

#include <memory>
#include <QByteArray>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class Player : public vornella::deck::DeckSound
{
public:
    // The two tones are written as WAV files into a private temporary folder for QSoundEffect.
    Player(const QByteArray& shortTone, const QByteArray& longTone)
        : m_short(effect(QStringLiteral("short.wav"), shortTone)),
          m_long(effect(QStringLiteral("long.wav"), longTone))
    {}

    void play(Beep beep) override
    {
        QSoundEffect* sound = beep == Beep::Long ? m_long.get() : m_short.get();
        if (sound->isPlaying())
            sound->stop();
        sound->play();
    }

private:
    std::unique_ptr<QSoundEffect> effect(const QString& name, const QByteArray& wav)
    {
        auto sound = std::make_unique<QSoundEffect>();
        if (!m_folder.isValid())
            return sound;
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size() && file.flush()) {
            file.close();
            sound->setSource(QUrl::fromLocalFile(path));
        }
        return sound;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QSoundEffect> m_short;
    std::unique_ptr<QSoundEffect> m_long;
};

} // namespace

extern "C" Q_DECL_EXPORT vornella::deck::DeckSound* vornella_deck_beeps(const QByteArray& shortTone,
                                                                        const QByteArray& longTone)
{
    return new Player(shortTone, longTone);
}
