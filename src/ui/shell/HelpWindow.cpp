/*
 * Shows the program's help pages in one browsing window and opens the page that fits the place
 * where F1 was pressed. Once installF1() has put the window on the application as an event filter,
 * a key press leads from the focused widget to a topic number, from that to a page address, and on
 * to the browser. Screens take part by setting a topic property on a widget; wherever a topic or
 * its page cannot be found, the contents page is shown.
 */
#include "ui/shell/HelpWindow.h"

#include "ui/shell/ScreenWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// Several topics share a page and differ only in the part after #, which makes the browser scroll
// to that anchor. A topic left out of this map opens the contents page.
const QMap<int, QString>& pages()
{
    static const QMap<int, QString> map = {
        {HelpWindow::Contents, QStringLiteral("index.html")},
        {HelpWindow::GettingStarted, QStringLiteral("getting-started.html")},
        {HelpWindow::MainMenuTopic, QStringLiteral("main-menu.html")},
        {HelpWindow::SystemSettings, QStringLiteral("system-settings.html")},
        {HelpWindow::ScoreboardTypes, QStringLiteral("scoreboard-types.html")},
        {HelpWindow::PortTroubleshooting, QStringLiteral("port-troubleshooting.html")},
        {HelpWindow::Sets, QStringLiteral("sets.html")},
        {HelpWindow::Workouts, QStringLiteral("workouts.html")},
        {HelpWindow::RunScoreboard, QStringLiteral("run-scoreboard.html")},
        {HelpWindow::SetupScoreboard, QStringLiteral("setup-scoreboard.html")},
        {HelpWindow::EzWorkout, QStringLiteral("ez-workout.html")},
        {HelpWindow::RestInterval, QStringLiteral("sets.html#rest")},
        {HelpWindow::TestScoreboard, QStringLiteral("test-scoreboard.html")},
        {HelpWindow::TimeOfDay, QStringLiteral("time-of-day.html")},
        {HelpWindow::LibraryFunctions, QStringLiteral("library-functions.html")},
        {HelpWindow::Search, QStringLiteral("library-functions.html#search")},
        {HelpWindow::ExportImport, QStringLiteral("export-import.html")},
        {HelpWindow::BackupRestore, QStringLiteral("backup-restore.html")},
        {HelpWindow::Update, QStringLiteral("backup-restore.html#update")},
        {HelpWindow::MessageBoard, QStringLiteral("message-board.html")},
        {HelpWindow::Printing, QStringLiteral("library-functions.html#printing")},
        {HelpWindow::Errors, QStringLiteral("port-troubleshooting.html#errors")},
        {HelpWindow::TrainingLog, QStringLiteral("training-log.html")},
    };
    return map;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, screenFlags()), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("VORNELLA Help"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Web links open in the desktop's own browser, while links between the help pages are followed
    // in this window.
    m_browser->setOpenExternalLinks(true);
    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
    forward->setObjectName(QStringLiteral("cmdForward"));
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // The browser signals only changes in its history, so both buttons have to start out disabled.
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(760, 600);
}

QUrl HelpWindow::pageOf(int topic)
{
    // Search, for example, gives qrc:/help/library-functions.html#search. The inner lookup
    // supplies the contents page for an unknown topic, so Contents itself must stay in the map.
    return QUrl(QStringLiteral("qrc:/help/") + pages().value(topic, pages().value(Contents)));
}

int HelpWindow::topicOf(const QWidget* widget)
{
    // The nearest widget that carries a topic wins: one set on a window serves everything inside
    // it, and a single box can override it with its own.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant topic = w->property(topicProperty);
        if (topic.isValid())
            return topic.toInt();
    }
    return Contents;
}

void HelpWindow::showTopic(int topic)
{
    // The same browser is used for every topic, so Back also returns to pages opened earlier with
    // F1.
    m_browser->setSource(pageOf(topic));
    show();
    raise();
    activateWindow();
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

void HelpWindow::installF1()
{
    // The filter sees the events of every object in the application's main thread, so
    // eventFilter() must pass on whatever it does not handle. Qt drops the filter when this window
    // is destroyed.
    qApp->installEventFilter(this);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast to QKeyEvent. Qt delivers a key to the native window
    // object before the widget, and isWidgetType() lets that first delivery pass, since the cast
    // to QWidget below would be wrong for it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        // The focused widget is the better guide to where the user is; the receiver of the key
        // serves only when nothing has the focus.
        QWidget* focus = QApplication::focusWidget();
        showTopic(topicOf(focus != nullptr ? focus : static_cast<QWidget*>(watched)));
        // Ends the key press here, so neither the control nor its parents act on F1 as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vornella::ui
