/*
 * Reads and writes the deck display's options in the INI file whose path ProgramOptions gives for
 * the installation folder. Both directions hold the amber seconds to 0-10.
 */
#include "DeckOptions.h"

#include "ProgramOptions.h"

#include <algorithm>
#include <QSettings>

namespace vornella::core {

DeckOptions DeckOptions::load(const QString& mainDir)
{
    const QSettings ini(ProgramOptions::path(mainDir), QSettings::IniFormat);
    DeckOptions o;
    o.monitor = ini.value(QStringLiteral("Deck/Monitor")).toString().trimmed();
    bool ok = false;
    const int amber = ini.value(QStringLiteral("Deck/AmberSeconds")).toInt(&ok);
    // Text that is no number converts to 0, which would turn amber off; ok keeps the default of 5
    // instead. A stored 25 becomes 10.
    if (ok)
        o.amberSeconds = std::clamp(amber, 0, largestAmberSeconds);
    const QString sound = ini.value(QStringLiteral("Deck/Sound")).toString().trimmed().toLower();
    o.sound = sound == QLatin1String("on") || sound == QLatin1String("true") || sound == QLatin1String("1");
    return o;
}

bool DeckOptions::save(const QString& mainDir) const
{
    QSettings ini(ProgramOptions::path(mainDir), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Deck/Monitor"), monitor);
    ini.setValue(QStringLiteral("Deck/AmberSeconds"), std::clamp(amberSeconds, 0, largestAmberSeconds));
    ini.setValue(QStringLiteral("Deck/Sound"), sound ? QStringLiteral("on") : QStringLiteral("off"));
    // Writes now rather than later, so that the status below tells whether the file took the
    // values.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace vornella::core
