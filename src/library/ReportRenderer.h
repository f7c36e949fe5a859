#pragma once

#include "Report.h"

#include <functional>
#include <QDate>

class QPagedPaintDevice;

namespace vornella::library {

// Lays a report out on pages and paints it: the title, the date and the header lines at the top of
// every page, "PAGE n OF m" at the foot, a block moved whole to the next page when it does not fit
// where it would start but fits a page, a longer block broken with its heading repeated. The same
// painting serves a printer, a preview and a PDF file.
class ReportRenderer
{
public:
    // Called after every page with the pages done and the pages in all; false stops the painting.
    using Progress = std::function<bool(int done, int pages)>;

    // Paints copies times onto a device that is ready to paint (a printer or PDF writer whose
    // page layout is set). False when the device refused the painter or progress stopped it.
    static bool render(const Report& report, QPagedPaintDevice& device, int copies = 1,
                       const QDate& date = QDate::currentDate(), const Progress& progress = {});

    // Writes the report as a PDF file (US Letter), replacing a file there; false, and the reason,
    // when the file cannot be written.
    static PrintOutcome writePdf(const Report& report, const QString& path, int copies = 1,
                                 const QDate& date = QDate::currentDate(), const Progress& progress = {});

    // The number of pages the report takes on the device.
    static int pageCount(const Report& report, QPagedPaintDevice& device);
};

} // namespace vornella::library
