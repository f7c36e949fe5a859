#pragma once

#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "CliInstallation.h"
#include "Command.h"
#include "core/ScriptedDialogs.h"

#include <functional>
#include <memory>
#include <optional>
#include <QSocketNotifier>
#include <QTemporaryDir>

namespace vornella::core {
struct SysSettings;
}

namespace vornella::cli {

// The configured board for a board command: the installation's port map, or --device for this
// command only (the installation's map is left as it is). Problems of the map are told on the
// error stream, as the ports then take their defaults.
class CliBoard
{
public:
    // Nothing, after telling why, when --device cannot be mapped.
    static std::unique_ptr<CliBoard> open(Context& context, core::SysSettings& settings,
                                          const QString& mainDir, const QString& device);

    // The installation the context names, its settings read, and its board: nothing, after telling
    // why, when either cannot be opened.
    static std::unique_ptr<CliBoard> openWithInstallation(Context& context, const QString& device);

    // Tells the user why the port did not open.
    void tellPortFailure(Context& context);

    // The end of a board command: the board's queue sent, and how the command ended told.
    int finish(Context& context, int status, const char* doneText);

    std::unique_ptr<CliInstallation> home; // with openWithInstallation

    core::ScriptedDialogs dialogs;
    std::unique_ptr<board::SerialPorts> ports;
    std::unique_ptr<board::Scoreboard> scoreboard;

private:
    QTemporaryDir m_portFolder;
};

// Ctrl+C and SIGTERM, delivered through the event loop: `onInterrupt` runs there, not in the signal
// handler. The default handling comes back when the object goes.
class CliInterrupt
{
public:
    explicit CliInterrupt(std::function<void()> onInterrupt);
    ~CliInterrupt();
    CliInterrupt(const CliInterrupt&) = delete;
    CliInterrupt& operator=(const CliInterrupt&) = delete;

private:
    std::function<void()> m_onInterrupt;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The options of the commands that run lanes: the board's device for this command only, and the
// clock's speed factor (0.01 to 1000).
struct LaneRunOptions
{
    QString device;
    double speed = 1.0;
};

// Takes args[i] when it is one of those options (i is left on its value) and says whether it was;
// a bad value is a usage error, told, with its status in `status` (0 otherwise).
bool takeLaneRunOption(Context& context, const char* commandName, const QStringList& args, int& i,
                       LaneRunOptions& options, int& status);

// "H:MM:SS" of a count of seconds, the first field of a command's line a second.
QString elapsedText(long long seconds);

} // namespace vornella::cli
