#pragma once

#include <QList>
#include <QString>

namespace vornella::remote {

// The modules of a QR code (libqrencode, error correction M): size × size, row by row, true dark.
// Empty when the text cannot be encoded.
struct QrCode
{
    int size = 0;
    QList<bool> modules;

    static QrCode encode(const QString& text);
    bool dark(int x, int y) const { return modules.at(qsizetype(y) * size + x); }
};

} // namespace vornella::remote
