#pragma once

#include "BoardConfig.h"
#include "BoardFace.h"

#include <functional>
#include <memory>
#include <QByteArray>

namespace vornella::boardsim {

// Turns the byte stream a board receives into what the board shows. Bytes may come in any pieces;
// a frame is shown when its last byte arrives. Garbage, a frame cut short by the start of the next
// one, and frames for a line or command the board lacks are ignored, and decoding resumes at the
// next frame.
class BoardDecoder
{
public:
    using FrameHandler = std::function<void()>;

    explicit BoardDecoder(const BoardConfig& config);
    virtual ~BoardDecoder() = default;

    // The decoder of the configured make.
    static std::unique_ptr<BoardDecoder> create(const BoardConfig& config);

    // Takes the next bytes; returns how many frames they completed and showed.
    int feed(const char* data, qsizetype size);
    int feed(const QByteArray& bytes) { return feed(bytes.constData(), bytes.size()); }

    // Called after every frame shown, with the face already updated.
    void setFrameHandler(FrameHandler handler) { m_handler = std::move(handler); }

    const BoardFace& face() const { return m_face; }
    const BoardConfig& config() const { return m_config; }
    long long framesShown() const { return m_shown; }
    long long framesIgnored() const { return m_ignored; }

    // A blank board and no frame in progress.
    void reset();

protected:
    virtual void take(unsigned char byte) = 0;
    virtual void restart() = 0;

    // The subclass has applied a frame to m_face, or dropped one.
    void frameShown();
    void frameIgnored() { ++m_ignored; }
    // A frame in progress is not one the board would show: counted, and decoding starts afresh.
    void dropFrame();

    // Makes whose lead-in has one line feed per line below the first: false when the feeds go past
    // the last line any board has, so that the frame is to be dropped.
    static bool lineFeed(int& line) { return ++line <= BoardConfig::maxLines; }
    // The end of a frame that writes a whole line: decoding starts afresh, and the text shows on
    // the line, cut or filled with blanks to its width, when the board has that line.
    void showLineText(int line, QByteArray text);

    BoardConfig m_config;
    BoardFace m_face;

private:
    FrameHandler m_handler;
    long long m_shown = 0;
    long long m_ignored = 0;
    int m_shownInFeed = 0;
};

} // namespace vornella::boardsim
