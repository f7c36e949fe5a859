#include "DakDecoder.h"

namespace vornella::boardsim {

void DakDecoder::restart()
{
    m_state = State::Idle;
    m_line = 1;
    m_text.clear();
}

void DakDecoder::drop()
{
    frameIgnored();
    restart();
}

void DakDecoder::take(unsigned char byte)
{
    // A lead-in byte always starts a frame afresh: a frame in progress was cut short.
    if (byte == 1) {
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
            if (++m_line > BoardConfig::maxLines)
                drop();
            return;
        }
        m_state = State::Text;
        [[fallthrough]];
    case State::Text:
        if (byte == 'S') {
            const int line = m_line;
            const QByteArray text = m_text;
            restart();
            if (!m_config.hasLine(line)) {
                frameIgnored();
                return;
            }
            const int width = m_config.width(line);
            m_face.lines[size_t(line)].text = text.left(width).leftJustified(width, ' ');
            frameShown();
            return;
        }
        if ((byte < 32 && byte != 2) || byte == 127 || m_text.size() >= maxText) {
            drop();
            return;
        }
        m_text.append(char(byte));
        return;
    }
}

} // namespace vornella::boardsim
