/*
 * Mirrors a board window's decoder in a view placed inside a screen. The window's signals lead to
 * follow(), which copies configuration and face from the decoder, so the bytes are decoded once
 * for both views. A panel made by inside() also adds one to the window's count of inside panels
 * and release() takes it off, so the two calls must pair.
 */
#include "BoardPanel.h"

#include "BoardView.h"
#include "VirtualBoardWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vornella::boardsim {

BoardPanel::BoardPanel(VirtualBoardWindow* board, QWidget* parent)
    : QWidget(parent), m_board(board), m_view(new BoardView(this))
{
    setObjectName(QStringLiteral("boardPanel"));
    m_view->setObjectName(QStringLiteral("boardViewInside"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_separate = new QPushButton(tr("SEPARATE WINDOW"), this);
    m_separate->setObjectName(QStringLiteral("btnSEPARATEBOARD"));
    m_separate->setToolTip(tr("SHOW THE BOARD IN A WINDOW OF ITS OWN"));
    // Enter typed in a dialog's field must not press this button, and a click must leave the
    // keyboard focus where it was.
    m_separate->setAutoDefault(false);
    m_separate->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_separate);
    side->addStretch();
    layout->addLayout(side);
    if (m_board) {
        connect(m_board, &BoardWindow::boardChanged, this, &BoardPanel::follow);
        connect(m_board, &BoardWindow::faceChanged, this, &BoardPanel::follow);
        connect(m_separate, &QPushButton::clicked, this, [this] {
            if (!m_board)
                return;
            if (m_open)
                m_open();
            else
                m_board->showAbove(window(), QRect(m_view->mapToGlobal(QPoint(0, 0)), m_view->size()));
        });
    }
    // The signals tell only of later changes, so the present state is fetched once here.
    follow();
}

BoardPanel* BoardPanel::inside(VirtualBoardWindow* board, QWidget* screen)
{
    if (board == nullptr)
        return nullptr;
    auto* panel = new BoardPanel(board, screen);
    board->setShownInside(true);
    panel->m_inside = true;
    panel->hide();
    return panel;
}

VirtualBoardWindow* BoardPanel::board() const
{
    return m_board;
}

void BoardPanel::showWhenDriven()
{
    setVisible(m_board && m_board->isDriven());
}

void BoardPanel::release()
{
    // A second call, or one on a panel not made by inside(), would take off another panel's count.
    if (!m_inside)
        return;
    m_inside = false;
    if (!m_board)
        return;
    m_board->setShownInside(false);
    m_board->hideFrom(window());
}

void BoardPanel::follow()
{
    if (!m_board)
        return;
    // Face changes come here too, so the configuration is set again only when it differs.
    if (m_view->board() != m_board->decoder().config())
        m_view->setBoard(m_board->decoder().config());
    m_view->setFace(m_board->decoder().face());
}

} // namespace vornella::boardsim
