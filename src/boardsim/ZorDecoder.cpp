/*
 * Gathers the bytes between STX and ETX and carries out the command only when ETX arrives, so a
 * frame cut short changes nothing on the board face. take does the framing, apply checks the
 * command and changes the face, and write places text in a line. The result of apply decides
 * whether the frame counts as shown or ignored.
 */
#include "ZorDecoder.h"

namespace vornella::boardsim {

namespace {

constexpr unsigned char STX = 2;
constexpr unsigned char ETX = 3;

} // namespace

ZorDecoder::ZorDecoder(const BoardConfig& config) : BoardDecoder(config)
{
    m_frame.reserve(256);
}

void ZorDecoder::restart()
{
    m_frame.clear();
    m_inFrame = false;
}

void ZorDecoder::take(unsigned char byte)
{
    if (byte == STX) {
        if (m_inFrame)
            frameIgnored(); // cut short by the next frame
        m_frame.clear();
        m_inFrame = true;
        return;
    }
    // Bytes between frames are skipped without being reported.
    if (!m_inFrame)
        return;
    if (byte == ETX) {
        m_inFrame = false;
        if (apply())
            frameShown();
        else
            frameIgnored();
        m_frame.clear();
        return;
    }
    // Tested after ETX, so a frame of exactly 4096 bytes can still be closed; one byte more drops
    // it.
    if (m_frame.size() >= maxFrame) {
        dropFrame();
        return;
    }
    m_frame.append(char(byte));
}

// Overwrites only the cells the text covers and cuts it at the right edge: with width 10 and
// column 8, "ABCD" leaves A and B in cells 8 and 9. A target of another width is blanked first.
// The column must not be negative, which apply checks; one past the edge writes nothing and still
// returns true.
bool ZorDecoder::write(QByteArray& target, int width, int column, const char* text, qsizetype size)
{
    if (target.size() != width)
        target = QByteArray(width, ' ');
    for (qsizetype i = 0; i < size && column + i < width; ++i)
        target[column + i] = text[i];
    return true;
}

bool ZorDecoder::apply()
{
    if (m_frame.isEmpty())
        return false;
    const char command = m_frame.at(0);
    const qsizetype size = m_frame.size();
    // Used for line, column and delay alike: "0" gives 0 and ":" gives 10. Characters below "0"
    // come out negative and are refused by the callers; uchar keeps bytes above 127 positive.
    auto lineAt = [&](qsizetype i) {
        return int(uchar(m_frame.at(i))) - 48;
    };

    switch (command) {
    case '0':
        if (size != 1)
            return false;
        m_face = BoardFace::blank(m_config);
        // Command "8" cannot set this value, as it refuses anything below 0.
        m_face.pageDelayHalfSeconds = -1;
        return true;
    case '1':
        if (!m_config.hasScrollLine())
            return false;
        m_face.scrollText = m_frame.mid(1);
        m_face.scrolling = true;
        return true;
    case '8':
        if (size != 2 || lineAt(1) < 0)
            return false;
        m_face.pageDelayHalfSeconds = lineAt(1);
        return true;
    case '2':
    case 'A': {
        // The text itself may be empty: such a "2" frame at column 0 changes no cell but still
        // ends the alternate page.
        if (size < 3)
            return false;
        const int line = lineAt(1);
        const int column = lineAt(2);
        // Must come before line is used as an index into the face.
        if (!m_config.hasLine(line) || column < 0)
            return false;
        BoardFace::Line& l = m_face.lines[size_t(line)];
        const int width = m_config.width(line);
        if (command == 'A') {
            // A new alternate page starts blank.
            l.alternate = QByteArray(width, ' ');
            write(l.alternate, width, column, m_frame.constData() + 3, size - 3);
            l.alternating = true;
            return true;
        }
        if (line == 0)
            m_face.scrolling = false;
        if (column == 0)
            l.alternating = false;
        return write(l.text, width, column, m_frame.constData() + 3, size - 3);
    }
    case 'C':
    case 'D': {
        if (size != 3)
            return false;
        const int line = lineAt(1);
        const int column = lineAt(2);
        if (!m_config.hasLine(line) || column < 0)
            return false;
        BoardFace::Line& l = m_face.lines[size_t(line)];
        if (command == 'C') {
            l.colonAt = column;
        } else {
            l.colonAt = -1;
            l.pointAt = -1;
        }
        return true;
    }
    case 'F': {
        if (size != 4)
            return false;
        const int line = lineAt(1);
        const char on = m_frame.at(2);
        const int column = lineAt(3);
        if (!m_config.hasLine(line) || column < 0 || (on != '0' && on != '1'))
            return false;
        // "0" darkens the point whichever column was sent, though the column must still be valid.
        m_face.lines[size_t(line)].pointAt = on == '1' ? column : -1;
        return true;
    }
    default:
        return false;
    }
}

} // namespace vornella::boardsim
