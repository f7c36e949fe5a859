#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vornella::board {

// Which device each of the ports Com1 ... Com9 opens, kept in PORTS.INI in the installation folder.
// A line "ComN=<device>" maps a port to a device path (or name, on Windows "COM3"); "virtual" maps it
// to the built-in virtual scoreboard and "none" leaves it without a device. A port without a line
// gets the system's default: COMn on Windows; elsewhere the ports without a line take the serial
// devices found on the machine in turn, USB adapters first, then built-in ports. A new installation
// maps Com1 to the virtual scoreboard, so that every board screen works without a board attached.
class PortMap
{
public:
    static constexpr int firstPort = 1;
    static constexpr int lastPort = 9;
    static constexpr const char* virtualTarget = "virtual";
    static constexpr const char* noTarget = "none";

    struct Target
    {
        enum class Kind
        {
            None,
            Virtual,
            Device
        };
        Kind kind = Kind::None;
        QString device;
    };

    // Reads the map; writes the new installation's map when the file does not exist yet.
    explicit PortMap(const QString& installationFolder);

    static QString fileName() { return QStringLiteral("PORTS.INI"); }
    QString filePath() const { return m_path; }

    // Lines of the file that could not be read, each with its line number; they are ignored.
    QStringList problems() const { return m_problems; }

    // What a user is told of those problems: the first three, how many more there were, and that
    // the ports without a readable line take their defaults; empty when there are none.
    QStringList problemReport() const;

    // The value written for a port, empty when the port takes the default.
    QString entry(int port) const { return m_entries.value(port); }

    // Sets (or with an empty device removes) a port's line and rewrites the file; false with a
    // problem noted when the port number is out of range or the file cannot be written.
    bool setEntry(int port, const QString& device);

    // Where a port leads right now. Defaults are looked up anew on every call, so that a USB adapter
    // plugged in later is found.
    Target resolve(int port) const;

    // The serial devices found on this machine, USB adapters first, then built-in ports.
    static QStringList discoveredDevices();

    // Re-reads the file.
    void reload();

private:
    bool save();

    QString m_path;
    QMap<int, QString> m_entries;
    QStringList m_problems;
};

} // namespace vornella::board
