/*
 * Sets up and winds down the ports and scoreboard of a board command, and turns interrupt signals
 * into a callback on the event loop. open() points the ports at the installation's port map or at
 * a map with the given device in a temporary folder that the CliBoard owns. For signals, the
 * handler writes a byte to a pipe and a notifier on its other end runs the callback. That pipe is
 * shared by the whole process, so only one CliInterrupt may exist at a time.
 */
#include "CliBoard.h"

#include "board/PortMap.h"
#include "core/SysSettings.h"

#include <csignal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vornella::cli {

namespace {

#ifndef Q_OS_WIN
// At file level because a signal handler gets no pointer to an object; -1 stands for no open pipe.
int interruptPipe[2] = {-1, -1};

// Only async-signal-safe calls are allowed here. write() is one; Qt calls and memory allocation
// are not.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(interruptPipe[1], &byte, 1);
}
#endif

} // namespace

std::unique_ptr<CliBoard> CliBoard::open(Context& context, core::SysSettings& settings,
                                         const QString& mainDir, const QString& device)
{
    std::unique_ptr<CliBoard> b(new CliBoard);
    if (!device.isEmpty()) {
        // Without its folder the map would be written to the working folder instead.
        if (!b->m_portFolder.isValid()) {
            context.err << "vornella-cli: no temporary folder for the port map: "
                        << b->m_portFolder.errorString() << Qt::endl;
            return nullptr;
        }
        board::PortMap map(b->m_portFolder.path());
        // The device is mapped under settings.time_com, so the settings must be filled before
        // open() is called.
        if (!map.setEntry(settings.time_com, device)) {
            context.err << "vornella-cli: " << map.problems().join(QStringLiteral("; ")) << Qt::endl;
            return nullptr;
        }
    }
    // The temporary folder is a member, so the map lasts as long as the board and is removed with
    // it.
    b->ports = std::make_unique<board::SerialPorts>(device.isEmpty() ? mainDir : b->m_portFolder.path());
    for (const QString& line : b->ports->portMap().problemReport())
        context.err << "vornella-cli: warning: " << line << Qt::endl;
    b->scoreboard = std::make_unique<board::Scoreboard>(settings, *b->ports, b->dialogs);
    return b;
}

std::unique_ptr<CliBoard> CliBoard::openWithInstallation(Context& context, const QString& device)
{
    std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return nullptr;
    home->readSettings();
    std::unique_ptr<CliBoard> board = open(context, home->settings, home->installation.mainDir(), device);
    // Moving the pointer leaves the settings object where it is, so references to it stay valid.
    // home is declared before scoreboard and is therefore destroyed after it.
    if (board)
        board->home = std::move(home);
    return board;
}

int CliBoard::finish(Context& context, int status, const char* doneText)
{
    ports->flush(5000);
    // Every nonzero status is told as an interruption, so a caller must not pass the status of
    // another failure. A null doneText ends the command silently.
    if (status != 0)
        context.err << "vornella-cli: interrupted; the board is cleared" << Qt::endl;
    else if (doneText != nullptr)
        context.out << doneText << Qt::endl;
    return status;
}

bool takeLaneRunOption(Context& context, const char* commandName, const QStringList& args, int& i,
                       LaneRunOptions& options, int& status)
{
    status = 0;
    const QString& a = args.at(i);
    // An option in last place has no value and is not taken; i stays where it was.
    if (i + 1 >= args.size())
        return false;
    if (a == QLatin1String("--device")) {
        options.device = args.at(++i);
        return true;
    }
    if (a != QLatin1String("--speed"))
        return false;
    bool ok = false;
    const double speed = args.at(++i).toDouble(&ok);
    if (!ok || !(speed >= 0.01 && speed <= 1000))
        status = usageError(context, command(commandName),
                            QStringLiteral("--speed must be a number from 0.01 to 1000"));
    else
        options.speed = speed;
    // A bad speed also returns true, as the option was recognised, so the caller must look at
    // status too.
    return true;
}

void CliBoard::tellPortFailure(Context& context)
{
    // A refused device was named, with the remedy, in the board's own message.
    if (!ports->lastError().isEmpty() && ports->lastResult() != board::SerialPorts::Refused)
        context.err << "vornella-cli: " << ports->lastError() << Qt::endl;
}

CliInterrupt::CliInterrupt(std::function<void()> onInterrupt) : m_onInterrupt(std::move(onInterrupt))
{
#ifndef Q_OS_WIN
    // If no pipe can be made, the handlers are not installed and the signals keep their default
    // effect.
    if (::pipe(interruptPipe) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { m_onInterrupt(); });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
#endif
}

CliInterrupt::~CliInterrupt()
{
#ifndef Q_OS_WIN
    // The default handling returns first, so that no later signal writes to a closed pipe. The
    // notifier goes before the descriptor it watches is closed.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    m_notifier.reset();
    if (interruptPipe[0] >= 0) {
        ::close(interruptPipe[0]);
        ::close(interruptPipe[1]);
        interruptPipe[0] = interruptPipe[1] = -1;
    }
#endif
}

// 3725 seconds give "1:02:05": 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5. The hours are
// neither padded nor wrapped at 24.
QString elapsedText(long long seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace vornella::cli
