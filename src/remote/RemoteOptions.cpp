#include "RemoteOptions.h"

#include "core/ProgramOptions.h"

#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>

namespace vornella::remote {

namespace {

// "LINE 3 OF VORNELLA.INI, "Port=99999"": the line of [Remote] that holds the key, as the file
// has it, so that the coach finds it in an editor.
QString lineOf(const QString& file, const QString& key, const QString& value)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool inRemote = false;
        int number = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            ++number;
            if (line.startsWith(QLatin1Char('['))) {
                inRemote = line == QLatin1String("[Remote]");
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (inRemote && equals > 0 && line.left(equals).trimmed() == key)
                return QStringLiteral("LINE %1 OF %2, \"%3\",")
                    .arg(number)
                    .arg(core::ProgramOptions::fileName(), line);
        }
    }
    return QStringLiteral("[Remote] %1=%2 IN %3").arg(key, value, core::ProgramOptions::fileName());
}

// The value as the file has it: QSettings reads a value with a comma as a list.
QString rawValue(const QSettings& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).trimmed();
    return v.toString().trimmed();
}

} // namespace

std::optional<QHostAddress> RemoteOptions::machineAddress(const QString& text)
{
    // Written in full: four decimal numbers without leading zeros (127.1 or 0177.0.0.1 would be read
    // as some other address than the one meant), or an IPv6 address.
    static const QRegularExpression ipv4(QStringLiteral(
        "^(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})$"));
    QHostAddress address;
    if (!(ipv4.match(text).hasMatch() || text.contains(QLatin1Char(':'))) || !address.setAddress(text))
        return std::nullopt;
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address.isLoopback())
        return address;
    for (const QHostAddress& mine : QNetworkInterface::allAddresses())
        if (mine.isEqual(address, QHostAddress::StrictConversion))
            return address;
    return std::nullopt;
}

RemoteOptions RemoteOptions::load(const QString& mainDir)
{
    RemoteOptions options;
    const QString file = core::ProgramOptions::path(mainDir);
    const QSettings ini(file, QSettings::IniFormat);
    const QString port = rawValue(ini, QStringLiteral("Remote/Port"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!port.isEmpty()) {
        if (!digits.match(port).hasMatch() || port.toUInt() > 65535) {
            options.error = QStringLiteral("THE REMOTE DID NOT START: %1 IS NOT A PORT (0 TO 65535)")
                                .arg(lineOf(file, QStringLiteral("Port"), port));
            return options;
        }
        options.port = quint16(port.toUInt()); // 0: a free port
    }
    const QString address = rawValue(ini, QStringLiteral("Remote/Address"));
    if (!address.isEmpty()) {
        const std::optional<QHostAddress> mine = machineAddress(address);
        if (!mine) {
            options.error = QStringLiteral("THE REMOTE DID NOT START: %1 IS NOT AN ADDRESS OF THIS MACHINE")
                                .arg(lineOf(file, QStringLiteral("Address"), address));
            return options;
        }
        options.address = *mine;
    }
    return options;
}

} // namespace vornella::remote
