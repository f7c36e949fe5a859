#pragma once

#include "BoardDecoder.h"

namespace vornella::boardsim {

// No board: nothing that arrives is shown.
class NoBoardDecoder : public BoardDecoder
{
public:
    using BoardDecoder::BoardDecoder;

protected:
    void take(unsigned char) override {}
    void restart() override {}
};

} // namespace vornella::boardsim
