#pragma once
// Plain types of the chart control's model: codes the chart window passes (series types, object
// kinds, indicator kinds, bar intervals), the empty value, and the records the model keeps.

#include <cstdint>
#include <string>
#include <vector>

namespace chart {

using Color = std::uint32_t;  // 0x00BBGGRR, as the window's settings store colours

// A value that is not there: not drawn, not scaled, skipped by indicators.
constexpr double kEmpty = -987654321.0;
inline bool IsEmpty(double v) { return v == kEmpty || v != v; }

// Series drawing types.
enum SeriesType : int {
    kStockBar = 500,     // high-low, open tick left, close tick right
    kCandle = 501,       // filled body, wick
    kLine = 502,
    kVolume = 503,       // bars from 0
    kStockBarHLC = 506,  // bar without the open tick
    kOverlayLine = 511,  // line on the price scale
    kPercentLine = 512,  // percentage change from the first visible value, on a percent scale
};
inline bool IsSeriesType(int t) { return (t >= 500 && t <= 503) || t == 506 || t == 511 || t == 512; }
inline bool IsPriceGlyph(int t) { return t == kStockBar || t == kCandle || t == kStockBarHLC; }

// Object kinds reported by clicks and used by object operations.
enum ObjectKind : int {
    kObjIndicator = 497,
    kObjTrendLine = 504,
    kObjLineStudy = 505,
};

// Indicator kinds (the window's table order is the order of kIndicatorKinds).
enum IndicatorKind : int {
    kSMA = 0,
    kEXMA = 1,
    kVMA = 4,
    kWMA = 7,
    kParSAR = 17,
    kMACD = 19,
    kBOLLB = 42,
    kMAE = 45,
    kCRS = 48,
    kRSI = 54,
    kSOSC = 56,
    kSMI = 57,
};
inline constexpr int kIndicatorKinds[12] = {kSMA, kEXMA, kVMA, kWMA, kParSAR, kMACD, kBOLLB, kMAE, kCRS, kRSI, kSOSC, kSMI};

// Line studies (drawing tools) by code; the trend line has its own operation.
enum StudyCode : int {
    kEllipse = 0,
    kRectangle = 1,
    kSpeedLines = 3,
    kGannFan = 4,
    kFibArcs = 5,
    kFibFan = 6,
    kFibRetracements = 7,
    kFibTimeZones = 8,
    kTironeLevels = 9,
    kTrendLineStudy = 100,  // internal: the trend line
};
inline bool IsStudyCode(int c) { return (c >= 0 && c <= 9 && c != 2); }

// Bar intervals of the time axis.
enum BarInterval : int { kIntraday = 1, kDaily = 100, kWeekly = 101, kMonthly = 102 };

struct Series {
    std::string name;
    int type = kLine;
    int panel = 0;
    int width = 1;
    Color color = 0x00FFFFFF;
    bool hasColor = false;  // false: drawn in the base-line colour (50)
    Color upColor = 0x0000FF00, downColor = 0x000000FF;
    bool hasUpDown = false;
    bool stored = false;          // the base-series flag, stored and read back
    std::string indicatorKey;     // non-empty: a line of that indicator
    std::vector<double> values;   // index-aligned with the records; kEmpty where none
    int points = 0;               // how many records were written (the "next record" is points + 1)
};

struct Panel {
    int top = 0;     // thousandths of the chart height
    int bottom = 1000;
};

// A drawn object anchored to (record, value) points.
struct DrawnObject {
    int kind = kObjTrendLine;
    int code = kTrendLineStudy;
    std::string name;
    int panel = 0;
    double record1 = 0, value1 = 0, record2 = 0, value2 = 0;  // records from 1, fractional allowed
};

}  // namespace chart
