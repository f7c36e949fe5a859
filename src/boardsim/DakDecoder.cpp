/*
 * Works through a byte stream one byte at a time: lead-in, line feeds, then text. The state, line
 * number and text last from one take call to the next, and restart puts them back.
 */
#include "DakDecoder.h"

namespace vornella::boardsim {

void DakDecoder::restart()
{
    m_state = State::Idle;
    m_line = 1;
    m_text.clear();
}

void DakDecoder::take(unsigned char byte)
{
    // A lead-in byte always starts a frame afresh: a frame in progress was cut short.
    if (byte == 1) {
        // A lead-in broken off before its third byte is not reported, since no frame had begun.
        if (m_state == State::Lines || m_state == State::Text)
            frameIgnored();
        restart();
        m_state = State::Lead6;
        return;
    }
    switch (m_state) {
    case State::Idle:
        return;
    case State::Lead6:
        m_state = byte == 6 ? State::Lead8 : State::Idle;
        return;
    case State::Lead8:
        m_state = byte == 8 ? State::Lines : State::Idle;
        return;
    case State::Lines:
        if (byte == 10) {
            if (!lineFeed(m_line))
                dropFrame();
            return;
        }
        // The first byte that is no line feed already belongs to the text, so it falls through; an
        // "S" here shows an empty line.
        m_state = State::Text;
        [[fallthrough]];
    case State::Text:
        if (byte == 'S') {
            showLineText(m_line, m_text);
            return;
        }
        // Tested after "S", so a text of exactly 64 bytes can still be closed; the 65th byte drops
        // the frame.
        if ((byte < 32 && byte != 2) || byte == 127 || m_text.size() >= maxText) {
            dropFrame();
            return;
        }
        m_text.append(char(byte));
        return;
    }
}

} // namespace vornella::boardsim
