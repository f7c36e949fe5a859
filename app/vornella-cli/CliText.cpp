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
    return QString::fromUtf8(file.readAll());
}

void writeText(Context& context, const QString& text)
{
    context.out.flush();
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace vornella::cli
