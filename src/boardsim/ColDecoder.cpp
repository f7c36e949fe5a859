/*
 * Decodes frames made of an opening byte that names the line, eight digit bytes, a closing byte
 * and the mark bytes. m_position is -1 between frames and otherwise the index of the byte expected
 * next. Digits and marks are gathered aside and reach the face when the frame is complete, so a
 * broken frame leaves the line as it was.
 */
#include "ColDecoder.h"

namespace vornella::boardsim {

ColDecoder::ColDecoder(const BoardConfig& config) : BoardDecoder(config)
{
    m_lineOf.fill(0);
    for (int m = 2; m <= BoardConfig::maxLines; ++m)
        if (m_config.hasLine(m))
            m_lineOf[size_t(190 - 2 * m)] = m;
    if (m_config.hasLine(1)) {
        if (m_config.lines == 1)
            m_lineOf[160] = 1;
        else if (m_config.lines == m_config.lanes)
            m_lineOf[156] = 1;
        else if (m_config.lines > m_config.lanes)
            m_lineOf[188] = 1;
    }
}

void ColDecoder::restart()
{
    m_position = -1;
    m_line = 0;
}

bool ColDecoder::open(unsigned char byte)
{
    restart();
    if (m_lineOf[byte] == 0)
        return false;
    m_line = m_lineOf[byte];
    m_opening = byte;
    m_position = 1;
    m_marks = 0;
    return true;
}

void ColDecoder::take(unsigned char byte)
{
    if (m_position < 0) {
        open(byte);
        return;
    }
    const int p = m_position;
    if (p >= 1 && p <= 8) {
        const int digit = p - 1;
        const int v = byte & 15;
        if (byte >= 128 || (byte >> 4) != digit || (v >= 1 && v <= 5)) {
            frameIgnored();
            // The byte that broke the frame may open the next one, so it is tried as an opening
            // byte at once.
            open(byte);
            return;
        }
        // The high half repeats the digit's index and the low half counts down from 15: 0x2C as
        // the third digit has v = 12 and gives '3', 15 gives '0' and 6 gives '9'.
        m_digits[size_t(digit)] = v == 0 ? ' ' : char('0' + 15 - v);
        ++m_position;
        return;
    }
    if (p == 9) {
        if (byte != m_opening + 1) {
            frameIgnored();
            open(byte);
            return;
        }
        ++m_position;
        return;
    }
    const int k = p - 10;
    const int v = byte & 15;
    if (byte >= 128 || (byte >> 4) != k || (v != 9 && v != 11)) {
        frameIgnored();
        open(byte);
        return;
    }
    if (v == 9)
        m_marks |= static_cast<unsigned char>(1u << k);
    if (++m_position < frameLength)
        return;
    BoardFace::Line& l = m_face.lines[size_t(m_line)];
    l.text = QByteArray(m_digits.data(), 8);
    l.marks = m_marks;
    // Restarting before the report lets the handler find no frame in progress.
    restart();
    frameShown();
}

} // namespace vornella::boardsim
