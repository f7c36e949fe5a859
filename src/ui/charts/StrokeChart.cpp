#include "ui/charts/StrokeChart.h"

#include <cmath>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace vornella::ui {

namespace {

// A top for the value axis in round steps (1, 2 or 5 times a power of ten), so that the labels
// read as whole units.
double niceTop(double most, int& ticks)
{
    if (most <= 0) {
        ticks = 3;
        return 100;
    }
    const double step0 = most / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(step0)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (power * m >= step0) {
            step = power * m;
            break;
        }
    const double top = std::ceil(most / step) * step;
    ticks = int(std::lround(top / step)) + 1;
    return top;
}

} // namespace

StrokeChart::StrokeChart(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    // An empty chart in place of the one the view made of its own.
    setBars({});
}

QChart* StrokeChart::build(const library::StackedBars& bars, bool compact)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    if (!compact)
        chart->setTitle(bars.title);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* series = new QStackedBarSeries(chart);
    for (const library::StackedBars::Group& g : bars.groups) {
        auto* set = new QBarSet(g.name, series);
        set->setColor(g.colour);
        set->setBorderColor(g.colour.darker(130));
        for (const double v : g.values)
            *set << v;
        series->append(set);
    }
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis(chart);
    categories->append(bars.categories.isEmpty() ? QStringList{QStringLiteral(" ")} : bars.categories);
    // Many bars (the days of a season) keep their labels apart by showing every few.
    categories->setLabelsAngle(bars.categories.size() > 14 ? -90 : 0);
    auto* values = new QValueAxis(chart);
    int ticks = 5;
    values->setRange(0, niceTop(bars.largestTotal(), ticks));
    values->setTickCount(ticks);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->setTitleText(bars.valueTitle);
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    if (bars.line && !bars.categories.isEmpty()) {
        auto* line = new QLineSeries(chart);
        line->setName(bars.lineName);
        QPen pen(QColor(40, 40, 40));
        pen.setWidthF(2);
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        // Across the whole width, from the first bar's left edge to the last one's right.
        line->append(-0.5, *bars.line);
        line->append(double(bars.categories.size()) - 0.5, *bars.line);
        chart->addSeries(line);
        line->attachAxis(categories);
        line->attachAxis(values);
    }
    chart->legend()->setVisible(!bars.groups.isEmpty() || bars.line);
    chart->legend()->setAlignment(compact ? Qt::AlignRight : Qt::AlignBottom);
    return chart;
}

void StrokeChart::setBars(const library::StackedBars& bars)
{
    m_bars = bars;
    // The view gives up its chart (and no longer deletes it) for the new one.
    QChart* old = chart();
    setChart(build(bars, m_compact));
    delete old;
}

void StrokeChart::paint(QPainter& painter, const QRectF& where, const library::StackedBars& bars)
{
    // Laid out as on a screen of about 10 inches across, then scaled onto the page, so that its
    // text keeps the size it has beside the report's own.
    const double width = 900;
    const double height = width * where.height() / std::max(1.0, where.width());
    QGraphicsScene scene;
    // The report's heading names the chart.
    QChart* chart = build(bars, true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    scene.addItem(chart);
    chart->setGeometry(QRectF(0, 0, width, height));
    chart->setBackgroundVisible(false);
    scene.setSceneRect(QRectF(0, 0, width, height));
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, where, QRectF(0, 0, width, height));
}

library::Report::ChartPainter StrokeChart::painter()
{
    return [](QPainter& p, const QRectF& where, const library::StackedBars& bars) {
        paint(p, where, bars);
    };
}

} // namespace vornella::ui
