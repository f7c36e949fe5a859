#pragma once

#include "BoardDecoder.h"

#include <array>

namespace vornella::boardsim {

// COLORADO. A frame is 18 bytes: the line's opening address byte, eight digit bytes 16·p + v for
// the digit positions p = 0 ... 7 (v = 0 a blank, otherwise the digit 15 - v), the closing address
// byte (the opening one + 1), and eight punctuation bytes 16·k + 9 (mark k lit) or 16·k + 11 (dark).
// Line m from 2 up answers to 190 - 2m; line 1 to 160 on a one-line board, to 156 when the board
// has as many lines as the pool has lanes, and to 188 when it has more (then it also has the extra
// panel, line 12). A board with fewer lines than lanes has no address for line 1.
class ColDecoder : public BoardDecoder
{
public:
    explicit ColDecoder(const BoardConfig& config);

    static constexpr int frameLength = 18;

protected:
    void take(unsigned char byte) override;
    void restart() override;

private:
    // Starts a frame when byte is the opening address of a line of this board.
    bool open(unsigned char byte);

    std::array<int, 256> m_lineOf{};
    int m_position = -1; // bytes of the frame taken, -1 between frames
    int m_line = 0;
    unsigned char m_opening = 0;
    std::array<char, 8> m_digits{};
    unsigned char m_marks = 0;
};

} // namespace vornella::boardsim
