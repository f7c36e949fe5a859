#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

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
    // The code page as a coach would look it up: "Windows-1252", "Windows-1251", "IBM437".
    QString name() const;
    QString decode(const char* bytes, qsizetype length) const;
    // A character the code page has no byte for becomes "?": ask holds() first.
    QByteArray encode(const QString& text) const;

    // Where the first character of the text lies that the code page cannot hold (a surrogate pair
    // counts as the one character it stands for), or -1 when it holds every one.
    qsizetype firstUnheld(QStringView text) const;
    bool holds(QStringView text) const { return firstUnheld(text) < 0; }

private:
    unsigned char m_mark;
    bool m_builtIn;
    QByteArray m_qtName;
};

} // namespace vornella::store
