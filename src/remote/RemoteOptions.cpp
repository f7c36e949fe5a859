/*
 * Starts from the struct's defaults and replaces the port or the address only when its INI text
 * parses, each independently of the other.
 */
#include "RemoteOptions.h"

#include "core/ProgramOptions.h"

#include <QSettings>

namespace vornella::remote {

RemoteOptions RemoteOptions::load(const QString& mainDir)
{
    RemoteOptions options;
    const QSettings ini(core::ProgramOptions::path(mainDir), QSettings::IniFormat);
    bool ok = false;
    // An absent key gives an empty text, which toUInt rejects, so the default stands.
    const uint port = ini.value(QStringLiteral("Remote/Port")).toString().trimmed().toUInt(&ok);
    if (ok && port <= 65535) // 0: a free port
        options.port = quint16(port);
    const QString address = ini.value(QStringLiteral("Remote/Address")).toString().trimmed();
    QHostAddress parsed;
    if (!address.isEmpty() && parsed.setAddress(address))
        options.address = parsed;
    return options;
}

} // namespace vornella::remote
