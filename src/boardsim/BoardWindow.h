#pragma once

#include "BoardConfig.h"
#include "BoardDecoder.h"
#include "BoardView.h"

#include <memory>
#include <QWidget>

namespace vornella::boardsim {

// A window with one board: the bytes fed to it go through the board's decoder into its view.
class BoardWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BoardWindow(const BoardConfig& config, QWidget* parent = nullptr);

    // A different board: blank, with a decoder of its make.
    void setBoard(const BoardConfig& config);
    void feed(const QByteArray& bytes);

    BoardView* view() const { return m_view; }
    const BoardDecoder& decoder() const { return *m_decoder; }

signals:
    // A panel that shows the same board elsewhere follows these.
    void boardChanged();
    void faceChanged();

private:
    BoardView* m_view;
    std::unique_ptr<BoardDecoder> m_decoder;
};

} // namespace vornella::boardsim
