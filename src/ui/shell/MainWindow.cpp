/*
 * Shows the desktop behind the screens, with logo, welcome text and a status line, and decides
 * whether the program may be closed. A close request goes through EXIT() while m_askOnClose holds;
 * a Yes clears that flag and then calls the function set with setOnConfirmedClose(). Code that
 * ends the program by another way clears the flag first, and the window then closes without the
 * question and without that call.
 */
#include "ui/shell/MainWindow.h"

#include "store/FileNames.h"
#include "ui/shell/HelpWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vornella::ui {

MainWindow::MainWindow(const core::SysSettings& settings, core::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(caption(settings));
    // F1 pressed in a child that names no topic of its own climbs up to this window and opens this
    // page.
    setProperty(HelpWindow::topicProperty, int(HelpWindow::GettingStarted));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("desktop"));
    auto* layout = new QVBoxLayout(central);
    auto* logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QIcon(QStringLiteral(":/program/zor-icon-64.png")).pixmap(128, 128));
    // The label shows HTML, so version and date are escaped; a "<" in either would otherwise be
    // read as markup. Passing both to one arg() call keeps a "%2" inside the version from being
    // taken as a placeholder.
    auto* name = new QLabel(QStringLiteral("<h1>ZOR VORNELLA2</h1><p>Version %1 - %2</p>"
                                           "<p>Choose a screen from the menu; press F1 for help.</p>")
                                .arg(settings.sys_version.toHtmlEscaped(), settings.sys_date.toHtmlEscaped()),
                            central);
    name->setObjectName(QStringLiteral("welcome"));
    name->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addStretch();
    setCentralWidget(central);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("boardSummary"));
    statusBar()->addWidget(m_summary, 1);
}

QString MainWindow::caption(const core::SysSettings& settings)
{
    return QStringLiteral("ZOR VORNELLA2 - ") + settings.sys_version + QStringLiteral(" - ") +
           settings.sys_date;
}

QIcon MainWindow::programIcon(const QString& mainDir)
{
    const QString graphics = store::FileNames::resolve(mainDir, QStringLiteral("GRAPHICS"));
    const QString file = store::FileNames::resolve(graphics, QStringLiteral("ZOR.ICO"));
    QIcon icon(file);
    // A QIcon made from a file name doesn't report a failed load. A missing file is caught by
    // exists(), and one that is there but can't be read as an image by its empty list of sizes.
    if (!QFileInfo::exists(file) || icon.availableSizes().isEmpty())
        icon = QIcon(QStringLiteral(":/program/zor-icon-64.png"));
    return icon;
}

// Anything but Yes counts as staying in the program.
bool MainWindow::EXIT()
{
    return m_dialogs.ask({QStringLiteral("Do you really want to exit VORNELLA?"),
                          QStringLiteral("Exiting VORNELLA"), core::Dialogs::Icon::Question,
                          core::Dialogs::Buttons::YesNo, core::Dialogs::Answer::No}) ==
           core::Dialogs::Answer::Yes;
}

void MainWindow::showBoardSummary(const QString& text)
{
    m_summary->setText(text);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The decision to end was taken elsewhere, so m_onClose isn't called on this path.
    if (!m_askOnClose) {
        event->accept();
        return;
    }
    if (!EXIT()) {
        event->ignore();
        return;
    }
    event->accept();
    // The flag is cleared before the callback, so a further close that the callback sets off is
    // accepted at once and doesn't ask again.
    m_askOnClose = false;
    if (m_onClose)
        m_onClose();
}

} // namespace vornella::ui
