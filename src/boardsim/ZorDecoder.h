#pragma once

#include "BoardDecoder.h"

namespace vornella::boardsim {

// The maker's own board. A frame runs from STX (2) to ETX (3): a command character, and for the
// line commands a line character (48 + line) and a column character (48 + column).
//   "2" line column text   writes text on the line from the column (the first page)
//   "A" line column text   sets the line's alternate page, shown in turn with the first
//   "1" text               runs text along the scroll line
//   "8" delay              the page delay, in half seconds above 48
//   "C" line column        lights the colon of the digit group at column (numeric board)
//   "F" line on column     lights ("1") or darkens ("0") the point of that group
//   "D" line column        darkens the line's colon and point
//   "0"                    blanks the whole board
// Writing text on the scroll line stops the scrolling; a first page written from column 0 ends the
// line's alternate page.
class ZorDecoder : public BoardDecoder
{
public:
    explicit ZorDecoder(const BoardConfig& config);

    // Longer frames are not a board's: they are dropped.
    static constexpr int maxFrame = 4096;

protected:
    void take(unsigned char byte) override;
    void restart() override;

private:
    bool apply();
    bool write(QByteArray& target, int width, int column, const char* text, qsizetype size);

    QByteArray m_frame;
    bool m_inFrame = false;
};

} // namespace vornella::boardsim
