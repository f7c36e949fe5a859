#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::store {

// The character set of the text stored in a table, named by the code-page mark in its header.
// Windows-1252 is built in (it is what the program writes); the other marks are decoded through
// Qt's converters where the platform has them, else read as Latin-1.
class CodePage
{
public:
    static constexpr unsigned char Windows1252Mark = 0x03;

    explicit CodePage(unsigned char mark = Windows1252Mark);

    unsigned char mark() const { return m_mark; }
    QString decode(const char* bytes, qsizetype length) const;
    QByteArray encode(const QString& text) const;

private:
    unsigned char m_mark;
    bool m_builtIn;
    QByteArray m_qtName;
};

} // namespace vornella::store
