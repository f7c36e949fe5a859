/*
 * Paints a board's face and animates it from one clock, m_elapsed, which the timer moves on
 * through advance(). shownText() derives the characters of the moment from face and clock, and
 * both sizeHint() and paintEvent() build on it, so their cell widths and gaps have to agree.
 * Drawing happens in natural units and is scaled to the widget at the end. Whatever changes the
 * face or the animation setting must go through updateTimer(), or the timer would run idle or stay
 * stopped.
 */
#include "BoardView.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace vornella::boardsim {

namespace {

const QColor panel(12, 12, 14);
const QColor lit(255, 176, 0);
const QColor unlit(44, 30, 6);
const QColor cellBack(24, 22, 20);

constexpr qreal margin = 14;
constexpr qreal rowGap = 10;
constexpr qreal baseCellWidth = 22;
constexpr qreal baseCellHeight = 36;

// Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left),
// g (middle) as bits 0-6.
int segmentsOf(QChar c)
{
    // Bit 0 is segment a: '4' is 0b1100110, bits 1, 2, 5 and 6, so b, c, f and g light up. A
    // character without a pattern, a blank included, lights none.
    switch (c.toUpper().toLatin1()) {
    case '0':
        return 0b0111111;
    case '1':
        return 0b0000110;
    case '2':
        return 0b1011011;
    case '3':
        return 0b1001111;
    case '4':
        return 0b1100110;
    case '5':
        return 0b1101101;
    case '6':
        return 0b1111101;
    case '7':
        return 0b0000111;
    case '8':
        return 0b1111111;
    case '9':
        return 0b1101111;
    case 'L':
        return 0b0111000;
    case '-':
        return 0b1000000;
    case '*':
        return 0b1001001;
    case 'E':
        return 0b1111001;
    case 'A':
        return 0b1110111;
    default:
        return 0;
    }
}

} // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boardView"));
    // Qt then skips clearing the background, so paintEvent() has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(int(m_timer.interval())); });
    setBoard(m_config);
}

void BoardView::setBoard(const BoardConfig& config)
{
    m_config = config.bounded();
    // The old face may have text on lines or in widths the new board lacks, so it is replaced by a
    // blank one until setFace() is called.
    m_face = BoardFace::blank(m_config);
    m_elapsed = 0;
    updateGeometry();
    updateTimer();
    update();
}

void BoardView::setFace(const BoardFace& face)
{
    // A scroll text that starts afresh starts from the right-hand edge again.
    if (face.scrolling && (!m_face.scrolling || face.scrollText != m_face.scrollText))
        m_elapsed = 0;
    // Otherwise the clock runs on, so a new score doesn't throw the page flips back to the first
    // page.
    m_face = face;
    updateTimer();
    update();
}

void BoardView::advance(int msecs)
{
    // A negative step counts as zero, so the clock can't run backwards and the offsets taken from
    // it stay non-negative.
    m_elapsed += qMax(0, msecs);
    if (moving())
        update();
}

void BoardView::setAnimated(bool animated)
{
    m_animated = animated;
    updateTimer();
}

bool BoardView::moving() const
{
    if (m_config.hasScrollLine() && m_face.scrolling)
        return true;
    for (const BoardFace::Line& l : m_face.lines)
        if (l.alternating)
            return true;
    return false;
}

void BoardView::updateTimer()
{
    if (m_animated && moving())
        m_timer.start();
    else
        m_timer.stop();
}

int BoardView::pageMs() const
{
    // A delay of 3 gives 1500 ms. Zero and the untold -1 fall back to the default, which also
    // keeps shownText() from dividing by zero.
    return m_face.pageDelayHalfSeconds > 0 ? m_face.pageDelayHalfSeconds * 500 : defaultPageMs;
}

bool BoardView::segmented() const
{
    return m_config.type != BoardConfig::Type::ZOR || m_config.numeric;
}

QList<int> BoardView::shownLines() const
{
    QList<int> lines;
    for (int i = 0; i <= BoardConfig::maxLines; ++i)
        if (m_config.hasLine(i))
            lines.append(i);
    return lines;
}

QString BoardView::shownText(int line) const
{
    if (!m_config.hasLine(line))
        return {};
    if (line == 0 && m_face.scrolling) {
        const int width = m_config.width(0);
        // The leading blanks let the text enter from the right. With a width of 32 and "HELLO" the
        // run is 37 long: at 0 ms the line is blank, at 150 ms the H stands in the last column,
        // and after 37 steps, 5550 ms, the run starts over. An empty text just gives blanks.
        const QByteArray run = QByteArray(width, ' ') + m_face.scrollText;
        QString out;
        const long long offset = m_elapsed / scrollStepMs;
        for (int i = 0; i < width; ++i) {
            const char c = run.at(int((offset + i) % run.size()));
            out += uchar(c) >= 32 && uchar(c) < 127 ? QChar(QLatin1Char(c)) : QChar(QLatin1Char(' '));
        }
        return out;
    }
    const BoardFace::Line& l = m_face.lines[size_t(line)];
    // Even periods show the first page, odd ones the second: at 2000 ms a page, 0-1999 is the
    // first and 2000-3999 the second.
    if (l.alternating && (m_elapsed / pageMs()) % 2 == 1) {
        // The second page is put into a copy of the face so that lineText() formats it like the
        // first, with the same marks.
        BoardFace page = m_face;
        page.lines[size_t(line)].text = l.alternate;
        return page.lineText(m_config, line);
    }
    return m_face.lineText(m_config, line);
}

qreal BoardView::cellWidth(QChar c, bool segmented)
{
    if (segmented && (c == QLatin1Char(':') || c == QLatin1Char('.')))
        return baseCellWidth * 0.45;
    return baseCellWidth;
}

QChar BoardView::markAt(int position) const
{
    // A COLORADO line has its point, colon and point in fixed places between the digits, lit or not.
    if (m_config.type != BoardConfig::Type::COL)
        return {};
    // These positions match the string lineText() builds: digit, point, three digits, colon, two
    // digits, point, two digits. A change to that layout has to be made here too.
    if (position == 1 || position == 8)
        return QLatin1Char('.');
    if (position == 5)
        return QLatin1Char(':');
    return {};
}

QSize BoardView::minimumSizeHint() const
{
    return {160, 60};
}

QSize BoardView::sizeHint() const
{
    qreal width = 0;
    const QList<int> lines = shownLines();
    for (int line : lines) {
        qreal w = 0;
        const QString text = shownText(line);
        // Asking markAt() first gives an unlit mark, a blank in the text, the same narrow cell as
        // a lit one, so a COLORADO row keeps its width. It comes to 8 x 22 + 3 x 9.9 + 11 x 2 =
        // 227.7, or about 256 with both margins.
        for (int i = 0; i < text.size(); ++i)
            w += cellWidth(markAt(i).isNull() ? text.at(i) : markAt(i), segmented()) + 2;
        width = qMax(width, w);
    }
    const qreal height = lines.size() * (baseCellHeight + rowGap);
    return QSizeF(qMax<qreal>(width, 160) + 2 * margin, qMax<qreal>(height, baseCellHeight) + 2 * margin)
        .toSize();
}

void BoardView::drawCharacter(QPainter& painter, const QRectF& cell, QChar c) const
{
    painter.fillRect(cell, cellBack);
    if (c == QLatin1Char(' '))
        return;
    painter.setPen(lit);
    painter.drawText(cell, Qt::AlignCenter, QString(c));
}

void BoardView::drawMark(QPainter& painter, const QRectF& cell, QChar kind, bool on) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? lit : unlit);
    const qreal d = cell.width() * 0.5;
    const qreal x = cell.center().x() - d / 2;
    if (kind == QLatin1Char(':')) {
        painter.drawEllipse(QRectF(x, cell.top() + cell.height() * 0.3 - d / 2, d, d));
        painter.drawEllipse(QRectF(x, cell.top() + cell.height() * 0.7 - d / 2, d, d));
    } else {
        painter.drawEllipse(QRectF(x, cell.bottom() - d * 1.2, d, d));
    }
}

void BoardView::drawSegments(QPainter& painter, const QRectF& cell, QChar c) const
{
    // On a numeric ZOR board the marks arrive as characters, and lineText() inserts them just when
    // lit, so they are drawn lit here.
    if (c == QLatin1Char(':') || c == QLatin1Char('.')) {
        drawMark(painter, cell, c, true);
        return;
    }
    painter.setPen(Qt::NoPen);
    const int on = segmentsOf(c);
    const QRectF r = cell.adjusted(3, 3, -3, -3);
    const qreal t = r.width() * 0.18;
    const qreal midY = r.center().y();
    // The order must follow the bits of segmentsOf(), as bar s is lit by bit s. Bars that are off
    // are painted too, in the dim colour.
    const QRectF bars[7] = {
        {r.left() + t, r.top(), r.width() - 2 * t, t},                   // a
        {r.right() - t, r.top() + t, t, midY - r.top() - 1.5 * t},       // b
        {r.right() - t, midY + 0.5 * t, t, r.bottom() - midY - 1.5 * t}, // c
        {r.left() + t, r.bottom() - t, r.width() - 2 * t, t},            // d
        {r.left(), midY + 0.5 * t, t, r.bottom() - midY - 1.5 * t},      // e
        {r.left(), r.top() + t, t, midY - r.top() - 1.5 * t},            // f
        {r.left() + t, midY - t / 2, r.width() - 2 * t, t},              // g
    };
    for (int s = 0; s < 7; ++s) {
        painter.setBrush((on >> s) & 1 ? lit : unlit);
        painter.drawRoundedRect(bars[s], t / 3, t / 3);
    }
}

void BoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), panel);
    const QList<int> lines = shownLines();
    if (lines.isEmpty()) {
        painter.setPen(unlit.lighter(250));
        painter.drawText(rect(), Qt::AlignCenter, tr("No scoreboard"));
        return;
    }
    // Scale the natural size into the widget, keeping the proportions of the cells.
    const QSize natural = sizeHint();
    // The smaller ratio makes the whole board fit: a natural size of 256 x 396 in a 512 x 396
    // widget gives scale 1 and 128 pixels free on each side. sizeHint() has a minimum above zero,
    // so the division holds.
    const qreal scale = qMin(width() / qreal(natural.width()), height() / qreal(natural.height()));
    // The shift comes before the scaling because it is measured in widget pixels.
    painter.translate((width() - natural.width() * scale) / 2, (height() - natural.height() * scale) / 2);
    painter.scale(scale, scale);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(int(baseCellHeight * 0.7));
    painter.setFont(font);

    const bool segments = segmented();
    qreal y = margin;
    for (int line : lines) {
        qreal x = margin;
        const QString text = shownText(line);
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const QChar mark = markAt(i);
            const QRectF cell(x, y, cellWidth(mark.isNull() ? c : mark, segments), baseCellHeight);
            // In a mark's column a blank means the mark is off, not that nothing is drawn.
            if (!mark.isNull())
                drawMark(painter, cell, mark, c != QLatin1Char(' '));
            else if (segments)
                drawSegments(painter, cell, c);
            else
                drawCharacter(painter, cell, c);
            x += cell.width() + 2;
        }
        y += baseCellHeight + rowGap;
    }
}

} // namespace vornella::boardsim
