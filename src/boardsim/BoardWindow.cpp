/*
 * Joins a decoder to a view: fed bytes reach the view once they complete a frame, and signals tell
 * others to read the decoder again.
 */
#include "BoardWindow.h"

#include <QVBoxLayout>

namespace vornella::boardsim {

BoardWindow::BoardWindow(const BoardConfig& config, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new BoardView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setBoard(config);
}

void BoardWindow::setBoard(const BoardConfig& config)
{
    // The old decoder is destroyed here, so references taken from decoder() end with it;
    // boardChanged comes last, when the new one is in place.
    m_decoder = BoardDecoder::create(config);
    m_view->setBoard(m_decoder->config());
    setWindowTitle(tr("%1 scoreboard").arg(BoardConfig::typeName(m_decoder->config().type)));
    emit boardChanged();
}

void BoardWindow::feed(const QByteArray& bytes)
{
    if (m_decoder->feed(bytes) > 0) {
        m_view->setFace(m_decoder->face());
        emit faceChanged();
    }
}

} // namespace vornella::boardsim
