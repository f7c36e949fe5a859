#pragma once

#include <QtGlobal>

namespace vornella::exchange {

// The caps an extraction holds every archive to, checked on the central directory before anything
// is read and again while each entry is inflated (an entry may claim less than it holds).
struct ZipLimits
{
    int maxEntries = 10000;
    qint64 maxEntrySize = qint64(512) << 20;
    qint64 maxTotalSize = qint64(2) << 30;
    // Inflated size over stored size, for entries large enough for it to matter. Real tables compress
    // far less than this; deflate's own limit is about 1030.
    int maxRatio = 400;
    qint64 ratioFloor = qint64(1) << 20;
};

} // namespace vornella::exchange
