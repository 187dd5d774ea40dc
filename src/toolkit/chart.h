#pragma once
// The data of a Chart control: lines over time, on a value axis at the left and one at the right.
// Item i of the chart is one moment on the time axis and one point of every line; its label is
// what the renderer shows while the pointer rests on one of its points.

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace pravec::toolkit {

struct ChartLine {
    std::string name;
    Color color = kBlack;
    bool rightAxis = false;
    std::vector<double> values;  // one per item
    bool operator==(const ChartLine&) const = default;
};

struct ChartData {
    std::string leftTitle, rightTitle;
    // The items' moments, in milliseconds from 1 January 1970 00:00, read as written (no zone),
    // in the order the lines are drawn.
    std::vector<std::int64_t> moments;
    std::vector<std::string> labels;  // one per item
    std::vector<ChartLine> lines;
    bool operator==(const ChartData&) const = default;
};

}  // namespace pravec::toolkit
