#include "ui/shell/ScreenWidgets.h"

#include "core/ProgramOptions.h"
#include "store/FileNames.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace vornella::ui {

namespace {

class ClosedListFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QComboBox*>(watched);
        if (!list)
            return false;
        if (event->type() == QEvent::Wheel) {
            // Ignored, so that the page of controls beneath scrolls instead.
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::KeyPress || list->view()->isVisible())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            list->showPopup();
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // In a list that takes typing these move within the typed text.
            return !list->isEditable();
        default:
            // A letter would pick the first entry that begins with it; a list that takes typing
            // takes it as typing.
            return !list->isEditable() && !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }
};

} // namespace

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QIcon listPicture(const QString& graphicsFolder, const char* file)
{
    // An installation restored from elsewhere may spell the pictures in lower case.
    const QPixmap picture(store::FileNames::resolve(graphicsFolder, QString::fromLatin1(file)));
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Disabled);
    return icon;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

QLabel* refusalLabel(QWidget* parent, const char* name)
{
    QLabel* refusal = label(parent, name, QString());
    refusal->setWordWrap(true);
    QPalette red = refusal->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    refusal->setPalette(red);
    return refusal;
}

QSpinBox* spinner(QWidget* parent, const char* name, int low, int high, int step, int value)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void acceptTypedTimes(QLineEdit* box)
{
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^ {0,5}\\d{0,5}$|^ {0,2}\\d{0,3}:\\d{0,2}$")), box));
}

bool isConfirmKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

void chooseOnlyFromOpenList(QComboBox* list)
{
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new ClosedListFilter(list));
}

void onFocusLeave(QWidget* control, std::function<void(QWidget* now)> left)
{
    QObject::connect(qApp, &QApplication::focusChanged, control,
                     [control, left = std::move(left)](QWidget* old, QWidget* now) {
                         if (old == control && now && now != control && now->window() == control->window())
                             left(now);
                     });
}

void showCloseBox(QWidget* window, bool shown)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowCloseButtonHint) == shown)
        return;
    // setWindowFlags would give the window a new native window: that one starts at another place and
    // size, loses the maximised state, and the old one can stay painted on the desktop. The flags
    // are handed to the native window that is there instead.
    flags.setFlag(Qt::WindowCloseButtonHint, shown);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlags(flags);
}

void markRefused(QWidget* box, bool refused)
{
    box->setStyleSheet(refused ? QStringLiteral("background-color: red;") : QString());
    box->setProperty("refused", refused);
}

Qt::WindowFlags screenFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
           Qt::WindowCloseButtonHint;
}

namespace {

class TabStopKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                box->setFocusPolicy(box->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
        return QObject::eventFilter(watched, event);
    }
};

// Writes the size and place of the screen it watches into the ini file whenever the screen hides.
class PlaceKeeper : public QObject
{
public:
    PlaceKeeper(QWidget* screen, QString file) : QObject(screen), m_screen(screen), m_file(std::move(file))
    {
        screen->installEventFilter(this);
    }

    static QString key(const QWidget* screen) { return QStringLiteral("Windows/") + screen->objectName(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_screen && event->type() == QEvent::Hide && !m_screen->isMinimized()) {
            QSettings ini(m_file, QSettings::IniFormat);
            ini.setValue(key(m_screen), m_screen->saveGeometry());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_screen;
    QString m_file;
};

} // namespace

void tabStopWhileEditable(QLineEdit* box)
{
    box->installEventFilter(new TabStopKeeper(box));
    box->setFocusPolicy(box->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
}

namespace {

// The highest a window of the main window goes where it can (the board's window making room below
// it, a screen placed on the desktop): under the menu bar of the window it belongs to, which stays
// in reach.
int highestTop(const QWidget* window, const QRect& desk)
{
    int top = desk.top();
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const auto* menu = owner ? owner->findChild<QMenuBar*>() : nullptr;
    if (menu != nullptr && menu->isVisible())
        top = std::max(top, menu->mapToGlobal(QPoint(0, menu->height())).y());
    return top;
}

void placeClearOf(QWidget* window, QWidget* board)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect desk = screen->availableGeometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->sizeHint() + QSize(8, 32));
    constexpr int gap = 12;
    const QPoint corner(desk.right() - size.width() - 4 * gap, desk.bottom() - size.height() - 4 * gap);
    if (board == nullptr || !board->isVisible()) {
        window->move(corner);
        return;
    }
    // Below, above, beside the board or in the corner, kept on the desktop: the place covering the
    // least of the board.
    const QRect b = board->frameGeometry();
    const int x = b.center().x() - size.width() / 2;
    const int y = b.top();
    const QList<QPoint> places = {{x, b.bottom() + gap},
                                  {x, b.top() - gap - size.height()},
                                  {b.right() + gap, y},
                                  {b.left() - gap - size.width(), y},
                                  corner,
                                  {desk.right() - size.width(), desk.bottom() - size.height()}};
    const auto onDesk = [&](QPoint p) {
        p.setX(std::clamp(p.x(), desk.left(), std::max(desk.left(), desk.right() - size.width())));
        p.setY(std::clamp(p.y(), desk.top(), std::max(desk.top(), desk.bottom() - size.height())));
        return p;
    };
    QPoint at = corner;
    qint64 least = -1;
    for (QPoint p : places) {
        p = onDesk(p);
        const QRect covered = QRect(p, size).intersected(b);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (least < 0 || area < least) {
            least = area;
            at = p;
        }
    }
    if (least > 0) {
        // No place is clear of the board: the board goes up as far as it must for the window to
        // fit below it, where there is room for both.
        const int top = std::max(highestTop(board, desk), desk.bottom() - size.height() - gap - b.height());
        if (top < b.top() && top + b.height() + gap + size.height() <= desk.bottom() + 1) {
            board->move(b.left(), top);
            at = {onDesk({x, top}).x(), top + b.height() + gap};
        }
    }
    // A window the window manager has not framed yet is placed by its inside: its frame will have
    // the board's margins.
    if (window->frameGeometry() == window->geometry())
        at += board->geometry().topLeft() - board->frameGeometry().topLeft();
    window->move(at);
}

// The board's window comes over the window beside it, which keeps the keyboard. Where the two
// overlap, the window stays on top: the coach works its controls.
void bringForward(QWidget* board, const QWidget* beside)
{
    if (board->isVisible() && !board->isMinimized() &&
        !board->frameGeometry().intersects(beside->frameGeometry()))
        board->raise();
}

// For its first two seconds a window placed clear of the board follows the board's window, which
// the window manager places a moment after it shows; and the board comes forward once the window
// is up, placed and active (the window manager raises a window it activates).
class BoardFollower : public QObject
{
public:
    BoardFollower(QWidget* window, QWidget* board) : QObject(window), m_window(window), m_board(board)
    {
        board->installEventFilter(this);
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { deleteLater(); });
        comeForward();
    }
    ~BoardFollower() override
    {
        if (m_board)
            m_board->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's own frame is known once the window manager has placed it.
        if ((watched == m_board && (event->type() == QEvent::Move || event->type() == QEvent::Show)) ||
            (watched == m_window && event->type() == QEvent::Move)) {
            QTimer::singleShot(0, this, [this] {
                if (m_board)
                    placeClearOf(m_window, m_board);
            });
            comeForward();
        } else if (watched == m_window && event->type() == QEvent::WindowActivate) {
            comeForward();
        }
        return false;
    }

private:
    // After the window's own raise and activation, asked for on the way up.
    void comeForward()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_board)
                bringForward(m_board, m_window);
        });
    }

    QWidget* m_window;
    QPointer<QWidget> m_board;
};

} // namespace

void keepClearOf(QWidget* window, QWidget* board)
{
    placeClearOf(window, board);
    if (board != nullptr)
        new BoardFollower(window, board);
}

void showClearOfBoard(QWidget* screen, QWidget* board)
{
    screen->adjustSize();
    QWidget* over = screen->parentWidget() ? screen->parentWidget()->window() : nullptr;
    if (board != nullptr && board->isVisible())
        keepClearOf(screen, board);
    else if (over != nullptr)
        screen->move(over->geometry().center() - screen->rect().center());
    screen->show();
    screen->raise();
    screen->activateWindow();
}

void showRemembered(QWidget* screen, const QString& mainDir, bool maximised)
{
    const QString file = core::ProgramOptions::path(mainDir);
    const QByteArray kept =
        QSettings(file, QSettings::IniFormat).value(PlaceKeeper::key(screen)).toByteArray();
    new PlaceKeeper(screen, file);
    if (!kept.isEmpty() && screen->restoreGeometry(kept)) {
        // A place kept on a larger desktop comes back whole on this one, its title bar in reach. The
        // window is not framed yet: its inside is held to the desktop below a title bar's height,
        // and a window moved is given room for a frame all round.
        const QRect desk = screen->screen()->availableGeometry();
        const int title =
            std::max(24, screen->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, screen));
        if (!screen->isMaximized() && !desk.adjusted(0, title, 0, 0).contains(screen->geometry())) {
            QRect room = desk.adjusted(4, title + 8, -4, -4);
            // Below the main window's menu bar, where the screen fits there at its smallest.
            const QRect belowMenu =
                room.adjusted(0, std::max(0, highestTop(screen, desk) + title - room.top()), 0, 0);
            if (belowMenu.height() >= screen->minimumSize().height())
                room = belowMenu;
            QRect place = screen->geometry();
            place.setSize(place.size().boundedTo(room.size()).expandedTo(screen->minimumSize()));
            place.moveLeft(
                std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
            place.moveTop(
                std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
            screen->setGeometry(place);
        }
        screen->show();
        return;
    }
    if (maximised) {
        screen->showMaximized();
        return;
    }
    QWidget* over = screen->parentWidget() ? screen->parentWidget()->window() : nullptr;
    const QRect room = screen->screen()->availableGeometry();
    QSize size = screen->sizeHint().expandedTo(screen->minimumSizeHint());
    size = size.boundedTo(room.size() - QSize(16, 48));
    // The main window's menu bar stays in sight where the screen fits below it, at its smallest if
    // need be; a title bar and borders come round the screen's inside.
    constexpr int frameHeight = 32;
    const int menu = highestTop(screen, room);
    const int below = room.bottom() + 1 - menu - frameHeight;
    if (size.height() > below)
        size.setHeight(std::max(below, screen->minimumSizeHint().height()));
    const int top = size.height() <= below ? menu : room.top();
    screen->resize(size);
    QRect frame(QPoint(), size);
    // A maximised main window may not have heard its final size yet; its centre is the desktop's.
    const bool overPlaced = over != nullptr && over->isVisible() && !over->isMaximized();
    frame.moveCenter(overPlaced ? over->frameGeometry().center() : room.center());
    // The title bar stays on the screen.
    frame.moveTop(qBound(top, frame.top(), qMax(top, room.bottom() + 1 - frameHeight - frame.height())));
    frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
    screen->move(frame.topLeft());
    screen->show();
}

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace vornella::ui
