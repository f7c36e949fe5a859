#include "ui/scoreboard/DeckDisplay.h"

#include "core/SysSettings.h"
#include "deck/DeckSound.h"
#include "run/LaneRunEngine.h"
#include "ui/scoreboard/DeckBeeps.h"
#include "ui/scoreboard/KeptBeside.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace vornella::ui {

// The cues hold a bare pointer to the sound, so m_sound is declared before m_cues and outlives it.
// With the sound option off they get null even when a sound was passed in. The layout's first size
// is provisional; layout() replaces it as soon as the window's size differs.
DeckDisplay::DeckDisplay(run::LaneRunEngine& engine, const core::DeckOptions& options, QWidget* screen,
                         std::unique_ptr<deck::DeckSound> sound)
    : QWidget(screen, Qt::Window), m_sound(std::move(sound)),
      m_cues(engine, options.amberSeconds, options.sound ? m_sound.get() : nullptr),
      m_layout(QSize(1024, 768), m_cues.lanes())
{
    setObjectName(QStringLiteral("DECK"));
    setWindowTitle(QStringLiteral("DECK DISPLAY"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The whole window is painted every time: nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    m_cues.setOnChange([this] { update(); });
}

DeckDisplay::~DeckDisplay() = default;

QPushButton* DeckDisplay::button(QWidget* screen, std::function<run::LaneRunEngine&()> engine)
{
    auto* b = new QPushButton(QStringLiteral("DECK DISPLAY"), screen);
    b->setObjectName(QStringLiteral("cmdDECK"));
    b->setToolTip(QStringLiteral("SHOW THE LANES FULL SCREEN FOR THE SWIMMERS"));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, screen, [screen, engine] { openFor(screen, engine()); });
    return b;
}

DeckDisplay* DeckDisplay::of(const QWidget* screen)
{
    return screen ? screen->findChild<DeckDisplay*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DeckDisplay* DeckDisplay::openFor(QWidget* screen, run::LaneRunEngine& engine)
{
    if (DeckDisplay* open = of(screen)) {
        if (auto* beside = open->findChild<KeptBeside*>(QString(), Qt::FindDirectChildrenOnly))
            beside->bringForward();
        open->raise();
        open->activateWindow();
        return open;
    }
    const core::DeckOptions options = core::DeckOptions::load(engine.settings().main_dir);
    auto* deck =
        new DeckDisplay(engine, options, screen, options.sound ? std::make_unique<DeckBeeps>() : nullptr);
    QScreen* monitor = chosenScreen(options, screen);
    if (screen != nullptr && monitor == screen->screen())
        deck->showBeside(screen);
    else
        deck->showOn(monitor);
    return deck;
}

void DeckDisplay::closeFor(QWidget* screen)
{
    // Deleted at once, not later: the lane engine it watches goes with the screen.
    delete of(screen);
}

QScreen* DeckDisplay::chosenScreen(const core::DeckOptions& options, const QWidget* screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens)
        if (!options.monitor.isEmpty() && s->name() == options.monitor)
            return s;
    // Reached when no monitor is named or the named one is not connected. With the lane screen on
    // the first of two monitors the second is taken; with a single monitor the loop finds nothing
    // and that one is returned.
    QScreen* own = screen ? screen->screen() : QGuiApplication::primaryScreen();
    for (QScreen* s : screens)
        if (s != own)
            return s;
    return own;
}

void DeckDisplay::showOn(QScreen* monitor)
{
    showFullScreenOn(this, monitor);
}

void DeckDisplay::showFullScreenOn(QWidget* window, QScreen* monitor)
{
    if (monitor != nullptr) {
        // The size it comes back to when it leaves full screen: most of the monitor, centred.
        const QRect area = monitor->availableGeometry();
        QRect normal(QPoint(0, 0), area.size() * 3 / 4);
        normal.moveCenter(area.center());
        window->setScreen(monitor);
        window->setGeometry(normal);
    }
    window->showFullScreen();
    window->raise();
    window->activateWindow();
}

bool DeckDisplay::leaveFullScreenKey(QWidget* window, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    if (window->isFullScreen())
        window->showNormal();
    event->accept();
    return true;
}

void DeckDisplay::switchFullScreen(QWidget* window)
{
    if (window->isFullScreen())
        window->showNormal();
    else
        window->showFullScreen();
}

void DeckDisplay::showBeside(QWidget* screen)
{
    // On the monitor of the screen's controls: in the room they leave, the keys left with them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // However little room the screen leaves, the deck takes no more.
    setMinimumSize(32, 24);
    // The window manager keeps a window above the one it is transient for, which it reads when the
    // window is mapped; the platform names that window only for a window of the dialog kind.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    create();
    if (QWindow* own = windowHandle()) {
        screen->window()->winId();
        own->setTransientParent(screen->window()->windowHandle());
    }
    auto* beside = new KeptBeside(this, screen, this);
    beside->place();
    show();
    raise();
}

QList<deck::DeckRow> DeckDisplay::rows() const
{
    QList<deck::DeckRow> out;
    for (const int n : m_cues.shownLanes())
        out.append(m_cues.row(n));
    return out;
}

const deck::DeckLayout& DeckDisplay::layout() const
{
    // Made again only when the window's size or the shown lanes changed: lanes with nothing loaded
    // take no rows, so that the lanes in use share the whole height.
    const QList<int> lanes = m_cues.shownLanes();
    if (m_layout.size() != size() || m_layout.laneNumbers() != lanes)
        m_layout = deck::DeckLayout(size(), lanes);
    return m_layout;
}

void DeckDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_painter.paint(p, layout(), rows(), m_cues.soundOn());
}

void DeckDisplay::keyPressEvent(QKeyEvent* event)
{
    if (!leaveFullScreenKey(this, event))
        QWidget::keyPressEvent(event);
}

void DeckDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    switchFullScreen(this);
    event->accept();
}

void DeckDisplay::mousePressEvent(QMouseEvent* event)
{
    if (m_cues.soundOn() && event->button() == Qt::LeftButton) {
        for (const int n : layout().laneNumbers())
            if (layout().row(n).lane.contains(event->position().toPoint()))
                m_cues.setMuted(n, !m_cues.muted(n));
    }
    QWidget::mousePressEvent(event);
}

} // namespace vornella::ui
