#pragma once
// The chart control's data without any drawing: records (the x axis, numbered from 1 in the order
// added, each with a time), index-aligned series, panels and their extents, the visible range,
// the look properties, indicators and drawn objects. Interface thread only (the control asserts it);
// nothing here repaints: the control draws when asked.

#include "platform/core/chart/CChartIndicator.h"
#include "platform/core/chart/ChartTypes.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class IChartCtrlEvents;

namespace chart {

class CChartModel {
public:
    CChartModel();
    ~CChartModel();

    void SetEvents(IChartCtrlEvents* events) { m_events = events; }
    IChartCtrlEvents* Events() const { return m_events; }

    // --- records ---
    int RecordCount() const { return static_cast<int>(m_times.size()); }
    // Appends to the symbol's existing ".open/.high/.low/.close/.volume" at the record after the last
    // point of ".close" (note the argument order); false when the symbol has no ".close".
    bool AppendBar(const std::string& symbol, double time, double open, double close, double high, double low,
                   double volume);
    // Appends a value to one series at the record after its last point.
    bool AppendValue(const std::string& series, double time, double value);
    bool SetValue(const std::string& series, int record, double value);
    double GetValue(const std::string& series, int record);  // kEmpty when there is none
    double GetTime(const std::string& series, int record) const;
    int SeriesPoints(const std::string& series);  // 0 for a missing series
    int RecordAtTime(double time) const;          // first record with that time, -1 none
    double RecordTime(int record) const;          // kEmpty outside 1..count

    // --- series ---
    bool AddSeries(const std::string& name, int type, int panel);
    bool RemoveSeries(const std::string& name);  // an indicator's key removes its lines too (event 26)
    void RemoveAll();                            // series, indicators, objects, panels and records
    int SeriesCount() const { return static_cast<int>(m_series.size()); }
    std::string SeriesName(int n) const;         // from 0; empty outside
    int SeriesPanel(const std::string& name) const;  // -1 absent
    int SeriesType(const std::string& name) const;   // 0 absent
    bool SetSeriesType(const std::string& name, int type);
    bool SetSeriesWidth(const std::string& name, int width);
    bool SetSeriesColor(const std::string& name, Color color);
    bool SetSeriesUpDownColors(const std::string& name, Color up, Color down);
    bool SetSeriesStored(const std::string& name, bool stored);
    bool SeriesStored(const std::string& name) const;
    const Series* FindSeries(const std::string& name) const;
    const std::vector<Series>& AllSeries() const { return m_series; }

    // --- panels (extents in thousandths of the chart height) ---
    int AddPanel();
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    int PanelTop(int panel) const;     // -1 for a bad panel
    int PanelBottom(int panel) const;
    bool SetPanelTop(int panel, int value);     // false (and unchanged) when inverted or out of range
    bool SetPanelBottom(int panel, int value);
    const std::vector<Panel>& Panels() const { return m_panels; }

    // --- view ---
    int FirstVisible() const { return m_first; }
    int LastVisible() const { return m_last; }
    void SetFirstVisible(int record);  // clamped to 0..count
    void SetLastVisible(int record);
    // The records drawn: [lo, hi], both 0 when there are none.
    int ViewLo() const;
    int ViewHi() const;
    int VisibleCount() const;
    void ScrollNewer();  // one record
    void ScrollOlder();
    void ZoomIn();       // ten records, keeping the right edge
    void ZoomOut();
    // Shows [lo, hi] (drag-to-zoom); raises the view events when it changed.
    void ShowRange(int lo, int hi);

    // --- look ---
    struct Look {
        Color back = 0x000000, fore = 0xFFFFFF, baseLine = 0xFFFFFF;
        Color up = 0x00FF00, down = 0x0000FF;          // candle wick/outline (25 up, 24 down)
        Color bodyUp = 0x00FF00, bodyDown = 0x0000FF;  // candle body (39, 40)
        int barWidth = 5;
        bool realTimeLabel = false, xGrid = false, daySeparators = false, volumeUpDown = false;
        int interval = kIntraday;
        bool infoPanel = false, priceView = false;
        int infoX = 10, infoY = 10, priceX = -1, priceY = 10;  // price view x -1: at the scale
    };
    Look& GetLook() { return m_look; }
    const Look& GetLook() const { return m_look; }
    void SetStoredProperty(int id, int value) { m_stored[id] = value; }
    int StoredProperty(int id) const;
    void SetSymbol(const std::string& s) { m_symbol = s; }
    const std::string& Symbol() const { return m_symbol; }
    // Day figures shown in the information panel; 0 keeps the held figure.
    void SetDayFigures(const std::array<double, 5>& figures);
    const std::array<double, 5>& DayFigures() const { return m_day; }
    bool HasDayFigures() const { return m_hasDay; }

    // --- indicators ---
    static std::vector<std::string> IndicatorNames();  // in the table order
    // False for an unknown kind, a bad panel or a key (or one of its lines) that exists.
    bool AddIndicator(int kind, const std::string& key, int panel);
    CChartIndicator* FindIndicator(const std::string& key);
    // The indicator a series (key or companion) belongs to.
    const CChartIndicator* IndicatorOfSeries(const std::string& series) const;
    bool SetIndicatorText(const std::string& key, int n, const std::string& text);
    bool SetIndicatorReal(const std::string& key, int n, double value);
    bool SetIndicatorShort(const std::string& key, int n, int value);
    std::string IndicatorText(const std::string& key, int n) const;
    double IndicatorReal(const std::string& key, int n) const;
    int IndicatorShort(const std::string& key, int n) const;
    // Object colour (kind 497: the series of an indicator line).
    bool SetObjectColor(int kind, const std::string& name, Color color);
    Color ObjectColor(int kind, const std::string& name) const;
    // Brings every indicator up to date with the records (the changed tail only).
    void UpdateIndicators();
    const std::vector<std::unique_ptr<CChartIndicator>>& Indicators() const { return m_indicators; }

    // --- drawn objects ---
    bool StartTrendLine(const std::string& name);
    bool StartLineStudy(int code, const std::string& name);
    bool HasPendingObject() const { return m_pending.has_value(); }
    void CancelPendingObject() { m_pending.reset(); }
    // Places the armed object between two anchors; false when none is armed.
    bool PlacePendingObject(int panel, double record1, double value1, double record2, double value2);
    bool RemoveObject(int kind, const std::string& name);
    const std::vector<DrawnObject>& Objects() const { return m_objects; }

    // The series whose records stand for the price: the symbol's ".close", else the first price glyph
    // or line on panel 0; null when none.
    const Series* BaseClose() const;

private:
    Series* Find(const std::string& name);
    int IndexOf(const std::string& name) const;
    void Reindex();
    void AddRecord(double time);
    void Touch(int record);  // indicators recompute from this record on
    void RecomputeAll();
    void RaiseViewEvents(int lo, int hi);
    const std::vector<double>* SourceValues(const std::string& name) const;
    void ComputeIndicator(CChartIndicator& ind, std::size_t from);

    IChartCtrlEvents* m_events = nullptr;
    std::vector<double> m_times;
    std::unordered_map<double, int> m_firstAtTime;
    std::vector<Series> m_series;
    std::unordered_map<std::string, int> m_index;  // lower-case name -> position in m_series
    std::vector<Panel> m_panels;
    int m_first = 0, m_last = 0;
    Look m_look;
    std::map<int, int> m_stored;
    std::string m_symbol;
    std::array<double, 5> m_day{};
    bool m_hasDay = false;
    std::vector<std::unique_ptr<CChartIndicator>> m_indicators;
    std::map<const CChartIndicator*, std::size_t> m_dirty;  // indicator -> first record to recompute
    std::vector<DrawnObject> m_objects;
    std::optional<DrawnObject> m_pending;
};

std::string Lower(const std::string& s);

}  // namespace chart
