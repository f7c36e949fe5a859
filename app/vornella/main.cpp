// The desktop program: vornella [--home DIR] [--screenshots DIR] [--exit-when-idle]
#include "core/SysSettings.h"
#include "ui/Application.h"
#include "ui/HelpWindow.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/Program.h"
#include "ui/SystemScreen.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {

// Peak resident memory of this process in kB, from the kernel's own account.
long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool save(QWidget* widget, const QString& file)
{
    return widget->grab().save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    vornella::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VORNELLA"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sets, workouts and the pace-clock scoreboard"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("The installation folder (else VORNELLA_HOME, else the default)."),
        QStringLiteral("DIR"));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Saves pictures of the main window and the main screens "
                       "into DIR and ends."),
        QStringLiteral("DIR"));
    const QCommandLineOption idle(
        QStringLiteral("exit-when-idle"),
        QStringLiteral("Ends as soon as the main window is shown and the program is "
                       "idle, printing the time taken and the peak memory."));
    parser.addOptions({home, screenshots, idle});
    parser.process(app);

    // The screenshot steps, made below once the program is up. They live in this scope rather than
    // owning themselves, so that they go with main however the event wait ends.
    struct Shot
    {
        QString file;
        std::function<QWidget*()> show;
    };
    QList<Shot> shots;
    bool shotFailed = false;
    std::function<void(int)> nextShot;

    vornella::ui::Program program(parser.value(home));
    if (!program.start())
        return vornella::core::ErrorHandler::exitCode;

    if (parser.isSet(idle)) {
        // A zero timer fires once the queue of pending events (the first paint included) is empty.
        QTimer::singleShot(0, &app, [&] {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::printf("main window shown and idle after %.1f ms; peak resident memory %ld kB\n", ms,
                        peakResidentKilobytes());
            std::fflush(stdout);
            program.endEventWait();
        });
    }
    if (parser.isSet(screenshots)) {
        const QString folder = parser.value(screenshots);
        QDir().mkpath(folder);
        // Without a window manager (Xvfb) nothing maximises a window: the pictures get a fixed size.
        const QSize size(1024, 640);
        program.mainWindow()->resize(size);
        auto menuScreen = [&program, size](const char* item, const char* window) {
            return [&program, size, item, window]() -> QWidget* {
                if (auto* action = program.mainWindow()->findChild<QAction*>(QString::fromLatin1(item)))
                    action->trigger();
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String(window) && top->isVisible()) {
                        top->resize(size);
                        return top;
                    }
                return nullptr;
            };
        };
        shots = {
            {QStringLiteral("main-window.png"),
             [&program] {
                 return static_cast<QWidget*>(program.mainWindow());
             }},
            {QStringLiteral("system-settings.png"),
             [&program, size]() -> QWidget* {
                 program.openSystemScreen();
                 program.systemScreen()->resize(size);
                 return program.systemScreen();
             }},
            {QStringLiteral("help.png"),
             [&program, size]() -> QWidget* {
                 program.help()->showTopic(1);
                 program.help()->resize(size.width() * 3 / 4, size.height());
                 return program.help();
             }},
            {QStringLiteral("set-editor.png"), menuScreen(vornella::ui::MainMenu::Names::sets, "set_main")},
            {QStringLiteral("workout-editor.png"),
             menuScreen(vornella::ui::MainMenu::Names::workouts, "work_main")},
            {QStringLiteral("scoreboard-setup.png"),
             menuScreen(vornella::ui::MainMenu::Names::setupScoreboard, "SCB_SETUP")},
        };
        // One screen after another, each given half a second to lay itself out before it is taken.
        nextShot = [&, folder](int index) {
            if (index == shots.size()) {
                std::printf("%s\n", shotFailed ? "screenshots failed" : "screenshots saved");
                std::fflush(stdout);
                program.endEventWait();
                return;
            }
            // A screen that closed itself meanwhile counts as a failed picture, not as freed memory.
            const QPointer<QWidget> widget = shots.at(index).show();
            QTimer::singleShot(500, &app, [&, folder, index, widget] {
                if (!widget || !save(widget, QDir(folder).filePath(shots.at(index).file)))
                    shotFailed = true;
                nextShot(index + 1);
            });
        };
        QTimer::singleShot(0, &app, [&] { nextShot(0); });
    }
    const int code = program.exec();
    return shotFailed ? 1 : code;
}
