#pragma once

#include "library/Report.h"
#include "library/StackedBars.h"

#include <QChartView>

class QChart;
class QPainter;
class QRectF;

namespace vornella::ui {

// Distances by stroke drawn with Qt Charts: a stacked bar series, a bar set a stroke group in its
// colour, a category a bar, the value axis in whole units from 0, and the line (the season's
// average) as a line series across the bars. The same chart is shown on screen and painted into a
// printed report's page.
class StrokeChart : public QChartView
{
    Q_OBJECT

public:
    explicit StrokeChart(QWidget* parent = nullptr);

    void setBars(const library::StackedBars& bars);
    // Without a title, the legend beside the bars: a small chart under a list.
    void setCompact(bool compact) { m_compact = compact; }
    const library::StackedBars& bars() const { return m_bars; }

    // A new chart of the bars; compact leaves the title out (a small chart beside a list).
    static QChart* build(const library::StackedBars& bars, bool compact = false);
    // Paints the bars into the rectangle of a page, as the printed reports do.
    static void paint(QPainter& painter, const QRectF& where, const library::StackedBars& bars);
    // The painter the printed reports take for their charts.
    static library::Report::ChartPainter painter();

private:
    library::StackedBars m_bars;
    bool m_compact = false;
};

} // namespace vornella::ui
