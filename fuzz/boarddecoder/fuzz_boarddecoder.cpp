// Fuzz target of the board decoder: the first four bytes choose a board, the rest is the stream it
// receives. Besides not crashing, the decoder must show the same board whether the stream comes
// whole or in pieces, and every line must keep its board's width.
#include "boardsim/BoardDecoder.h"

#include <cstdint>
#include <cstdlib>

using namespace vornella::boardsim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    BoardConfig c;
    c.type = static_cast<BoardConfig::Type>(data[0] % 5);
    c.numeric = (data[0] & 0x80) != 0;
    c.lines = data[1] % 14;
    c.scroll = (data[1] & 0x80) ? 1 : 0;
    c.scrollChars = data[2] % 40;
    c.laneChars = (data[2] >> 2) % 40;
    c.lanes = data[3] % 14;
    const char* stream = reinterpret_cast<const char*>(data + 4);
    const qsizetype length = qsizetype(size - 4);

    auto whole = BoardDecoder::create(c);
    whole->feed(stream, length);
    auto pieces = BoardDecoder::create(c);
    const qsizetype step = 1 + data[3] % 7;
    for (qsizetype i = 0; i < length; i += step)
        pieces->feed(stream + i, qMin(step, length - i));

    const BoardConfig& board = whole->config();
    if (whole->face().toText(board) != pieces->face().toText(board) ||
        whole->framesShown() != pieces->framesShown())
        std::abort();
    for (int line = 0; line <= BoardConfig::maxLines; ++line) {
        if (!board.hasLine(line))
            continue;
        const qsizetype width = whole->face().lines[size_t(line)].text.size();
        const qsizetype expected = board.type == BoardConfig::Type::COL ? 8 : board.width(line);
        if (width != expected)
            std::abort();
    }
    return 0;
}
