/*
 * Paints the lanes held by a DeckFollower and asks for the pairing code when the follower needs
 * one. The follower's signals drive it: a changed feed resets the band, the code box and their
 * places, a counted second may sound a beep, and changed rows only repaint. Painting and mouse
 * clicks both go through rowsArea() and layout(), so they agree on where a lane lies. The mute
 * flags are kept here and apply to both the painted rows and the beeps.
 */
#include "ui/scoreboard/DeckFollow.h"

#include "remote/DeckFollower.h"
#include "ui/scoreboard/DeckDisplay.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace vornella::ui {

namespace {

using Feed = remote::DeckFollower::Feed;

// The band's colours: what is wrong in the run screen's red, what is on its way in amber, the feed
// back in green.
QString bandStyle(Feed feed)
{
    // This blue stays for NeedsCode, the one state whose case sets no colour of its own.
    const char* ground = "#1e3a5f";
    switch (feed) {
    case Feed::Lost:
        ground = "#b71c1c";
        break;
    case Feed::Pairing:
    case Feed::Connecting:
        ground = "#8a5a00";
        break;
    case Feed::Live:
        ground = "#1b5e20";
        break;
    case Feed::NeedsCode:
        break;
    }
    return QStringLiteral("QLabel { background: %1; color: white; padding: 0 12px; }")
        .arg(QLatin1String(ground));
}

} // namespace

// With sound off in the options the player is dropped here, so a null m_sound later means no beeps
// and no muting by click. The follower is held by reference and must outlive this window.
DeckFollow::DeckFollow(remote::DeckFollower& follower, const core::DeckOptions& options,
                       std::unique_ptr<deck::DeckSound> sound, QWidget* parent)
    : QWidget(parent, Qt::Window), m_follower(follower), m_sound(options.sound ? std::move(sound) : nullptr),
      m_layout(QSize(1024, 768), 1)
{
    setObjectName(QStringLiteral("DECK"));
    setWindowTitle(QStringLiteral("DECK DISPLAY - ") + follower.target());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);

    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("lblFEED"));
    m_band->setAlignment(Qt::AlignCenter);

    m_pairing = new QWidget(this);
    m_pairing->setObjectName(QStringLiteral("fraPAIR"));
    m_pairing->setStyleSheet(QStringLiteral("#fraPAIR { background: #202028; } QLabel { color: white; }"));
    auto* row = new QHBoxLayout(m_pairing);
    auto* label = new QLabel(QStringLiteral("PAIRING CODE"), m_pairing);
    m_code = new QLineEdit(m_pairing);
    m_code->setObjectName(QStringLiteral("txtCODE"));
    m_code->setMaxLength(6);
    m_code->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_code));
    m_code->setToolTip(QStringLiteral("THE 6-DIGIT CODE SHOWN BESIDE THE REMOTE BUTTON OF THE RUN"));
    m_pair = new QPushButton(QStringLiteral("PAIR"), m_pairing);
    m_pair->setObjectName(QStringLiteral("cmdPAIR"));
    m_pair->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(m_code, 1);
    row->addWidget(m_pair);
    // The validator accepts fewer than six digits, so Enter can arrive with a short code; the
    // length check here keeps such a code from being sent.
    const auto pair = [this] {
        if (m_code->text().size() == 6)
            m_follower.pair(m_code->text());
    };
    connect(m_code, &QLineEdit::returnPressed, this, pair);
    connect(m_pair, &QPushButton::clicked, this, pair);

    connect(&follower, &remote::DeckFollower::changed, this, &DeckFollow::feedChanged);
    connect(&follower, &remote::DeckFollower::secondCounted, this, &DeckFollow::secondCounted);
    connect(&follower, &remote::DeckFollower::rowsChanged, this, qOverload<>(&QWidget::update));
    // The signals report only later changes, so the present state is read once here, after the
    // widgets it touches exist.
    feedChanged();
}

DeckFollow::~DeckFollow() = default;

void DeckFollow::showOn(QScreen* monitor)
{
    DeckDisplay::showFullScreenOn(this, monitor);
}

QString DeckFollow::feedText() const
{
    return m_band->isHidden() ? QString() : m_band->text();
}

QRect DeckFollow::rowsArea() const
{
    // isHidden() follows the last setHidden() even before the window is shown, when isVisible()
    // would still be false. With a 64-pixel band the rows start at y = 64.
    QRect area = rect();
    if (!m_band->isHidden())
        area.setTop(m_band->geometry().bottom() + 1);
    return area;
}

QList<deck::DeckRow> DeckFollow::rows() const
{
    QList<deck::DeckRow> out;
    if (m_follower.feed() == Feed::Live) {
        out = m_follower.latest().rows;
    } else if (m_follower.lanesKnown()) {
        for (int n = 1; n <= m_follower.lanes(); ++n) {
            deck::DeckRow r;
            r.lane = n;
            out.append(r);
        }
    }
    // The flags of this display replace whatever the rows carried, in the live feed as well as in
    // the bare lane numbers.
    for (deck::DeckRow& r : out)
        r.muted = muted(r.lane);
    return out;
}

// Rebuilt only when the rows' area or the lane count has changed, which also replaces the
// constructor's provisional 1024 by 768. At least one lane is laid out, even while rows() is still
// empty.
const deck::DeckLayout& DeckFollow::layout() const
{
    const QSize size = rowsArea().size();
    const int lanes = std::max(1, m_follower.lanes());
    if (m_layout.size() != size || m_layout.lanes() != lanes)
        m_layout = deck::DeckLayout(size, lanes);
    return m_layout;
}

// The lane number is the index, so slot 0 goes unused and the eleven flags serve lanes 1 to 10;
// other lanes count as not muted.
bool DeckFollow::muted(int lane) const
{
    return lane >= 1 && lane < int(m_muted.size()) && m_muted.at(size_t(lane));
}

void DeckFollow::setMuted(int lane, bool muted)
{
    if (lane >= 1 && lane < int(m_muted.size())) {
        m_muted.at(size_t(lane)) = muted;
        update();
    }
}

void DeckFollow::feedChanged()
{
    const Feed feed = m_follower.feed();
    const QString message = m_follower.message();
    m_band->setText(message);
    m_band->setStyleSheet(bandStyle(feed));
    // Must come before place(), which measures the rows' area by whether the band is hidden.
    m_band->setHidden(message.isEmpty());
    const bool asking = feed == Feed::NeedsCode || feed == Feed::Pairing;
    m_pairing->setVisible(asking);
    // While a code is being tried the box stays in view but takes no input. It is enabled before
    // setFocus() below, because a disabled widget does not take the focus.
    m_pairing->setEnabled(feed == Feed::NeedsCode);
    if (feed == Feed::NeedsCode) {
        m_code->clear();
        m_code->setFocus();
    }
    place();
    update();
}

void DeckFollow::secondCounted()
{
    if (m_sound) {
        const remote::DeckFeed& feed = m_follower.latest();
        QList<std::optional<deck::DeckSound::Beep>> asked;
        // Stops at the shorter of the two lists, since a row is matched to its ask by position.
        // Muted lanes are left out before oneBeep() chooses, so they have no say in what sounds.
        for (qsizetype i = 0; i < feed.rows.size() && i < feed.asks.size(); ++i)
            if (!muted(feed.rows.at(i).lane))
                asked.append(feed.asks.at(i));
        if (const std::optional<deck::DeckSound::Beep> beep = deck::DeckCues::oneBeep(asked))
            m_sound->play(*beep);
    }
    update();
}

void DeckFollow::place()
{
    // The band: a twelfth of the height, its text as large as fits.
    const int bandHeight = std::max(40, height() / 12);
    // Set before rowsArea() is read below, which takes the band's bottom edge from this geometry.
    // A height of 768 gives a band of 64 and a text size of at most 28 pixels; the 24 taken from
    // the width is the style's 12 pixels of padding on each side.
    m_band->setGeometry(0, 0, width(), bandHeight);
    QFont bandFont = font();
    bandFont.setBold(true);
    bandFont.setPixelSize(std::max(14, bandHeight * 9 / 20));
    m_band->setFont(deck::DeckLayout::fittedFont(bandFont, m_band->text(), std::max(1, width() - 24)));
    // The code's box in the middle of the rows, large enough to type at from the pool.
    const QRect area = rowsArea();
    QFont formFont = font();
    // In a 1024 by 768 window with the band shown, 704 / 14 = 50 is held to 48, which makes the
    // box 864 by 144.
    formFont.setPixelSize(std::clamp(area.height() / 14, 16, 48));
    for (QWidget* w : m_pairing->findChildren<QWidget*>())
        w->setFont(formFont);
    m_pair->setMinimumWidth(QFontMetrics(formFont).horizontalAdvance(m_pair->text()) +
                            2 * formFont.pixelSize());
    const QSize form(std::min(area.width() - 20, formFont.pixelSize() * 18), formFont.pixelSize() * 3);
    m_pairing->setGeometry(
        QRect(QPoint(area.center().x() - form.width() / 2, area.center().y() - form.height() / 2), form));
}

void DeckFollow::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void DeckFollow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = rowsArea();
    // The window is marked as painting itself opaquely, so Qt does not clear this strip first.
    if (area.top() > 0)
        p.fillRect(QRect(0, 0, width(), area.top()), Qt::black);
    // The layout counts from the corner of the rows' area, not of the window.
    p.translate(area.topLeft());
    m_painter.paint(p, layout(), rows(), m_sound != nullptr);
}

void DeckFollow::keyPressEvent(QKeyEvent* event)
{
    if (!DeckDisplay::leaveFullScreenKey(this, event))
        QWidget::keyPressEvent(event);
}

void DeckFollow::mouseDoubleClickEvent(QMouseEvent* event)
{
    DeckDisplay::switchFullScreen(this);
    event->accept();
}

void DeckFollow::mousePressEvent(QMouseEvent* event)
{
    if (m_sound && event->button() == Qt::LeftButton) {
        // Undoes the shift made in paintEvent(): under a 64-pixel band, a click at y = 100 is
        // tested as y = 36.
        const QPoint at = event->position().toPoint() - rowsArea().topLeft();
        for (int n = 1; n <= layout().lanes(); ++n)
            if (layout().row(n).lane.contains(at))
                setMuted(n, !muted(n));
    }
    QWidget::mousePressEvent(event);
}

} // namespace vornella::ui
