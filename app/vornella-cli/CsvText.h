#pragma once

#include <QByteArray>
#include <QString>

namespace vornella::cli {

// Appends a text to a CSV line as dump prints it: quoted when it holds a comma, a quote or a line
// break, quotes doubled.
void appendCsvText(QByteArray& line, const QString& text);

} // namespace vornella::cli
