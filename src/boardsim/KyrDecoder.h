#pragma once

#include "BoardDecoder.h"

namespace vornella::boardsim {

// KYROTEC. A frame is byte 18, one line feed (10) per line below the first, and exactly 20
// characters of text; the board knows the end of a frame by its length.
class KyrDecoder : public BoardDecoder
{
public:
    using BoardDecoder::BoardDecoder;

    static constexpr int textLength = 20;

protected:
    void take(unsigned char byte) override;
    void restart() override;

private:
    enum class State
    {
        Idle,
        Lines,
        Text
    };

    State m_state = State::Idle;
    int m_line = 1;
    QByteArray m_text;
};

} // namespace vornella::boardsim
