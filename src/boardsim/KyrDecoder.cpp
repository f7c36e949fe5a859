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
            if (++m_line > BoardConfig::maxLines) {
                frameIgnored();
                restart();
            }
            return;
        }
        m_state = State::Text;
        [[fallthrough]];
    case State::Text:
        if (byte < 32 || byte >= 127) {
            frameIgnored();
            restart();
            return;
        }
        m_text.append(char(byte));
        if (m_text.size() < textLength)
            return;
        const int line = m_line;
        const QByteArray text = m_text;
        restart();
        if (!m_config.hasLine(line)) {
            frameIgnored();
            return;
        }
        m_face.lines[size_t(line)].text = text;
        frameShown();
        return;
    }
}

} // namespace vornella::boardsim
