#include "ui/shell/Program.h"

#include "boardsim/VirtualBoardWindow.h"
#include "core/Installation.h"
#include "core/ProgramOptions.h"
#include "core/Sysinit.h"
#include "exchange/Restore.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/Application.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/NoticeWindow.h"
#include "ui/shell/Screens.h"
#include "ui/shell/Shell.h"
#include "ui/shell/WidgetDialogs.h"
#include "ui/utilities/BackupScreen.h"
#include "ui/utilities/SystemScreen.h"
#include "ui/utilities/UpdateScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>

namespace vornella::ui {

Program::Program(const QString& mainDir, core::Dialogs* dialogs)
    : m_mainDir(core::Installation::resolveMainDir(mainDir))
{
    if (dialogs == nullptr) {
        m_ownDialogs = std::make_unique<WidgetDialogs>();
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    core::setStartValues(m_settings, m_mainDir, core::Installation(m_mainDir).dataDir());
    m_mainWindow = std::make_unique<MainWindow>(m_settings, *m_dialogs);
    if (auto* widgetDialogs = dynamic_cast<WidgetDialogs*>(m_dialogs))
        widgetDialogs->setFallbackParent(m_mainWindow.get());
    m_notices = new NoticeWindow(m_settings, m_mainWindow.get());
    m_errors = std::make_unique<core::ErrorHandler>(m_settings, *m_dialogs, *m_notices);
    m_help = new HelpWindow(m_mainWindow.get());
}

Program::~Program()
{
    shutDown();
    // The screens are children of the main window and may still use the session, the board and the
    // context while they are destroyed: they go first, before the members they rely on.
    m_mainWindow.reset();
    if (m_session)
        m_session->closeAll();
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        app->setErrorSink({});
}

template <typename Step>
bool Program::step(const QString& procedure, const QString& statement, Step&& body, core::SourceLine where)
{
    try {
        body();
        return true;
    } catch (...) {
        core::ErrorReport report = m_errors->reportFor(std::current_exception(), procedure, statement);
        if (report.line == 0)
            report.line = int(where.line());
        m_errors->ERRHAND(report);
        return false;
    }
}

bool Program::start()
{
    // 1. Upper-case typing; no table is open yet in a fresh session.
    m_capsLock.switchOn();

    // 2. The floating-point reset has no counterpart here (see docs/ARCHITECTURE.md).

    // 3. The installation folder as working folder, the fixed values, a new installation where
    //    there is none yet.
    if (!step(QStringLiteral("main"), QStringLiteral("Installation::ensure()"), [&] {
            core::Installation installation(m_mainDir);
            // A restore cut short between its two renames (where folders cannot be exchanged in
            // one step) gets its old data back before anything would make a fresh data folder.
            exchange::Restore::finishInterrupted(installation.dataDir());
            if (!installation.isComplete())
                installation.ensure();
            QDir().mkpath(m_mainDir);
            QDir::setCurrent(m_mainDir);
            core::setStartValues(m_settings, installation.mainDir(), installation.dataDir());
            core::ProgramOptions::load(m_settings);
        }))
        return false;
    m_session = std::make_unique<store::Session>(m_settings.main_dir, m_settings.data_dir);
    m_errors->setSession(m_session.get());
    m_session->showNotice = [this](const QStringList& lines) {
        m_notices->DISBMESS(lines, false);
    };
    m_session->hideNotice = [this] {
        m_notices->removeNotice();
    };
    m_session->lockWait = [this](const QString& message) {
        m_dialogs->ask({message, QString(), core::Dialogs::Icon::None, core::Dialogs::Buttons::Ok,
                        core::Dialogs::Answer::Ok});
    };
    // What the store repaired or set aside while opening a table (a journal it refused, records
    // beyond a short header count, a memo pointer past its file) is told to the coach once a run;
    // a table opened again by a later screen would otherwise say the same thing each time.
    m_session->warning = [this](const QString& message) {
        if (m_toldWarnings.contains(message))
            return;
        m_toldWarnings.insert(message);
        m_dialogs->ask({message, QStringLiteral("WARNING"), core::Dialogs::Icon::Exclamation,
                        core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok});
    };
    m_session->progress = [this](const QString& title, const QString& text) {
        // The notice of a long step carries the step's title in its caption, its progress as its line.
        if (text.isEmpty()) {
            m_notices->removeNotice();
            m_notices->setWindowTitle(QStringLiteral("  "));
            return;
        }
        m_notices->setWindowTitle(title);
        m_notices->DISBMESS({text}, false);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    // 4 and 5. The main window, maximised, with EXIT on its close box.
    m_mainWindow->setWindowTitle(MainWindow::caption(m_settings));
    m_mainWindow->setWindowIcon(MainWindow::programIcon(m_settings.main_dir));
    QApplication::setWindowIcon(m_mainWindow->windowIcon());
    m_mainWindow->setOnConfirmedClose([this] { endEventWait(); });
    // A system shutdown asks as the close box does, where the session lets the program ask.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (m_ended)
            return;
        if (!manager.allowsInteraction())
            return;
        const bool yes = m_mainWindow->EXIT();
        manager.release();
        if (yes)
            endEventWait();
        else
            manager.cancel();
    });
    m_mainWindow->showMaximized();

    // 6. Deleted records are invisible (the store's own rule); texts compare exactly.
    m_session->setExact(true);

    // 8. Every error that escapes an event handler goes to ERRHAND; F1 opens the help.
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        app->setErrorSink(
            [this](std::exception_ptr error, const QString& procedure, const QString& statement) {
                m_errors->handle(error, procedure, statement);
            });
    m_help->installF1();

    // 9. The serial library, with the virtual scoreboard's window behind the port mapped to it.
    if (!step(QStringLiteral("main"), QStringLiteral("SerialPorts(main_dir)"), [&] {
            m_ports = std::make_unique<board::SerialPorts>(m_settings.main_dir);
            m_scoreboard = std::make_unique<board::Scoreboard>(m_settings, *m_ports, *m_dialogs);
        }))
        return false;
    tellPortMapProblems();
    m_virtualBoard =
        new boardsim::VirtualBoardWindow(m_ports->virtualBoard(), m_settings, m_mainWindow.get());

    // 10. The three tables every screen expects, in work areas 1, 2 and 3.
    if (!step(QStringLiteral("GF"), QStringLiteral("GF(\"0\", \"WORKOUT\", true)"),
              [&] { m_session->GF(QStringLiteral("0"), QStringLiteral("WORKOUT"), true); }))
        return false;
    if (!step(QStringLiteral("GF"), QStringLiteral("GF(\"0\", \"SET\", true)"),
              [&] { m_session->GF(QStringLiteral("0"), QStringLiteral("SET"), true); }))
        return false;
    if (!step(QStringLiteral("GF"), QStringLiteral("GF(\"0\", \"SYSCOM\", false)"),
              [&] { m_session->GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false); }))
        return false;

    // 11. The settings.
    if (!step(QStringLiteral("SYSINIT"), QStringLiteral("SYSINIT()"),
              [&] { core::SYSINIT(*m_session, m_settings); }))
        return false;

    // 12. The main menu.
    m_context = std::make_unique<ProgramContext>(
        ProgramContext{m_settings, *m_session, *m_dialogs, *m_notices, *m_errors, *m_ports, *m_scoreboard,
                       m_capsLock, *m_help, m_mainWindow.get(), m_virtualBoard});
    m_menu = new MainMenu(m_mainWindow->menuBar(), m_settings, this);
    m_menu->connect(MainMenu::Names::exit, [this] { endEventWait(); });
    m_menu->connect(MainMenu::Names::systemSettings, [this] { openSystemScreen(); });
    m_menu->connect(MainMenu::Names::reIndexFiles, [this] { reindex(); });
    for (const char* mode : {"BACKUP", "RESTORE"}) {
        m_menu->connect(QLatin1String(mode) == QLatin1String("BACKUP") ? MainMenu::Names::backup
                                                                       : MainMenu::Names::restore,
                        [this, mode] {
                            BackupScreen* screen = BackupScreen::open(*m_context, QString::fromLatin1(mode));
                            // A restored data folder brings its own settings.
                            connect(screen, &BackupScreen::restored, this, &Program::settingsChanged,
                                    Qt::UniqueConnection);
                        });
    }
    m_menu->connect(MainMenu::Names::update,
                    [this] { UpdateScreen::open(*m_context, [this] { endEventWait(); }); });
    m_menu->connect(MainMenu::Names::helpItem, [this] { m_help->showContents(); });
    m_menu->connect(MainMenu::Names::onTheWeb, [this] { Shell::GOURL(m_settings.home_page); });
    m_menu->connect(MainMenu::Names::about, [this] { showAbout(); });
    connectScreens(*m_menu, *m_context);
    connect(m_menu, &MainMenu::unavailable, this, [this](const QString& item) {
        m_dialogs->ask({QStringLiteral("\"%1\" is not available in this version.").arg(item), item,
                        core::Dialogs::Icon::Information, core::Dialogs::Buttons::Ok,
                        core::Dialogs::Answer::Ok});
    });
    settingsChanged();
    return true;
}

int Program::exec()
{
    const int code = m_ended ? 0 : QCoreApplication::exec();
    shutDown();
    return code;
}

void Program::endEventWait()
{
    m_ended = true;
    m_mainWindow->setAskOnClose(false);
    QCoreApplication::exit(0);
}

void Program::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (m_menu != nullptr)
        m_menu->remove();
    if (m_session) {
        if (m_session->inWork())
            m_session->rollbackWork();
        m_session->closeAll();
    }
    if (m_ports)
        m_ports->flush(2000);
    if (m_mainWindow) {
        m_mainWindow->setAskOnClose(false);
        m_mainWindow->hide();
    }
}

void Program::openSystemScreen()
{
    // A screen that was closed is on its way out (deleted later); a new one takes its place.
    if (m_system != nullptr && m_system->isVisible()) {
        m_system->showMaximized();
        m_system->raise();
        m_system->activateWindow();
        return;
    }
    m_system = new SystemScreen(*m_context, m_mainWindow.get());
    connect(m_system, &SystemScreen::settingsReloaded, this, &Program::settingsChanged);
    m_system->showMaximized();
}

SystemScreen* Program::systemScreen() const
{
    return m_system.data();
}

// Lines of PORTS.INI that could not be read leave their ports on the defaults, which may be
// another device than the coach meant: the coach is told which lines they were.
void Program::tellPortMapProblems()
{
    // Told as the store's repairs are told.
    if (const QStringList lines = m_ports->portMap().problemReport(); !lines.isEmpty())
        m_session->warning(lines.join(QLatin1Char('\n')));
}

void Program::reindex()
{
    m_session->FIXINDX();
}

void Program::showAbout()
{
    auto* about = new AboutBox(m_settings, m_mainWindow.get());
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

QString Program::boardSummary() const
{
    static const QHash<QString, QString> names = {{QStringLiteral("ZOR"), QStringLiteral("ZOR")},
                                                  {QStringLiteral("DAK"), QStringLiteral("DAKTRONICS")},
                                                  {QStringLiteral("COL"), QStringLiteral("COLORADO")},
                                                  {QStringLiteral("KYR"), QStringLiteral("KYROTEC")},
                                                  {QStringLiteral("NON"), QStringLiteral("no scoreboard")}};
    const QString code = m_settings.sys_sbmfg.trimmed();
    QString text = QStringLiteral("Scoreboard: %1").arg(names.value(code, code));
    if (code != QLatin1String("NON")) {
        text += QStringLiteral(", %1 lane lines").arg(m_settings.sys_fixed);
        if (m_settings.sys_scroll > 0)
            text += QStringLiteral(" and a scrolling line");
        if (code == QLatin1String("ZOR") && m_settings.mess_num)
            text += QStringLiteral(", numeric");
    }
    text += QStringLiteral("; %1 lanes in the pool; port Com%2")
                .arg(m_settings.imaxlane)
                .arg(m_settings.time_com);
    if (m_ports) {
        const board::PortMap::Target target = m_ports->portMap().resolve(m_settings.time_com);
        if (target.kind == board::PortMap::Target::Kind::Virtual)
            text += QStringLiteral(" (virtual scoreboard)");
        else if (target.kind == board::PortMap::Target::Kind::Device)
            text += QStringLiteral(" (%1)").arg(target.device);
        else
            text += QStringLiteral(" (no device)");
    }
    return text;
}

void Program::settingsChanged()
{
    if (m_menu != nullptr)
        m_menu->refresh();
    m_mainWindow->showBoardSummary(boardSummary());
    emit settingsReloaded();
}

} // namespace vornella::ui
