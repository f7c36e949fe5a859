/*
 * Reads a whole text as UTF-8 from a file or standard input, and writes UTF-8 bytes to standard
 * output past the context's own stream.
 */
#include "CliText.h"

#include "Command.h"

#include <cstdio>
#include <QFile>

namespace vornella::cli {

std::optional<QString> readTextArgument(Context& context, const QString& path)
{
    QFile file(path);
    const bool opened =
        path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) {
        context.err << "vornella-cli: cannot read " << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    // Bytes that are not valid UTF-8 become replacement characters instead of an error.
    return QString::fromUtf8(file.readAll());
}

void writeText(Context& context, const QString& text)
{
    writeText(context, text.toUtf8());
}

void writeText(Context& context, const QByteArray& utf8)
{
    context.out.flush();
    // The explicit size lets zero bytes inside the text through.
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fflush(stdout);
}

} // namespace vornella::cli
