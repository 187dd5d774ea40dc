#pragma once
// The Qt face of a chart control: Qt Charts lines over a date axis, a value axis at each side,
// the legend above; a point under the pointer shows its item's label. The chart is built anew
// only when the model's data differ from what it shows.

#include <QWidget>

#include "toolkit/control.h"

namespace pravec::gui {

QWidget* makeChartWidget(toolkit::Control& chart, QWidget* parent);
// Mirrors the model's lines into the widget.
void syncChartWidget(const toolkit::Control& chart, QWidget* widget);

}  // namespace pravec::gui
