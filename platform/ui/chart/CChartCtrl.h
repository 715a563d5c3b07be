#pragma once
// The chart control of the chart window: price glyphs (bars, candles), lines, volume, overlays and
// indicators in stacked panels, drawn into a back buffer; zoom, scroll, read-outs and drawing tools.
// It takes the place of the chart window's template control. Operations are named methods (the
// numbers are the dispatch ids the chart window's design uses; platform/ui/chart/README.md maps them).
// Interface thread only. Data calls never repaint: the owner calls Update (or a paint event comes).
// Events go to the IChartCtrlEvents sink synchronously, inside the call or user action that caused
// them. No exception leaves a method: a bad argument gives FALSE (or the empty value).

#include "platform/ui/CWnd.h"
#include "platform/core/chart/CChartModel.h"
#include "platform/core/chart/IChartCtrlEvents.h"

#include <memory>
#include <string>

class QImage;

class CChartCtrl : public CWnd {
public:
    static constexpr double kEmptyValue = chart::kEmpty;

    CChartCtrl();
    ~CChartCtrl() override;

    // Takes the rectangle and id of the parent's control 'id' (which is destroyed); FALSE when the
    // parent has no such control.
    BOOL ReplaceDialogControl(UINT id, CWnd* parent);
    void SetEventSink(IChartCtrlEvents* sink);

    // --- records ---
    BOOL AppendBar(const std::string& symbol, long time, double open, double close, double high, double low,
                   double volume);                                                          // 146
    BOOL AppendValue(const std::string& series, double time, double value);                 // 99
    int GetRecordCount() const;                                                             // 46
    int GetSeriesRecordCount(const std::string& series);                                    // 138
    double GetValue(const std::string& series, int record);                                 // 70
    double GetTime(const std::string& series, int record);                                  // 93
    BOOL SetValue(const std::string& series, int record, double value);                     // 132
    int GetRecordByTime(double time);                                                       // 118
    void SetDayFigures(double a, double b, double c, double d, double e);                   // 141

    // --- series ---
    BOOL AddSeries(const std::string& name, int type, int panel);                           // 101
    BOOL RemoveSeries(const std::string& name);                                             // 100
    void RemoveAllSeries();                                                                 // 76
    int GetSeriesType(const std::string& name);                                             // 155
    BOOL SetSeriesType(const std::string& name, int type);                                  // 155
    BOOL SetSeriesLineWidth(const std::string& name, int width);                            // 150
    BOOL SetSeriesColor(const std::string& name, COLORREF color);                           // 161
    BOOL SetSeriesUpDownColors(const std::string& name, COLORREF up, COLORREF down);        // 119
    BOOL SetSeriesStored(const std::string& name, BOOL stored);                             // 160
    BOOL GetSeriesStored(const std::string& name);                                          // 160
    int GetSeriesCount() const;                                                             // 49
    std::string GetSeriesName(int n) const;                                                 // 168
    int GetSeriesPanel(const std::string& name) const;                                      // 83

    // --- panels ---
    int AddPanel();                                                                         // 74
    int GetPanelCount() const;                                                              // 56
    int GetPanelTop(int panel) const;                                                       // 151
    BOOL SetPanelTop(int panel, int value);                                                 // 151
    int GetPanelBottom(int panel) const;                                                    // 152
    BOOL SetPanelBottom(int panel, int value);                                              // 152

    // --- view ---
    int GetFirstVisible() const;                                                            // 47
    void SetFirstVisible(int record);                                                       // 47
    int GetLastVisible() const;                                                             // 48
    void SetLastVisible(int record);                                                        // 48
    int GetVisibleCount() const;                                                            // 45
    void ScrollNewer();                                                                     // 66
    void ScrollOlder();                                                                     // 67
    void ZoomIn();                                                                          // 68
    void ZoomOut();                                                                         // 69
    void StartZoom();                                                                       // 77
    BOOL IsZoomArmed() const;
    void Update();                                                                          // 65
    int GetBarInterval() const;                                                             // 58
    void SetBarInterval(int interval);                                                      // 58

    // --- look ---
    std::string GetSymbol() const;                                                          // 38
    void SetSymbol(const std::string& symbol);                                              // 38
    COLORREF GetBackColor() const;                                                          // 34
    void SetBackColor(COLORREF color);                                                      // 34
    COLORREF GetForeColor() const;                                                          // 35
    void SetForeColor(COLORREF color);                                                      // 35
    COLORREF GetBaseLineColor() const;                                                      // 50
    void SetBaseLineColor(COLORREF color);                                                  // 50
    COLORREF GetDownColor() const;                                                          // 24
    void SetDownColor(COLORREF color);                                                      // 24
    COLORREF GetUpColor() const;                                                            // 25
    void SetUpColor(COLORREF color);                                                        // 25
    COLORREF GetUpBodyColor() const;                                                        // 39
    void SetUpBodyColor(COLORREF color);                                                    // 39
    COLORREF GetDownBodyColor() const;                                                      // 40
    void SetDownBodyColor(COLORREF color);                                                  // 40
    int GetBarWidth() const;                                                                // 55
    void SetBarWidth(int width);                                                            // 55
    BOOL GetRealTimeLabel() const;                                                          // 1
    void SetRealTimeLabel(BOOL on);                                                         // 1
    BOOL GetXGrid() const;                                                                  // 14
    void SetXGrid(BOOL on);                                                                 // 14
    BOOL GetVolumeUpDownColors() const;                                                     // 26
    void SetVolumeUpDownColors(BOOL on);                                                    // 26
    BOOL GetDaySeparators() const;                                                          // 31
    void SetDaySeparators(BOOL on);                                                         // 31
    // Kept and read back only: 2, 8, 11, 15, 32 (pin), 41.
    int GetStoredProperty(int id) const;
    BOOL SetStoredProperty(int id, int value);

    // --- read-outs ---
    BOOL GetInfoPanel() const;                                                              // 142
    void SetInfoPanel(BOOL on);                                                             // 142
    BOOL GetPriceView() const;                                                              // 143
    void SetPriceView(BOOL on);                                                             // 143
    void SetPriceViewPosition(int x, int y);                                                // 144
    void SetInfoPanelPosition(int x, int y);                                                // 145
    // The texts the information panel shows for a record (read-out tests and the panel itself).
    std::vector<std::string> InfoLines(int record);

    // --- indicators ---
    void OfferIndicatorNames();                                                             // 106
    BOOL AddIndicator(int kind, const std::string& key, int panel, BOOL ownDialog);         // 98
    BOOL SetIndicatorText(const std::string& key, int n, const std::string& text);          // 163
    BOOL SetIndicatorReal(const std::string& key, int n, double value);                     // 164
    BOOL SetIndicatorShort(const std::string& key, int n, int value);                       // 165
    std::string GetIndicatorText(const std::string& key, int n) const;                      // 163
    double GetIndicatorReal(const std::string& key, int n) const;                           // 164
    int GetIndicatorShort(const std::string& key, int n) const;                             // 165
    COLORREF GetObjectColor(int kind, const std::string& name) const;                       // 153
    BOOL SetObjectColor(int kind, const std::string& name, COLORREF color);                 // 153

    // --- drawing tools ---
    BOOL StartTrendLine(const std::string& name);                                           // 91
    BOOL StartLineStudy(int code, const std::string& name);                                 // 134
    BOOL RemoveObject(int kind, const std::string& name);                                   // 90

    // --- drawing ---
    // Draws the chart into the back buffer at the control's size (what Update and paints do).
    void RenderBackBuffer();
    // The last picture drawn (null before the first); platform code and tests.
    const QImage* BackBuffer() const;
    chart::CChartModel& Model();

    // The template id of the indicator parameter dialog (built in code).
    static constexpr UINT kParamsDialogId = 29500;

protected:
    void OnWidgetAttached() override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void ShowViewChange();

    class Impl;
    std::unique_ptr<Impl> d;
};
