/*
 * Collects a line of fixed length byte by byte, moving from idle through line feeds to text; byte
 * 18 starts afresh from any state.
 */
#include "KyrDecoder.h"

namespace vornella::boardsim {

void KyrDecoder::restart()
{
    m_state = State::Idle;
    m_line = 1;
    m_text.clear();
}

void KyrDecoder::take(unsigned char byte)
{
    if (byte == 18) {
        if (m_state != State::Idle)
            frameIgnored();
        restart();
        m_state = State::Lines;
        return;
    }
    switch (m_state) {
    case State::Idle:
        return;
    case State::Lines:
        if (byte == 10) {
            if (!lineFeed(m_line))
                dropFrame();
            return;
        }
        m_state = State::Text;
        [[fallthrough]];
    case State::Text:
        // Once text has begun, a line feed is a control byte like the others and drops the frame.
        if (byte < 32 || byte >= 127) {
            dropFrame();
            return;
        }
        m_text.append(char(byte));
        if (m_text.size() == textLength)
            showLineText(m_line, m_text); // the line's whole width
        return;
    }
}

} // namespace vornella::boardsim
