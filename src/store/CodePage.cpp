/*
 * Converts table text between its stored bytes and UTF-16 for the one-byte code page that a mark
 * selects. The constructor decides once whether the built-in Windows-1252 table or Qt's converters
 * do the work, and the other methods branch on that choice. firstUnheld() applies the same mapping
 * as encode(), so a caller can find a character that would be lost before encoding it.
 */
#include "CodePage.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vornella::store {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned bytes keep their C1 code.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QByteArray qtNameOf(unsigned char mark)
{
    switch (mark) {
    case 0x01:
        return "IBM437";
    case 0x02:
        return "IBM850";
    case 0xC8:
        return "windows-1250";
    case 0xC9:
        return "windows-1251";
    default:
        return {};
    }
}

} // namespace

CodePage::CodePage(unsigned char mark) : m_mark(mark)
{
    m_qtName = qtNameOf(mark);
    // The built-in table serves both a mark without a Qt name, 0x03 among them, and a named code
    // page for which this platform has no converter. name() then answers Windows-1252 for either.
    m_builtIn = m_qtName.isEmpty() || !QStringDecoder(m_qtName.constData()).isValid();
}

QString CodePage::name() const
{
    if (m_builtIn)
        return QStringLiteral("Windows-1252");
    const QString qtName = QString::fromLatin1(m_qtName);
    return qtName.startsWith(QLatin1String("windows-")) ? QStringLiteral("Windows-") + qtName.mid(8) : qtName;
}

qsizetype CodePage::firstUnheld(QStringView text) const
{
    if (m_builtIn) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
                continue;
            // A surrogate is never in the table, so for a pair the index of its high half is
            // returned.
            if (std::find(std::begin(kHigh1252), std::end(kHigh1252), c) == std::end(kHigh1252))
                return i;
        }
        return -1;
    }
    // Every code page here is one byte a character and holds ASCII as it is; any other character it
    // holds comes back from its byte. The converters are made only for such a character.
    std::optional<QStringEncoder> encoder;
    std::optional<QStringDecoder> decoder;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() < 0x80)
            continue;
        if (!encoder) {
            encoder.emplace(m_qtName.constData(), QStringConverter::Flag::Stateless);
            decoder.emplace(m_qtName.constData(), QStringConverter::Flag::Stateless);
        }
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView one = text.mid(i, length);
        const QByteArray byte = encoder->encode(one);
        // The encoder puts a substitute for a character it lacks, so one byte alone proves
        // nothing; it must also decode back to the same character.
        if (byte.size() != 1 || QString(decoder->decode(byte)) != one)
            return i;
        // Steps over the low half of a pair; the loop's own increment does the rest.
        i += length - 1;
    }
    return -1;
}

QString CodePage::decode(const char* bytes, qsizetype length) const
{
    if (!m_builtIn) {
        QStringDecoder decoder(m_qtName.constData());
        return decoder.decode(QByteArrayView(bytes, length));
    }
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x80 takes entry 0 and becomes 0x20AC, while 0xE9 lies outside the table and keeps
        // its value.
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh1252[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray CodePage::encode(const QString& text) const
{
    if (!m_builtIn) {
        QStringEncoder encoder(m_qtName.constData());
        return encoder.encode(text);
    }
    // Built once from the table decode() reads, so the two directions cannot drift apart.
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> map;
        for (int i = 0; i < 32; ++i)
            map.insert(kHigh1252[i], static_cast<char>(0x80 + i));
        return map;
    }();
    // One byte is written per UTF-16 unit, so a surrogate pair comes out as two question marks.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            bytes[i] = static_cast<char>(c);
        else
            bytes[i] = reverse.value(c, '?');
    }
    return bytes;
}

} // namespace vornella::store
