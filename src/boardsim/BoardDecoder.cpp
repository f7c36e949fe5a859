/*
 * Carries the decoding steps the makes share. feed() hands the bytes one by one to the subclass's
 * take(), which reports a finished frame through frameShown(), directly or by way of
 * showLineText(), and the count of those reports is what feed() returns.
 */
#include "BoardDecoder.h"

#include "ColDecoder.h"
#include "DakDecoder.h"
#include "KyrDecoder.h"
#include "NoBoardDecoder.h"
#include "ZorDecoder.h"

namespace vornella::boardsim {

// The face is laid out from the bounded copy, which relies on m_config being declared before
// m_face.
BoardDecoder::BoardDecoder(const BoardConfig& config)
    : m_config(config.bounded()), m_face(BoardFace::blank(m_config))
{}

std::unique_ptr<BoardDecoder> BoardDecoder::create(const BoardConfig& config)
{
    switch (config.type) {
    case BoardConfig::Type::ZOR:
        return std::make_unique<ZorDecoder>(config);
    case BoardConfig::Type::DAK:
        return std::make_unique<DakDecoder>(config);
    case BoardConfig::Type::KYR:
        return std::make_unique<KyrDecoder>(config);
    case BoardConfig::Type::COL:
        return std::make_unique<ColDecoder>(config);
    case BoardConfig::Type::NON:
        break;
    }
    return std::make_unique<NoBoardDecoder>(config);
}

int BoardDecoder::feed(const char* data, qsizetype size)
{
    m_shownInFeed = 0;
    for (qsizetype i = 0; i < size; ++i)
        take(static_cast<unsigned char>(data[i]));
    return m_shownInFeed;
}

void BoardDecoder::frameShown()
{
    ++m_shown;
    ++m_shownInFeed;
    if (m_handler)
        m_handler();
}

void BoardDecoder::dropFrame()
{
    frameIgnored();
    restart();
}

void BoardDecoder::showLineText(int line, QByteArray text)
{
    // Restarting first ends the frame even when the line is refused, and text, held by value,
    // survives whatever the subclass clears.
    restart();
    if (!m_config.hasLine(line)) {
        frameIgnored();
        return;
    }
    const int width = m_config.width(line);
    m_face.lines[size_t(line)].text = text.left(width).leftJustified(width, ' ');
    frameShown();
}

void BoardDecoder::reset()
{
    // The counters keep running, and the handler is not called for the blank face.
    m_face = BoardFace::blank(m_config);
    restart();
}

} // namespace vornella::boardsim
