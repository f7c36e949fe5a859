#include "ReportRenderer.h"

#include <algorithm>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace vornella::library {

namespace {

using Line = Report::Line;
using Kind = Report::Line::Kind;

// One line as placed on a page, by its block (the totals after the last block) and its line in
// it; a repeated heading is marked so that it reads as continued.
struct Placed
{
    static constexpr qsizetype kSpacer = -1; // a blank line between blocks
    qsizetype block = kSpacer;
    int line = 0;
    bool continued = false;
};

using Page = std::vector<Placed>;

QFont bodyFont(bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    f.setBold(bold);
    return f;
}

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(14);
    f.setBold(true);
    return f;
}

// The page geometry in device pixels, measured with the fonts on that device.
struct Geometry
{
    double width = 0;
    double height = 0;
    double line = 0;
    double titleLine = 0;
    double bodyTop = 0;
    double footerTop = 0;
    double column = 0; // the width of a column at the right of the page
    int linesPerPage = 1;

    Geometry(const Report& report, QPaintDevice& device)
    {
        width = device.width();
        height = device.height();
        line = QFontMetricsF(bodyFont(), &device).lineSpacing();
        titleLine = QFontMetricsF(titleFont(), &device).lineSpacing();
        bodyTop = titleLine + line * (double(report.header.size()) + 1);
        footerTop = height - line;
        linesPerPage = std::max(4, int((footerTop - bodyTop - line) / line));
        if (!report.columnHeadings.isEmpty()) {
            const QFontMetricsF bold(bodyFont(true), &device);
            column = bold.horizontalAdvance(QStringLiteral("10 x 99:59"));
            for (const QString& h : report.columnHeadings)
                column = std::max(column, bold.horizontalAdvance(h));
            column += line;
        }
    }

    // Where column c of n stands on a line at y.
    QRectF columnBox(qsizetype c, qsizetype n, double y) const
    {
        return QRectF(width - double(n - c) * column, y, column, line);
    }
};

std::vector<Page> paginate(const Report& report, int perPage)
{
    std::vector<Page> pages(1);
    auto room = [&] {
        return perPage - int(pages.back().size());
    };
    auto place = [&](qsizetype block, int size) {
        if (size == 0)
            return;
        const int spacer = pages.back().empty() ? 0 : 1;
        // A block that fits a page is never cut from its heading; a longer one starts where at least
        // its heading and a couple of rows fit.
        if ((size + spacer > room() && size <= perPage) || room() < spacer + 3)
            pages.emplace_back();
        else if (spacer != 0)
            pages.back().push_back({Placed::kSpacer, 0, false});
        for (int i = 0; i < size; ++i) {
            if (room() <= 0) {
                pages.emplace_back();
                pages.back().push_back({block, 0, true});
            }
            pages.back().push_back({block, i, false});
        }
    };
    const qsizetype blocks = report.blockCount();
    for (qsizetype b = 0; b < blocks; ++b)
        // A chart without a painter is left out; one taller than a page is cut to the page.
        if (!report.isPicture(b))
            place(b, report.blockSize(b));
        else if (report.paintChart)
            place(b, std::min(report.blockSize(b), perPage));
    place(blocks, int(report.totals.size()));
    return pages;
}

// The blocks of a report as painting reaches them, one made at a time.
class BlockCursor
{
public:
    explicit BlockCursor(const Report& report) : m_report(report) {}

    // The reference points into the one block held, so it lasts only until a line of another block
    // is asked for. Spacers carry no block and must not be passed in. Painting a second copy goes
    // back to the first block, so blocks made on demand are then made again.
    const Line& line(qsizetype block, int index)
    {
        if (block == m_report.blockCount())
            return m_report.totals.at(index);
        if (block != m_current) {
            m_block = m_report.block(block);
            m_current = block;
        }
        return m_block.at(index);
    }

private:
    const Report& m_report;
    qsizetype m_current = -1;
    Report::Block m_block;
};

void paintPage(QPainter& painter, const Report& report, BlockCursor& blocks, const Geometry& g,
               const Page& page, int number, int pages, const QDate& date)
{
    const double indent = g.line * 2;
    painter.setPen(Qt::black);
    painter.setFont(titleFont());
    painter.drawText(QRectF(0, 0, g.width, g.titleLine), Qt::AlignLeft | Qt::AlignVCenter, report.title);
    painter.setFont(bodyFont());
    painter.drawText(QRectF(0, 0, g.width, g.titleLine), Qt::AlignRight | Qt::AlignVCenter,
                     date.toString(QStringLiteral("MM/dd/yyyy")));
    double y = g.titleLine;
    painter.setFont(bodyFont(true));
    for (const QString& h : report.header) {
        painter.drawText(QRectF(0, y, g.width, g.line), Qt::AlignLeft | Qt::AlignVCenter, h);
        y += g.line;
    }
    // The columns' headings stand on the last header line, over the columns.
    const qsizetype columns = report.columnHeadings.size();
    for (qsizetype c = 0; c < columns; ++c)
        painter.drawText(g.columnBox(c, columns, y - g.line), Qt::AlignRight | Qt::AlignVCenter,
                         report.columnHeadings.at(c));
    const double rule = y + g.line * 0.5;
    painter.drawLine(QPointF(0, rule), QPointF(g.width, rule));

    y = g.bodyTop;
    bool previousTotal = false;
    for (const Placed& p : page) {
        if (p.block != Placed::kSpacer && blocks.line(p.block, p.line).kind == Kind::Picture) {
            // The chart fills its block's picture lines from the first one on.
            const Line& l = blocks.line(p.block, p.line);
            if (p.line == 1 && report.paintChart && l.picture >= 0 && l.picture < report.pictures.size()) {
                const int lines = int(std::count_if(page.begin(), page.end(),
                                                    [&](const Placed& q) { return q.block == p.block; })) -
                                  1;
                painter.save();
                report.paintChart(painter, QRectF(indent / 2, y, g.width - indent / 2, g.line * lines),
                                  report.pictures.at(l.picture));
                painter.restore();
            }
        } else if (p.block != Placed::kSpacer) {
            const Line& l = blocks.line(p.block, p.line);
            const bool bold = l.kind == Kind::Heading || l.kind == Kind::Total;
            painter.setFont(bodyFont(bold));
            const double left = l.kind == Kind::Row ? indent : (l.kind == Kind::Heading ? 0 : indent / 2);
            const QRectF box(left, y, g.width - left, g.line);
            const double cells = l.columns.isEmpty() ? 0.0 : double(columns) * g.column;
            painter.drawText(box.adjusted(0, 0, -cells, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             p.continued ? l.text + QStringLiteral(" (CONTINUED)") : l.text);
            for (qsizetype c = 0; c < std::min(columns, l.columns.size()) && !p.continued; ++c)
                painter.drawText(g.columnBox(c, columns, y), Qt::AlignRight | Qt::AlignVCenter,
                                 l.columns.at(c));
            if (!l.right.isEmpty() && !p.continued)
                painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, l.right);
            // A rule above the first total line of a block.
            if (l.kind == Kind::Total && !previousTotal)
                painter.drawLine(QPointF(left, y), QPointF(g.width, y));
            previousTotal = l.kind == Kind::Total;
        }
        y += g.line;
    }

    painter.setFont(bodyFont());
    painter.drawText(QRectF(0, g.footerTop, g.width, g.line), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("PAGE %1 OF %2").arg(number).arg(pages));
}

} // namespace

int ReportRenderer::pageCount(const Report& report, QPagedPaintDevice& device)
{
    return int(paginate(report, Geometry(report, device).linesPerPage).size());
}

// Pages are numbered within each copy while progress counts across all of them: 3 pages in 2
// copies report 1 to 6 of 6. Fewer than one copy counts as one.
bool ReportRenderer::render(const Report& report, QPagedPaintDevice& device, int copies, const QDate& date,
                            const Progress& progress)
{
    const Geometry g(report, device);
    const std::vector<Page> pages = paginate(report, g.linesPerPage);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int all = int(pages.size()) * std::max(1, copies);
    int done = 0;
    BlockCursor blocks(report);
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (size_t i = 0; i < pages.size(); ++i) {
            // Beginning the painter already opens the first page, so a new one is asked for only
            // before the pages that follow; asking earlier would put a blank page in front.
            if (done > 0 && !device.newPage()) {
                painter.end();
                return false;
            }
            paintPage(painter, report, blocks, g, pages[i], int(i) + 1, int(pages.size()), date);
            ++done;
            // Asked after the last page as well, so false at that point still makes the whole
            // rendering count as stopped.
            if (progress && !progress(done, all)) {
                painter.end();
                return false;
            }
        }
    }
    return painter.end();
}

PrintOutcome ReportRenderer::writePdf(const Report& report, const QString& path, int copies,
                                      const QDate& date, const Progress& progress)
{
    // Written beside the file and renamed over it, so that a failed or stopped print leaves an
    // older file with that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return PrintOutcome::failed(QStringLiteral("THE PDF FILE %1 CANNOT BE WRITTEN: %2")
                                        .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("VORNELLA"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        painted = render(report, writer, copies, date, progress);
    }
    if (!painted) {
        file.cancelWriting();
        return PrintOutcome::failed(QStringLiteral("THE PDF FILE %1 WAS NOT WRITTEN").arg(path));
    }
    // A write error that painting did not notice shows up here, because commit fails after any
    // earlier error on the file.
    if (!file.commit())
        return PrintOutcome::failed(QStringLiteral("THE PDF FILE %1 CANNOT BE WRITTEN: %2")
                                        .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    return PrintOutcome::done();
}

} // namespace vornella::library
