/*
 * Encodes a text as UTF-8 into a QR symbol and copies its modules out before freeing it.
 */
#include "QrCode.h"

#include <qrencode.h>

namespace vornella::remote {

QrCode QrCode::encode(const QString& text)
{
    QrCode out;
    const QByteArray utf8 = text.toUtf8();
    QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (code == nullptr)
        return out;
    out.size = code->width;
    out.modules.reserve(qsizetype(code->width) * code->width);
    // Only the lowest bit tells dark from light; the higher bits hold other flags.
    for (int i = 0; i < code->width * code->width; ++i)
        out.modules.append((code->data[i] & 1) != 0);
    QRcode_free(code);
    return out;
}

} // namespace vornella::remote
