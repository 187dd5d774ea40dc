/*
 * Draws a chart control's lines with Qt Charts and shows the label of the item near the pointer.
 * Data enter through syncChartWidget, and the widget keeps them together with their moments
 * converted for the date axis. The mouse handler later searches those moments and reads the labels
 * by the same index, so the copy and the converted moments must change together. The model is only
 * read: nothing is written back to it.
 */
#include "gui/chart_view.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "toolkit/chart.h"

namespace pravec::gui {

namespace {

QColor qcolor(toolkit::Color c) {
    // The colour is packed as 0xRRGGBB: 0x0078D7 gives red 0, green 120 and blue 215.
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The model's moments are written as they read (no zone); the date axis shows local time.
qint64 axisMoment(std::int64_t moment) {
    // Read as UTC to get the date and time as written, then rebuilt as local time. A moment that
    // reads 10:00 becomes the instant of 10:00 local, so the axis prints 10:00 in whatever zone
    // the machine is.
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC);
    return QDateTime(written.date(), written.time()).toMSecsSinceEpoch();
}

class ChartWidget : public QChartView {
  public:
    explicit ChartWidget(QWidget* parent) : QChartView(parent) {
        setRenderHint(QPainter::Antialiasing);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
        chart()->legend()->setAlignment(Qt::AlignTop);
        chart()->setMargins(QMargins(4, 4, 4, 4));
    }

    void show(const toolkit::ChartData& data) {
        if (data == shown_)
            return;
        shown_ = data;
        QChart* c = chart();
        // The series go before the axes they are attached to. removeAllSeries deletes the series,
        // while removeAxis hands the axis back to the caller, hence the delete.
        c->removeAllSeries();
        for (QAbstractAxis* axis : c->axes())
            c->removeAxis(axis), delete axis;
        moments_.clear();
        for (std::int64_t m : data.moments)
            moments_.push_back(axisMoment(m));
        // Without moments the chart stays blank; minmax_element below would give end iterators,
        // which must not be read.
        if (moments_.empty())
            return;

        auto* time = new QDateTimeAxis;
        time->setFormat("dd/MM/yy");
        time->setTickCount(7);
        auto [first, last] = std::minmax_element(moments_.begin(), moments_.end());
        // A fortieth of the span, at least 12 hours: 80 days get 2 days at each end, and a single
        // item gets a range one day wide instead of an empty one.
        const qint64 margin = std::max<qint64>((*last - *first) / 40, 12 * 3600 * 1000);
        time->setRange(QDateTime::fromMSecsSinceEpoch(*first - margin),
                       QDateTime::fromMSecsSinceEpoch(*last + margin));
        c->addAxis(time, Qt::AlignBottom);
        QValueAxis* sides[2] = {new QValueAxis, new QValueAxis};
        sides[0]->setTitleText(QString::fromStdString(data.leftTitle));
        sides[1]->setTitleText(QString::fromStdString(data.rightTitle));
        // Whole numbers: the axes' printf format has no decimal comma.
        for (QValueAxis* side : sides)
            side->setLabelFormat("%.0f");
        c->addAxis(sides[0], Qt::AlignLeft);
        c->addAxis(sides[1], Qt::AlignRight);
        // The bounds start inverted, so a side that gets no values keeps low above high and is
        // skipped when the ranges are set.
        double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
        for (const toolkit::ChartLine& line : data.lines) {
            auto* series = new QLineSeries;
            series->setName(QString::fromStdString(line.name));
            QPen pen(qcolor(line.color));
            pen.setWidthF(2);
            series->setPen(pen);
            series->setPointsVisible(moments_.size() <= 200);
            const int side = line.rightAxis ? 1 : 0;
            QList<QPointF> points;
            for (std::size_t i = 0; i < line.values.size() && i < moments_.size(); ++i) {
                points.append(QPointF(static_cast<double>(moments_[i]), line.values[i]));
                low[side] = std::min(low[side], line.values[i]);
                high[side] = std::max(high[side], line.values[i]);
            }
            series->replace(points);
            c->addSeries(series);
            // A series can be attached only to axes of its own chart, so both must have been added
            // to it first.
            series->attachAxis(time);
            series->attachAxis(sides[side]);
        }
        for (int side = 0; side < 2; ++side) {
            if (low[side] > high[side])
                continue;
            // 8% of the spread, at least 1: values from 100 to 200 give 92 to 208, and a flat line
            // at 50 gives 49 to 51. Rounding to nice numbers comes after.
            const double pad = std::max((high[side] - low[side]) * 0.08, 1.0);
            sides[side]->setRange(low[side] - pad, high[side] + pad);
            sides[side]->applyNiceNumbers();
        }
    }

  protected:
    // The pointer near a point (within a few pixels, on any line) shows its item's label. The
    // items are in time order: only those within a few pixels of the pointer's moment are
    // looked at.
    void mouseMoveEvent(QMouseEvent* event) override {
        QChartView::mouseMoveEvent(event);
        const QList<QAbstractSeries*> series = chart()->series();
        if (series.isEmpty() || moments_.empty())
            return;
        constexpr double kNear = 8;
        const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
        // The lines share the time axis, so the first one serves to turn the pointer's position
        // into a moment.
        auto* first = static_cast<QXYSeries*>(series.front());
        const auto moment = static_cast<qint64>(chart()->mapToValue(at, first).x());
        const auto from = static_cast<std::ptrdiff_t>(
            std::lower_bound(moments_.begin(), moments_.end(), moment) - moments_.begin());
        double nearest = kNear;
        // Past the last label stands for no item found.
        std::size_t item = shown_.labels.size();
        // Measures item i on the lines that have it and keeps the nearest point so far. The result
        // tells the loops below whether to go on: true while some line has the item within 8
        // pixels across, however far up or down.
        const auto look = [&](std::ptrdiff_t i) {
            bool inReach = false;
            for (QAbstractSeries* s : series) {
                auto* line = static_cast<QXYSeries*>(s);
                if (i >= line->count())
                    continue;
                const QPointF p = chart()->mapToPosition(line->at(static_cast<int>(i)), line);
                inReach = inReach || std::abs(p.x() - at.x()) < kNear;
                const double d = std::hypot(p.x() - at.x(), p.y() - at.y());
                if (d < nearest) {
                    nearest = d;
                    item = static_cast<std::size_t>(i);
                }
            }
            return inReach;
        };
        // Outwards from the pointer's moment, while the items are within reach across.
        const auto count = static_cast<std::ptrdiff_t>(moments_.size());
        for (std::ptrdiff_t i = from - 1; i >= 0; --i)
            if (!look(i))
                break;
        for (std::ptrdiff_t i = from; i < count; ++i)
            if (!look(i))
                break;
        if (item < shown_.labels.size())
            QToolTip::showText(event->globalPosition().toPoint(),
                               QString::fromStdString(shown_.labels[item]), this);
        else
            QToolTip::hideText();
    }

  private:
    toolkit::ChartData shown_;
    // In the order of shown_.moments, in axis time; must stay ascending for the binary search.
    std::vector<qint64> moments_;
};

}  // namespace

QWidget* makeChartWidget(toolkit::Control&, QWidget* parent) {
    return new ChartWidget(parent);
}

void syncChartWidget(const toolkit::Control& chart, QWidget* widget) {
    // The cast is unchecked: the widget must come from makeChartWidget.
    static_cast<ChartWidget*>(widget)->show(chart.chart());
}

}  // namespace pravec::gui
