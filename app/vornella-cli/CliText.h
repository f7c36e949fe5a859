#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornella::cli {

struct Context;

// The text of a file named on the command line, or of standard input for "-" (UTF-8). None after
// telling the user why it could not be read.
std::optional<QString> readTextArgument(Context& context, const QString& path);

// Writes text to standard output as UTF-8, as it is, after what the context's stream holds.
void writeText(Context& context, const QString& text);
// The same for a text already made UTF-8.
void writeText(Context& context, const QByteArray& utf8);

} // namespace vornella::cli
