/*
 * Runs the backup and the restore of the data folder from one small modal window whose mode is
 * fixed when it is built. browse() fills m_driveId and enables the action button only for a usable
 * choice. The button then leads to backUp() or restore(), which both ask first, do the work
 * through the exchange classes and report the outcome from a ZipReport. A restore closes the other
 * screens before it touches the data, then reads the settings again and emits restored(). open()
 * keeps track of the one screen in use.
 */
#include "ui/utilities/BackupScreen.h"

#include "boardsim/VirtualBoardWindow.h"
#include "core/Sysinit.h"
#include "exchange/Backup.h"
#include "exchange/Restore.h"
#include "library/LibraryFunctions.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/NoticeWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

using core::Dialogs;

// The screen deletes itself when closed, and the QPointer then turns null by itself, so open()
// never meets a dangling pointer.
QPointer<BackupScreen>& openScreen()
{
    static QPointer<BackupScreen> screen;
    return screen;
}

bool isBackup(const QString& mode)
{
    return mode == QLatin1String("BACKUP");
}

// The cause of a failure, on a line below the screen's own message.
QString withCause(const QString& text, const exchange::ZipReport& report)
{
    return report.message.isEmpty() ? text : text + QStringLiteral("\n\n") + report.message;
}

} // namespace

// Whatever is not exactly BACKUP becomes RESTORE here, so m_mode has just two values and the later
// tests of it are enough.
BackupScreen::BackupScreen(ProgramContext& context, const QString& mode, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_context(context), m_mode(isBackup(mode) ? QStringLiteral("BACKUP") : QStringLiteral("RESTORE"))
{
    setObjectName(QStringLiteral("backup"));
    setWindowTitle(m_mode);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    const bool backup = isBackup(m_mode);
    auto* outer = new QVBoxLayout(this);
    m_select = label(this, "lblSELECT",
                     backup ? QStringLiteral("SELECT A DIRECTORY FOR THE BACKUP")
                            : QStringLiteral("SELECT THE BACKUP FILE TO RESTORE"));
    QFont bold = m_select->font();
    bold.setBold(true);
    m_select->setFont(bold);
    outer->addWidget(m_select);

    auto* choice = new QHBoxLayout;
    m_directory = named(new QLineEdit(this), "txtDIRECTORY");
    CapsLock::typesAsTyped(m_directory);
    m_directory->setReadOnly(true);
    m_directory->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, QLatin1Char('W'))));
    m_browse = button(this, "cmdBROW", QStringLiteral("BROWSE"));
    choice->addWidget(m_directory, 1);
    choice->addWidget(m_browse);
    outer->addLayout(choice);

    auto* buttons = new QHBoxLayout;
    m_do = button(this, "cmdDO", backup ? QStringLiteral("BACKUP") : QStringLiteral("RESTORE"));
    m_exit = button(this, "cmdEXIT", QStringLiteral("EXIT"));
    // Stays off until browse() has a choice, so backUp() and restore() can count on a non-empty
    // m_driveId.
    m_do->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(m_do);
    buttons->addWidget(m_exit);
    outer->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, &BackupScreen::browse);
    connect(m_do, &QPushButton::clicked, this, [this] {
        if (isBackup(m_mode))
            backUp();
        else
            restore();
    });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

void BackupScreen::showChoice()
{
    m_directory->setText(QDir::toNativeSeparators(m_driveId));
    // Shows the start of a long path, not its end.
    m_directory->setCursorPosition(0);
}

// The two modes treat Cancel differently: a cancelled folder choice empties m_driveId and turns
// the button off, while a cancelled file choice keeps what was chosen before. A file whose name is
// no archive name clears the choice too.
void BackupScreen::browse()
{
    if (isBackup(m_mode)) {
        const QString folder = m_context.dialogs.chooseFolder(
            QStringLiteral("Select the drive and folder to save backup to"), QDir::homePath());
        // absolutePath() brings no closing slash for a plain folder, so one is added: /home/data
        // becomes /home/data/.
        m_driveId = folder.isEmpty() ? QString() : QDir(folder).absolutePath() + u'/';
        // Nothing to back up into until a folder is chosen.
        m_do->setEnabled(!m_driveId.isEmpty());
        showChoice();
        return;
    }
    const QString file =
        m_context.dialogs.chooseOpenFile(QStringLiteral("Select the file to restore from"), QDir::homePath(),
                                         QStringLiteral("select the file (*.zip)"));
    if (file.isEmpty())
        return;
    // Only the file's name is tested at this point; its content is left to the restore.
    if (exchange::Backup::isArchiveName(QFileInfo(file).fileName())) {
        m_driveId = QFileInfo(file).absoluteFilePath();
        m_do->setEnabled(true);
        showChoice();
        return;
    }
    m_context.dialogs.refuse(QStringLiteral("The file you selected is not a VORNELLA2 backup"),
                             QStringLiteral("Invalid file"));
    m_driveId.clear();
    m_do->setEnabled(false);
    showChoice();
    m_directory->setFocus();
}

// Nothing is written before backUpTo(): a No to the question or an empty name from
// archiveToWrite() ends it earlier. The success boxes come only after report.complete(), so an
// incomplete archive is never announced as a backup.
void BackupScreen::backUp()
{
    const QString shown = QDir::toNativeSeparators(m_driveId);
    if (m_context.dialogs.ask(
            {QStringLiteral("DO YOU WANT TO ZIP THIS BACKUP TO ") + shown + QStringLiteral(" ? "),
             QStringLiteral("Zip?"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
             Dialogs::Answer::Yes}) != Dialogs::Answer::Yes)
        return;
    const QString archive = archiveToWrite();
    if (archive.isEmpty())
        return;
    exchange::ZipReport report;
    {
        // The inner block ends BusyCursor before a message box opens.
        BusyCursor busy;
        report =
            exchange::Backup::backUpTo(m_context.settings.main_dir, archive, {}, m_context.session.lockWait);
    }
    if (!report.complete()) {
        m_context.dialogs.refuse(
            withCause(QStringLiteral("There were files that were not backed up!"), report),
            QStringLiteral("Error - files were not backed up"));
        return;
    }
    m_context.dialogs.ask({QStringLiteral("The data has been backed up!"), QStringLiteral("Process Complete"),
                           Dialogs::Icon::Information, Dialogs::Buttons::Ok, Dialogs::Answer::Ok});
    m_context.dialogs.ask(
        {QStringLiteral("The files have been zipped to ") + QDir::toNativeSeparators(archive),
         QStringLiteral("Backup Complete"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
         Dialogs::Answer::Ok});
}

QString BackupScreen::archiveToWrite()
{
    const QDir folder(m_driveId);
    const QString name = exchange::Backup::archiveName(today());
    const QString archive = folder.absoluteFilePath(name);
    // A backup of the same day is there already: replaced only when the coach says so.
    if (!QFileInfo::exists(archive))
        return archive;
    if (m_context.dialogs.ask(
            {QStringLiteral("THE BACKUP ") + name + QStringLiteral(" IS ALREADY IN ") +
                 QDir::toNativeSeparators(m_driveId) +
                 QStringLiteral(".\n\nDO YOU WANT TO REPLACE IT? (NO: CHOOSE ANOTHER NAME FOR THIS BACKUP)"),
             QStringLiteral("Replace backup?"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
             Dialogs::Answer::No}) == Dialogs::Answer::Yes)
        return archive;
    // Another name the restore takes: VNBU_ first and .ZIP last, the next number free suggested.
    QString suggested;
    // The empty string gets the loop going, and chopped(4) drops the .ZIP. With VNBU_MMDDYY.ZIP
    // and VNBU_MMDDYY_2.ZIP in the folder, n = 2 is taken and n = 3 gives VNBU_MMDDYY_3.ZIP.
    for (int n = 2; suggested.isEmpty() || QFileInfo::exists(folder.absoluteFilePath(suggested)); ++n)
        suggested = name.chopped(4) + QStringLiteral("_%1.ZIP").arg(n);
    QString chosen = folder.absoluteFilePath(suggested);
    // Asks until the name fits or the coach cancels; each new round starts from the name just
    // refused, so that it can be corrected.
    for (;;) {
        chosen =
            m_context.dialogs.chooseSaveFile(QStringLiteral("Save this backup as"), chosen,
                                             QStringLiteral("VORNELLA2 backups (VNBU_*.ZIP VNBU_*.zip)"));
        if (chosen.isEmpty())
            return QString();
        // A name typed without an ending gets one: VNBU_SPRING becomes VNBU_SPRING.ZIP. A name
        // with another ending is left as it is for the test below.
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".ZIP");
        if (exchange::Backup::isArchiveName(QFileInfo(chosen).fileName()))
            return QFileInfo(chosen).absoluteFilePath();
        m_context.dialogs.refuse(QStringLiteral("A BACKUP'S NAME STARTS WITH VNBU_ AND ENDS WITH .ZIP, SO "
                                                "THAT RESTORE TAKES IT. PLEASE CHOOSE SUCH A NAME."),
                                 QStringLiteral("Invalid file"));
    }
}

// Looks only at the main window's direct children that are visible windows of their own. Notices,
// help and the virtual board stay open. It stops at the first window that refuses to close; those
// closed before it stay closed.
bool BackupScreen::closeOtherScreens()
{
    QWidget* main = m_context.mainWindow;
    if (main == nullptr)
        return true;
    const QList<QWidget*> windows = main->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* window : windows) {
        // This screen can be such a child itself and must outlive the restore it runs.
        if (window == this || !window->isWindow() || !window->isVisible())
            continue;
        if (qobject_cast<NoticeWindow*>(window) || qobject_cast<HelpWindow*>(window) ||
            qobject_cast<boardsim::VirtualBoardWindow*>(window))
            continue;
        if (!window->close())
            return false;
    }
    return true;
}

// The order matters: question, other screens closed, data replaced, settings read again, receivers
// of restored() told, and only then the closing boxes. A No, or a screen that stays open, ends it
// before the data is touched.
void BackupScreen::restore()
{
    const QString shown = QDir::toNativeSeparators(m_driveId);
    // The question says what goes: the data in use gives way to the backup's.
    library::LibraryFunctions library(m_context.session);
    const qsizetype sets = library.sets().size();
    const qsizetype workouts = library.workouts().size();
    // With one set and three workouts this reads 1 SET AND 3 WORKOUTS.
    const QString current = QStringLiteral("%1 %2 AND %3 %4")
                                .arg(sets)
                                .arg(sets == 1 ? QStringLiteral("SET") : QStringLiteral("SETS"))
                                .arg(workouts)
                                .arg(workouts == 1 ? QStringLiteral("WORKOUT") : QStringLiteral("WORKOUTS"));
    if (m_context.dialogs.ask(
            {QStringLiteral("Do you want to restore from ") + shown + QStringLiteral(" ? ") +
                 QStringLiteral("\n\nTHE CURRENT DATA WILL BE REPLACED: THE ") + current +
                 QStringLiteral(" OF THE LIBRARY AND THE SETTINGS GIVE WAY TO THE BACKUP'S."),
             QStringLiteral("Restore from this file?"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
             Dialogs::Answer::No}) != Dialogs::Answer::Yes)
        return;
    // The other screens show the library about to be replaced: they close first.
    if (!closeOtherScreens()) {
        m_context.dialogs.refuse(
            QStringLiteral("There were files that were not restored\n\nClose the other screens first."),
            QStringLiteral("Error - files were not restored"));
        return;
    }
    exchange::ZipReport report;
    {
        BusyCursor busy;
        report = exchange::Restore::restore(m_context.session, m_driveId);
    }
    if (!report.complete()) {
        m_context.dialogs.refuse(withCause(QStringLiteral("There were files that were not restored"), report),
                                 QStringLiteral("Error - files were not restored"));
        return;
    }
    // m_context.settings still holds the values from before the restore; they are reloaded before
    // restored() goes out, so that its receivers see the new ones.
    core::SYSINIT(m_context.session, m_context.settings);
    emit restored();
    m_context.dialogs.ask({QStringLiteral("The data has been restored"), QStringLiteral("Process Complete"),
                           Dialogs::Icon::Information, Dialogs::Buttons::Ok, Dialogs::Answer::Ok});
    m_context.dialogs.ask({QStringLiteral("The backup files have been restored!"),
                           QStringLiteral("Files Restored"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
                           Dialogs::Answer::Ok});
}

// A visible screen in the same mode is brought forward; one in the other mode is closed and
// replaced, since the mode does not change after construction.
BackupScreen* BackupScreen::open(ProgramContext& context, const QString& mode)
{
    QPointer<BackupScreen>& screen = openScreen();
    if (screen && screen->isVisible() && screen->mode() == mode) {
        screen->raise();
        screen->activateWindow();
        return screen;
    }
    // WA_DeleteOnClose deletes later, from the event loop, so the old screen may still exist while
    // the pointer is already set to the new one.
    if (screen)
        screen->close();
    screen = new BackupScreen(context, mode, context.mainWindow);
    showClearOfBoard(screen, context.virtualBoard);
    return screen;
}

} // namespace vornella::ui
