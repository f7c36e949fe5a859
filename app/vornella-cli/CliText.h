#pragma once

#include <optional>
#include <QString>

namespace vornella::cli {

struct Context;

// The text of a file named on the command line, or of standard input for "-" (UTF-8). None after
// telling the user why it could not be read.
std::optional<QString> readTextArgument(Context& context, const QString& path);

// Writes text to standard output as UTF-8, as it is.
void writeText(Context& context, const QString& text);

} // namespace vornella::cli
