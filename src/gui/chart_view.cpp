#include "gui/chart_view.h"

#include <QCursor>
#include <QDateTime>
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
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The model's moments are written as they read (no zone); the date axis shows local time.
qint64 axisMoment(std::int64_t moment) {
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC);
    return QDateTime(written.date(), written.time()).toMSecsSinceEpoch();
}

class ChartWidget : public QChartView {
  public:
    explicit ChartWidget(QWidget* parent) : QChartView(parent) {
        setRenderHint(QPainter::Antialiasing);
        chart()->legend()->setAlignment(Qt::AlignTop);
        chart()->setMargins(QMargins(4, 4, 4, 4));
    }

    void show(const toolkit::ChartData& data) {
        if (data == shown_)
            return;
        shown_ = data;
        QChart* c = chart();
        c->removeAllSeries();
        for (QAbstractAxis* axis : c->axes())
            c->removeAxis(axis), delete axis;
        moments_.clear();
        for (std::int64_t m : data.moments)
            moments_.push_back(axisMoment(m));
        if (moments_.empty())
            return;

        auto* time = new QDateTimeAxis;
        time->setFormat("dd/MM/yy");
        time->setTickCount(7);
        auto [first, last] = std::minmax_element(moments_.begin(), moments_.end());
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
            series->attachAxis(time);
            series->attachAxis(sides[side]);
            QObject::connect(series, &QXYSeries::hovered, this,
                             [this](const QPointF& point, bool state) { hover(point, state); });
        }
        for (int side = 0; side < 2; ++side) {
            if (low[side] > high[side])
                continue;
            const double pad = std::max((high[side] - low[side]) * 0.08, 1.0);
            sides[side]->setRange(low[side] - pad, high[side] + pad);
            sides[side]->applyNiceNumbers();
        }
    }

  private:
    // The item nearest the point in time.
    void hover(const QPointF& point, bool state) {
        if (!state || moments_.empty()) {
            QToolTip::hideText();
            return;
        }
        const auto x = static_cast<qint64>(point.x());
        std::size_t best = 0;
        for (std::size_t i = 1; i < moments_.size(); ++i) {
            if (std::llabs(moments_[i] - x) < std::llabs(moments_[best] - x))
                best = i;
        }
        if (best < shown_.labels.size())
            QToolTip::showText(QCursor::pos(), QString::fromStdString(shown_.labels[best]), this);
    }

    toolkit::ChartData shown_;
    std::vector<qint64> moments_;
};

}  // namespace

QWidget* makeChartWidget(toolkit::Control&, QWidget* parent) {
    return new ChartWidget(parent);
}

void syncChartWidget(const toolkit::Control& chart, QWidget* widget) {
    static_cast<ChartWidget*>(widget)->show(chart.chart());
}

}  // namespace pravec::gui
