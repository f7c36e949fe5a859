/*
 * Switches a remote-control server for the lanes on and off, shows how to reach it, and turns
 * remote requests into presses on the lane screen's own widgets. The REMOTE button drives
 * toggle(), which starts or stops the server; the server's changed signal then brings showState(),
 * which takes the button, the panel's visibility and the texts from the server's state.
 * ScreenLaneControl reads and operates the same buttons, boxes and lists the coach uses, so a
 * remote action runs through the handlers connected to them.
 */
#include "ui/scoreboard/RemotePanel.h"

#include "core/Dialogs.h"
#include "remote/QrCode.h"
#include "remote/RemoteOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::ui {

namespace {

// Both the fixed side of the picture's label and the limit the code is scaled to, in pixels.
constexpr int qrSide = 76;

// The code's modules with the four-module quiet zone a reader needs, scaled to whole pixels.
QPixmap qrPicture(const remote::QrCode& code)
{
    const int quiet = 4;
    const int modules = code.size + 2 * quiet;
    QImage image(modules, modules, QImage::Format_Mono);
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x)
            if (code.dark(x, y))
                image.setPixel(x + quiet, y + quiet, 1);
    // Whole-number scaling keeps each module the same size. A code 25 modules wide becomes 33 with
    // its margins, and 76 / 33 gives 2, so the picture is 66 pixels wide. The lower limit of 1
    // keeps a code wider than the label from being scaled to nothing.
    const int scale = std::max(1, qrSide / modules);
    return QPixmap::fromImage(image.scaled(modules * scale, modules * scale));
}

} // namespace

RemotePanel::RemotePanel(run::LaneControl& control, QString mainDir, core::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_control(control), m_mainDir(std::move(mainDir)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("fraREMOTE"));
    // The program's own size of text, not the lane rows' larger one: the panel shares the row of
    // buttons below the lanes.
    setFont(QApplication::font());
    // A child of the parent, not of this panel: the panel is hidden while the server is stopped,
    // and a button inside it would vanish with it.
    m_button = new QPushButton(QStringLiteral("REMOTE"), parent);
    m_button->setObjectName(QStringLiteral("cmdREMOTE"));
    m_button->setToolTip(QStringLiteral("RUN THE LANES FROM A PHONE OR TABLET ON THE POOL'S NETWORK"));
    m_button->setCheckable(true);
    // Keeps Enter in a surrounding dialog from pressing this button.
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::toggled, this, &RemotePanel::toggle);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_qr = new QLabel(this);
    m_qr->setObjectName(QStringLiteral("lblREMOTEQR"));
    m_qr->setFixedSize(qrSide, qrSide);
    m_qr->setAlignment(Qt::AlignCenter);
    h->addWidget(m_qr);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_url = new QLabel(this);
    m_url->setObjectName(QStringLiteral("lblREMOTEURL"));
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("lblREMOTECODE"));
    QFont big = m_code->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    m_code->setFont(big);
    m_lock = new QLabel(this);
    m_lock->setObjectName(QStringLiteral("lblREMOTELOCK"));
    for (QLabel* l : {m_url, m_code, m_lock})
        texts->addWidget(l);
    texts->addStretch();
    h->addLayout(texts);
    connect(&m_server, &remote::RemoteServer::changed, this, &RemotePanel::showState);
    setVisible(false);
}

// Runs on each change of the button that is not blocked. After a successful start it does nothing
// more itself; the display follows through the server's changed signal.
void RemotePanel::toggle(bool on)
{
    if (!on) {
        m_server.stop();
        return;
    }
    // Loaded at each switch-on, not once in the constructor. An error here skips the start
    // altogether, and its text is told in place of the server's.
    const remote::RemoteOptions where = remote::RemoteOptions::load(m_mainDir);
    // A line of VORNELLA.INI that names no port or no address of this machine is told as a port in
    // use is: the remote stays off rather than listen somewhere else.
    if (!where.error.isEmpty() || !m_server.start(m_control, where.port, where.address)) {
        m_dialogs.refuse((where.error.isEmpty() ? m_server.error() : where.error) +
                             QStringLiteral(". THE LANES RUN ON WITHOUT THE REMOTE."),
                         QStringLiteral("REMOTE"));
        // Without the block, unchecking the button would call toggle(false) from inside
        // toggle(true).
        const QSignalBlocker block(m_button);
        m_button->setChecked(false);
        showState();
    }
}

// The server's state wins over the button's. The button is corrected with its signals blocked,
// since toggled would otherwise start or stop the server again.
void RemotePanel::showState()
{
    const bool running = m_server.isRunning();
    if (m_button->isChecked() != running) {
        // Stopped from elsewhere (the screen closing).
        const QSignalBlocker block(m_button);
        m_button->setChecked(running);
    }
    setVisible(running);
    if (!running)
        return;
    const QString url = m_server.url();
    // The code is encoded and drawn only when the address changes; other updates, such as a phone
    // joining, keep the picture. It also survives a stop, so a restart at the same address reuses
    // it.
    if (url != m_qrFor) {
        m_qrFor = url;
        m_qr->setPixmap(qrPicture(remote::QrCode::encode(url)));
    }
    m_url->setText(url);
    m_code->setText(QStringLiteral("CODE ") + m_server.pairing().code());
    // A lock is told with the address that caused it; the other addresses can still pair.
    const QString lock = m_server.lockText();
    QString pages = QStringLiteral("PHONES: %1").arg(m_server.pages());
    if (m_server.deckDisplays() > 0)
        pages += QStringLiteral("  DECK DISPLAYS: %1").arg(m_server.deckDisplays());
    // A lock takes the line over in red and moves the counts to the tip. Without one, two phones
    // and one deck display read "PHONES: 2  DECK DISPLAYS: 1", and the empty style sheet undoes
    // the red.
    m_lock->setText(lock.isEmpty() ? pages : lock);
    m_lock->setToolTip(lock.isEmpty() ? QString() : pages);
    m_lock->setStyleSheet(lock.isEmpty() ? QString() : QStringLiteral("color: #c62828; font-weight: bold;"));
}

// A disabled list counts as offering nothing. Otherwise every entry is kept, even a blank one, so
// that a position in entries is the index pickFromList() expects. The current index is -1 when
// nothing is chosen.
run::LaneControl::Choices listChoices(const QComboBox* list)
{
    run::LaneControl::Choices c;
    if (!list->isEnabled())
        return c;
    for (int i = 0; i < list->count(); ++i)
        c.entries.append(list->itemText(i).trimmed());
    c.current = list->currentIndex();
    return c;
}

bool pickFromList(QComboBox* list, int index)
{
    if (!list->isEnabled() || index < 0 || index >= list->count())
        return false;
    list->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // it is emitted here for the handlers that wait for it. It goes out even when the index was
    // already current.
    emit list->activated(index);
    return true;
}

void ScreenLaneControl::pressLaneButton(int lane)
{
    if (laneLoaded(lane))
        laneWidgets(lane).button->click();
}

void ScreenLaneControl::pressStartAll()
{
    startAllButton()->click();
}

// Clicks instead of calling setChecked(), so that handlers of clicked run too. A click flips the
// box, hence the comparison first: asking for a hold on a box already checked must leave it alone.
void ScreenLaneControl::setHold(int lane, bool hold)
{
    QCheckBox* box = laneLoaded(lane) ? laneWidgets(lane).hold : nullptr;
    if (box && box->isEnabled() && box->isChecked() != hold)
        box->click();
}

run::LaneControl::Choices ScreenLaneControl::setChoices(int lane) const
{
    return shown(lane) ? listChoices(laneWidgets(lane).sets) : Choices();
}

run::LaneControl::Choices ScreenLaneControl::intervalChoices(int lane) const
{
    return shown(lane) ? listChoices(laneWidgets(lane).intervals) : Choices();
}

// The shown() test comes first so that the widgets of a lane that is not shown are never looked
// up; such a lane answers false, as a disabled list or an index out of range does.
bool ScreenLaneControl::pickSetEntry(int lane, int index)
{
    return shown(lane) && pickFromList(laneWidgets(lane).sets, index);
}

bool ScreenLaneControl::pickIntervalEntry(int lane, int index)
{
    return shown(lane) && pickFromList(laneWidgets(lane).intervals, index);
}

} // namespace vornella::ui
