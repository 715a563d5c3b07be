#pragma once
// Where things go on a chart of a given size: the plot area, each panel's pixel band and value scale
// over the visible records only, record <-> x, value <-> y, the time labels and day starts, and what
// lies under a point. Built fresh for each paint or mouse action from the model (cheap: it walks the
// visible records only).

#include "platform/core/chart/CChartModel.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace chart {

class CChartLayout {
public:
    static constexpr int kScaleWidth = 64;  // value labels at the right
    static constexpr int kTimeHeight = 18;  // time labels at the bottom
    static constexpr int kHitSlack = 4;     // pixels a click may miss a line by

    CChartLayout(CChartModel& model, int width, int height);

    struct PanelBox {
        int top = 0, bottom = 0;  // pixels
        double min = 0, max = 1;  // value scale
        bool hasValues = false;
        bool hasPercent = false;  // a percentage line sits here
        bool shares = false;      // its value lines count shares (volume): its scale reads whole numbers
        double pmin = -1, pmax = 1;
    };

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int PlotLeft() const { return 0; }
    int PlotRight() const { return m_width - kScaleWidth; }
    int PlotBottom() const { return m_height - kTimeHeight; }
    int Lo() const { return m_lo; }
    int Hi() const { return m_hi; }
    double Slot() const { return m_slot; }
    int BodyWidth() const;
    const std::vector<PanelBox>& Boxes() const { return m_boxes; }

    double XOf(double record) const;  // centre of the record's slot
    int RecordAt(int x) const;        // the visible record under x; 0 when none
    double RecordAtX(int x) const;    // fractional record (anchors of drawn objects)
    double YOf(int panel, double value) const;
    double YOfPercent(int panel, double percent) const;
    double ValueAt(int panel, int y) const;
    int PanelAt(int y) const;   // -1 outside the panels
    int BorderAt(int y) const;  // the panel above a border within reach of y; -1 none

    // A percentage line's value at a record: change from its first visible value, kEmpty when either
    // is empty or the first value is 0.
    double PercentOf(const Series& s, int record) const;

    struct Hit {
        int kind = 0;
        std::string name;
    };
    Hit HitTest(int x, int y) const;

    // (record, text) of the time labels, and the records that begin a new local day.
    std::vector<std::pair<int, std::string>> TimeLabels() const;
    std::vector<int> DayStarts() const;
    static std::string FormatTime(double time, const char* format);
    static std::string FormatValue(double value);
    // A count of shares, as a whole number (a volume axis read "11600.14").
    static std::string FormatShares(double value);

    // The price glyph series' companions: a glyph series is a ".close" whose type is a price glyph;
    // its open, high and low come from the symbol's other series (the close where one is missing).
    struct Glyph {
        const Series* open = nullptr;
        const Series* high = nullptr;
        const Series* low = nullptr;
        const Series* close = nullptr;
    };
    bool GlyphOf(const Series& s, Glyph& g) const;  // false: s is not drawn as a glyph
    bool IsGlyphPart(const Series& s) const;        // .open/.high/.low of a glyph: not drawn alone

private:
    const CChartModel& m_model;
    int m_width, m_height;
    int m_lo = 0, m_hi = 0;
    double m_slot = 1;
    std::vector<PanelBox> m_boxes;
    mutable std::unordered_map<const Series*, double> m_percentBase;  // first visible value per line
};

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2);

}  // namespace chart
