#pragma once

#include "core/SourceLine.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/ProgramContext.h"

#include <memory>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace vornella::boardsim {
class VirtualBoardWindow;
}

namespace vornella::ui {

class HelpWindow;
class MainMenu;
class MainWindow;
class NoticeWindow;
class SystemScreen;

// One run of the desktop program. start() takes the start-up steps in order: upper-case typing,
// the installation folder and the fixed settings, the main window, the fatal error handler, the
// serial library, WORKOUT and SET exclusively and SYSCOM shared in work areas 1 to 3, SYSINIT and
// the main menu. A failed step goes to ERRHAND. exec() waits for events; the way out closes every
// table and gives the menu bar back.
class Program : public QObject
{
    Q_OBJECT

public:
    // mainDir is the installation folder; dialogs, when given, answer in place of message boxes.
    explicit Program(const QString& mainDir, core::Dialogs* dialogs = nullptr);
    ~Program() override;

    // Steps 1 to 12; false when a step failed and ERRHAND ended the run.
    bool start();
    // Steps 13 and 14: the event wait, then the end.
    int exec();
    // Library > Exit, and a confirmed close of the main window: ends the event wait.
    void endEventWait();
    bool ended() const { return m_ended; }
    // Step 14: closes every table and removes the menu. Runs once; exec() calls it.
    void shutDown();

    void openSystemScreen();
    void reindex();
    void showAbout();

    core::SysSettings& settings() { return m_settings; }
    store::Session& session() { return *m_session; }
    core::ErrorHandler& errors() { return *m_errors; }
    core::Dialogs& dialogs() { return *m_dialogs; }
    board::SerialPorts& ports() { return *m_ports; }
    NoticeWindow* notices() const { return m_notices; }
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    MainMenu* menu() const { return m_menu; }
    HelpWindow* help() const { return m_help; }
    SystemScreen* systemScreen() const;
    ProgramContext& context() { return *m_context; }
    CapsLock& capsLock() { return m_capsLock; }

    // The line of the main window that tells how the board is set up.
    QString boardSummary() const;

signals:
    // SYSINIT has run again (the settings screen's Exit).
    void settingsReloaded();

private:
    template <typename Step>
    bool step(const QString& procedure, const QString& statement, Step&& body,
              core::SourceLine where = core::SourceLine::current());
    void settingsChanged();
    void tellPortMapProblems();

    QString m_mainDir;
    core::SysSettings m_settings;
    std::unique_ptr<core::Dialogs> m_ownDialogs;
    core::Dialogs* m_dialogs;
    std::unique_ptr<MainWindow> m_mainWindow;
    NoticeWindow* m_notices = nullptr;
    std::unique_ptr<core::ErrorHandler> m_errors;
    std::unique_ptr<store::Session> m_session;
    std::unique_ptr<board::SerialPorts> m_ports;
    std::unique_ptr<board::Scoreboard> m_scoreboard;
    CapsLock m_capsLock;
    HelpWindow* m_help = nullptr;
    boardsim::VirtualBoardWindow* m_virtualBoard = nullptr;
    std::unique_ptr<ProgramContext> m_context;
    MainMenu* m_menu = nullptr;
    QPointer<SystemScreen> m_system;
    bool m_ended = false;
    bool m_shutDown = false;
    QSet<QString> m_toldWarnings;
};

} // namespace vornella::ui
