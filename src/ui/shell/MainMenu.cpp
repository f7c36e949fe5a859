/*
 * Builds the menu bar and decides for each entry whether it can be chosen and what then runs. Two
 * tables share the object name as key: one holds the actions, filled while the bar is built, the
 * other the callbacks that connect() adds afterwards. refresh() derives the enabled states from
 * the callbacks and the current settings; it runs after construction, on each connect(), before a
 * drop-down opens, on certain bar events and again just before a chosen item runs. remove()
 * empties the bar and both tables.
 */
#include "ui/shell/MainMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace vornella::ui {

// The settings are kept by reference, so that refresh() sees later changes; they must outlive the
// menu. The bar must not be null here.
MainMenu::MainMenu(QMenuBar* bar, const core::SysSettings& settings, QObject* parent)
    : QObject(parent), m_bar(bar), m_settings(settings)
{
    setObjectName(QStringLiteral("MAIN"));
    m_bar->clear();

    QMenu* library = pad(QStringLiteral("&Library"), Names::library);
    item(library, QStringLiteral("&Sets"), Names::sets);
    item(library, QStringLiteral("&Workouts"), Names::workouts);
    library->addSeparator();
    item(library, QStringLiteral("&Library Functions"), Names::libraryFunctions);
    item(library, QStringLiteral("&Training Log"), Names::trainingLog);
    library->addSeparator();
    item(library, QStringLiteral("&Export"), Names::exportItem);
    item(library, QStringLiteral("&Import"), Names::importItem);
    library->addSeparator();
    item(library, QStringLiteral("E&xit"), Names::exit);

    QMenu* download = pad(QStringLiteral("&Download Options"), Names::downloadOptions);
    item(download, QStringLiteral("&Test Scoreboard"), Names::testScoreboard);
    item(download, QStringLiteral("&EZ Workout"), Names::ezWorkout);
    item(download, QStringLiteral("&Setup Scoreboard"), Names::setupScoreboard);
    item(download, QStringLiteral("&Run Scoreboard"), Names::runScoreboard);
    download->addSeparator();
    item(download, QStringLiteral("&Download to Pendant"), Names::downloadToPendant);
    item(download, QStringLiteral("&Print Download"), Names::printDownload);

    // A pad that acts directly, without a drop-down.
    QAction* messageBoard = m_bar->addAction(QStringLiteral("&Message Board"));
    // Named and registered by hand, because pad() would give it a drop-down and item() needs a
    // menu to put it in.
    messageBoard->setObjectName(QString::fromLatin1(Names::messageBoard));
    m_actions.insert(messageBoard->objectName(), messageBoard);
    QObject::connect(messageBoard, &QAction::triggered, this, [this] { run(Names::messageBoard); });

    QMenu* utilities = pad(QStringLiteral("&Utilities"), Names::utilities);
    item(utilities, QStringLiteral("&Time of Day Clock"), Names::timeOfDayClock);
    QMenu* backup = utilities->addMenu(QStringLiteral("&Backup"));
    // pad() adds to the bar alone, so its steps are repeated here for the nested menu. Its name
    // must differ from that of the item "Backup" inside it, or one would replace the other in
    // m_actions.
    backup->setObjectName(QString::fromLatin1(Names::backupMenu));
    backup->menuAction()->setObjectName(QString::fromLatin1(Names::backupMenu));
    m_actions.insert(backup->menuAction()->objectName(), backup->menuAction());
    QObject::connect(backup, &QMenu::aboutToShow, this, &MainMenu::refresh);
    item(backup, QStringLiteral("&Backup"), Names::backup);
    item(backup, QStringLiteral("&Restore"), Names::restore);
    item(utilities, QStringLiteral("Re-&Index Files"), Names::reIndexFiles);
    item(utilities, QStringLiteral("U&pdate"), Names::update);
    item(utilities, QStringLiteral("&System Settings"), Names::systemSettings);

    QMenu* help = pad(QStringLiteral("&Help"), Names::help);
    item(help, QStringLiteral("&Help"), Names::helpItem);
    help->addSeparator();
    item(help, QStringLiteral("&ZOR on the web"), Names::onTheWeb);
    help->addSeparator();
    item(help, QStringLiteral("&About..."), Names::about);

    // The bar itself has no "about to show": the rules are applied whenever the user reaches for it
    // (a click, or Alt and a pad's key) as well as whenever a drop-down opens.
    m_bar->installEventFilter(this);
    // No callback is connected yet, so this first pass disables everything except the entries that
    // open a menu.
    refresh();
}

QMenu* MainMenu::pad(const QString& text, const char* name)
{
    QMenu* menu = m_bar->addMenu(text);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    m_actions.insert(menu->menuAction()->objectName(), menu->menuAction());
    QObject::connect(menu, &QMenu::aboutToShow, this, &MainMenu::refresh);
    return menu;
}

// The name must be unique in the menu: a second insert under the same key would replace the first
// action, and refresh() would no longer reach it.
QAction* MainMenu::item(QMenu* menu, const QString& text, const char* name)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    m_actions.insert(action->objectName(), action);
    const QString key = action->objectName();
    // Written with QObject:: because this class's own connect() hides the inherited one. The key
    // is captured by value, as the slot runs long after this method has returned.
    QObject::connect(action, &QAction::triggered, this, [this, key] { run(key); });
    return action;
}

// Connecting a name again replaces its earlier callback. The refresh makes the change visible at
// once.
void MainMenu::connect(const char* itemName, std::function<void()> action)
{
    m_handlers.insert(QString::fromLatin1(itemName), std::move(action));
    refresh();
}

bool MainMenu::isConnected(const char* itemName) const
{
    return m_handlers.contains(QString::fromLatin1(itemName));
}

QAction* MainMenu::action(const QString& name) const
{
    return m_actions.value(name);
}

QList<QAction*> MainMenu::actions() const
{
    return m_actions.values();
}

void MainMenu::refresh()
{
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        const QString& name = it.key();
        QAction* action = it.value();
        // Pads and the nested menu have no callback of their own; without this exception they
        // would be disabled and their items out of reach.
        if (action->menu() != nullptr) {
            action->setEnabled(true);
            continue;
        }
        // With sys_sbmfg "ZOR " and a callback, Message Board is enabled, since the blank is
        // trimmed; with "DAK" it is disabled despite the callback.
        bool enabled = m_handlers.contains(name);
        // The pad follows the board type, and like every item waits for its screen.
        if (name == QLatin1String(Names::messageBoard))
            enabled = enabled && m_settings.sys_sbmfg.trimmed() == QLatin1String("ZOR");
        else if (name == QLatin1String(Names::downloadToPendant) ||
                 name == QLatin1String(Names::printDownload))
            enabled = !m_settings.incomplete && enabled;
        action->setEnabled(enabled);
    }
}

void MainMenu::run(const QString& name)
{
    // The rule is checked again at the moment of choosing: the settings may have been reloaded
    // since the bar was last drawn.
    refresh();
    QAction* action = m_actions.value(name);
    // Null for a name not in the table, as for every name after remove().
    if (action == nullptr || !action->isEnabled())
        return;
    const auto handler = m_handlers.constFind(name);
    if (handler == m_handlers.constEnd()) {
        emit unavailable(action->text().remove(QLatin1Char('&')));
        return;
    }
    // A copy: the handler may replace the menu's handlers (or end the program).
    const std::function<void()> call = handler.value();
    call();
}

void MainMenu::remove()
{
    // The bar pointer turns null by itself if the bar was destroyed first.
    if (m_bar != nullptr) {
        m_bar->removeEventFilter(this);
        m_bar->clear();
    }
    m_actions.clear();
    m_handlers.clear();
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress ||
                             event->type() == QEvent::Shortcut || event->type() == QEvent::ShortcutOverride ||
                             event->type() == QEvent::Enter))
        refresh();
    // The event is passed on, not consumed: the bar handles it after the states have been updated.
    return QObject::eventFilter(watched, event);
}

} // namespace vornella::ui
