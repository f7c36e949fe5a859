#pragma once

#include "BoardConfig.h"
#include "BoardFace.h"

#include <QTimer>
#include <QWidget>

namespace vornella::boardsim {

// Draws a board as a coach sees it on the wall: a dark panel, one row per line with the scroll
// line on top, bright fixed-pitch characters on the alphanumeric ZOR board and seven-segment
// digits on every numeric board. A running scroll text moves one character per step and lines with
// an alternate page flip between their pages at the board's page delay; advance() moves that clock,
// which a timer drives while anything moves.
class BoardView : public QWidget
{
    Q_OBJECT

public:
    explicit BoardView(QWidget* parent = nullptr);

    void setBoard(const BoardConfig& config);
    void setFace(const BoardFace& face);
    const BoardConfig& board() const { return m_config; }

    // Moves the scroll text and the pages on by msecs.
    void advance(int msecs);
    // Stops the timer, for tests that step advance() themselves.
    void setAnimated(bool animated);

    // The characters a line shows right now (after scrolling and page flips), marks included.
    QString shownText(int line) const;
    // The lines drawn, top to bottom.
    QList<int> shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int scrollStepMs = 150;
    static constexpr int defaultPageMs = 2000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool segmented() const;
    bool moving() const;
    void updateTimer();
    int pageMs() const;
    QChar markAt(int position) const;
    void drawMark(QPainter& painter, const QRectF& cell, QChar kind, bool on) const;
    void drawCharacter(QPainter& painter, const QRectF& cell, QChar c) const;
    void drawSegments(QPainter& painter, const QRectF& cell, QChar c) const;
    static qreal cellWidth(QChar c, bool segmented);

    BoardConfig m_config;
    BoardFace m_face;
    QTimer m_timer;
    long long m_elapsed = 0;
    bool m_animated = true;
};

} // namespace vornella::boardsim
