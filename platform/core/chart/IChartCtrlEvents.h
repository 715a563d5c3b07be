#pragma once
// What the chart control tells its parent, synchronously on the interface thread, inside the call or
// the user action that caused it. The numbers are the event ids the chart window binds.

#include <string>

class IChartCtrlEvents {
public:
    virtual ~IChartCtrlEvents() = default;
    virtual void OnVisibleRangeChanged() {}                                              // 5
    virtual void OnItemRightClick(int /*kind*/, const std::string& /*name*/, int /*x*/, int /*y*/) {}  // 6
    virtual void OnItemClick(int /*kind*/, const std::string& /*name*/, int /*x*/, int /*y*/) {}       // 7
    virtual void OnScrollChanged() {}                                                    // 14
    virtual void OnIndicatorName(const std::string& /*name*/, int /*number*/) {}         // 19
    virtual void OnControlMessage(const std::string& /*text*/, int /*a*/, int /*b*/) {}  // 25
    virtual void OnIndicatorRemoved(int /*kind*/, const std::string& /*key*/) {}         // 26
    virtual void OnIndicatorReported(int /*kind*/, const std::string& /*key*/) {}        // 30
    virtual void OnPriceViewMoved(int /*x*/, int /*y*/) {}                               // 31
    virtual void OnInfoPanelMoved(int /*x*/, int /*y*/) {}                               // 32
    virtual void OnPanelResized(int /*panel*/) {}                                        // 33
};
