#pragma once

#include "BoardDecoder.h"

namespace vornella::boardsim {

// DAKTRONICS. A frame is the lead-in 1, 6, 8, one line feed (10) per line below the first, the
// line's text and a closing "S". The text fills the line's 15 positions from the left; byte 2
// inside it is a field mark that shows as a blank, and text past the 15th position is not shown.
class DakDecoder : public BoardDecoder
{
public:
    using BoardDecoder::BoardDecoder;

    static constexpr int maxText = 64;

protected:
    void take(unsigned char byte) override;
    void restart() override;

private:
    enum class State
    {
        Idle,
        Lead6,
        Lead8,
        Lines,
        Text
    };

    State m_state = State::Idle;
    int m_line = 1;
    QByteArray m_text;
};

} // namespace vornella::boardsim
