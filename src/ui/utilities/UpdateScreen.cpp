/*
 * Takes the user from picking an update package to a finished update and the end of the program.
 * The constructor closes the session's tables, browse() records a file whose name is accepted and
 * enables the Update button, and update() asks, installs and passes the names of the installed
 * files to doUpdate(). A refused or failed install stops at a message with the screen still open,
 * so another file can be picked. open() keeps a single visible screen and hands it endProgram, the
 * callback that doUpdate() calls last.
 */
#include "ui/utilities/UpdateScreen.h"

#include "boardsim/VirtualBoardWindow.h"
#include "core/ProgramError.h"
#include "exchange/UpdatePackage.h"
#include "store/FileNames.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

using core::Dialogs;
using exchange::UpdatePackage;

// A QPointer, because the screen deletes itself on closing: the pointer then turns null instead of
// dangling.
QPointer<UpdateScreen>& openScreen()
{
    static QPointer<UpdateScreen> screen;
    return screen;
}

} // namespace

// m_updateFile starts as 30 blanks, so updateFile() is not empty before a choice; the enabled
// state of the Update button is what tells that a file was picked.
UpdateScreen::UpdateScreen(ProgramContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_context(context), m_updateFile(30, u' ')
{
    setObjectName(QStringLiteral("update"));
    setWindowTitle(QStringLiteral("Updating VORNELLA"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    QLabel* select = label(this, "lbldirectory", QStringLiteral("SELECT FILE TO UPDATE FROM"));
    QFont bold = select->font();
    bold.setBold(true);
    select->setFont(bold);
    outer->addWidget(select);
    auto* choice = new QHBoxLayout;
    m_directory = named(new QLineEdit(this), "txtdirectory");
    CapsLock::typesAsTyped(m_directory);
    m_directory->setReadOnly(true);
    m_directory->setText(m_updateFile);
    m_directory->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, QLatin1Char('W'))));
    QPushButton* browseButton = button(this, "cmdbrowse", QStringLiteral("Browse"));
    choice->addWidget(m_directory, 1);
    choice->addWidget(browseButton);
    outer->addLayout(choice);
    auto* buttons = new QHBoxLayout;
    m_update = button(this, "cmdUPDATE", QStringLiteral("Update"));
    m_update->setEnabled(false);
    QPushButton* exit = button(this, "cmdexit", QStringLiteral("Exit"));
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(exit);
    outer->addLayout(buttons);

    connect(browseButton, &QPushButton::clicked, this, &UpdateScreen::browse);
    connect(m_update, &QPushButton::clicked, this, &UpdateScreen::update);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    // Screens opened afterwards reopen what they need.
    m_context.session.closeAll();
}

void UpdateScreen::browse()
{
    const QString file =
        m_context.dialogs.chooseOpenFile(QStringLiteral("Select the file to update from"), QDir::homePath(),
                                         QStringLiteral("zor update(.zip) (*.zip)"));
    // Cancelling keeps an earlier choice and leaves the Update button as it was.
    if (file.isEmpty())
        return;
    const QString name = QFileInfo(file).fileName();
    // Only the name is judged here; the contents are first examined by install().
    if (!UpdatePackage::isPackageName(name)) {
        m_context.dialogs.refuse(QStringLiteral("The file ") + name +
                                     QStringLiteral(" you selected is not for this sytem"),
                                 QStringLiteral("Invalid update file"));
        return;
    }
    m_updateFile = QFileInfo(file).absoluteFilePath();
    m_directory->setText(QDir::toNativeSeparators(m_updateFile));
    m_directory->setCursorPosition(0);
    m_update->setEnabled(true);
}

void UpdateScreen::update()
{
    const QString shown = QDir::toNativeSeparators(m_updateFile);
    if (m_context.dialogs.ask({QStringLiteral("Do you want to update from ") + shown + QStringLiteral(" ? "),
                               QStringLiteral("update from this file?"), Dialogs::Icon::Question,
                               Dialogs::Buttons::YesNo, Dialogs::Answer::Yes}) != Dialogs::Answer::Yes)
        return;
    const QString mainDir = m_context.settings.main_dir;
    QString keyProblem;
    // A filled keyProblem also serves as the flag that skips the install; report then keeps its
    // initial state, which is why the test below looks at keyProblem first.
    const QByteArray key = UpdatePackage::trustedPublicKey(mainDir, &keyProblem);
    exchange::ZipReport report;
    QStringList installed;
    if (keyProblem.isEmpty()) {
        // Lives only to the end of this block, so it is gone before a message box opens.
        const BusyCursor busy;
        report = UpdatePackage::install(mainDir, m_updateFile, key, &installed);
    }
    if (!keyProblem.isEmpty() || report.result == exchange::ZipReport::Result::Refused) {
        m_context.dialogs.refuse(
            QStringLiteral("The update package was refused and nothing was installed.\n\n") +
                (keyProblem.isEmpty() ? report.message : keyProblem),
            QStringLiteral("Update refused"));
        return;
    }
    // Anything short of complete stops here, so doUpdate() runs only after a full install.
    if (!report.complete()) {
        // The message says what became of the files: put back, or which stay installed.
        m_context.dialogs.refuse(QStringLiteral("The update failed.\n\n") + report.message,
                                 QStringLiteral("Update failed"));
        return;
    }
    doUpdate(installed);
}

void UpdateScreen::doUpdate(const QStringList& installed)
{
    const QString mainDir = m_context.settings.main_dir;
    // 1. The package's own update step, from the update folder.
    bool hasStep = false;
    QString error;
    // A failed step leaves by exception before the logs, the port and the tables are touched, and
    // the program is not ended from here.
    if (!UpdatePackage::runUpdateStep(mainDir, installed, &hasStep, &error))
        throw core::ProgramError(1, error, QStringLiteral("do_update"), QStringLiteral("RUN UP0-00"));
    // 2. The error logs go to the trash.
    UpdatePackage::clearErrorLogs(m_context.session, mainDir, m_context.settings.data_dir);
    // 3. The board's port released, the tables closed, the installation folder current.
    m_context.scoreboard.close_port();
    // The constructor closed them once already; this covers whatever was opened since.
    m_context.session.closeAll();
    QDir::setCurrent(mainDir);
    // 4 and 5. The word to the coach, the restart program, and the end.
    m_context.dialogs.ask(
        {QStringLiteral("5 seconds after you click OK\nyou will be asked to restart the system"),
         QStringLiteral("Shutting down VORNELLA"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
         Dialogs::Answer::Ok});
    const QString restart = store::FileNames::resolve(mainDir, UpdatePackage::restartProgramName());
    // Detached, so that the restart program outlives this one.
    if (QFileInfo(restart).isFile())
        QProcess::startDetached(restart, {}, mainDir);
    // Qt carries out the deletion on close later, from the event loop, so endProgram can still be
    // read on the next lines.
    close();
    // Empty when the screen was built without open(), and calling an empty std::function throws.
    if (endProgram)
        endProgram();
}

UpdateScreen* UpdateScreen::open(ProgramContext& context, std::function<void()> endProgram)
{
    QPointer<UpdateScreen>& screen = openScreen();
    // A closed screen can still await its deletion, so a non-null pointer is not enough. When one
    // is visible it comes to the front and keeps its own endProgram; the one passed now is
    // dropped.
    if (screen && screen->isVisible()) {
        screen->raise();
        screen->activateWindow();
        return screen;
    }
    screen = new UpdateScreen(context, context.mainWindow);
    screen->endProgram = std::move(endProgram);
    showClearOfBoard(screen, context.virtualBoard);
    return screen;
}

} // namespace vornella::ui
