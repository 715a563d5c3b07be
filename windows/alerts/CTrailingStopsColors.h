#pragma once
// "Trailing Stops Colors" (template 1033): the colour dialog of the Trailing Stops window (Default,
// Selection, Down Tick, Up Tick, Order Attached, Order Sent).

#include "windows/alerts/CAlertColorsDlg.h"

class CTrailingStopsDlg;

class CTrailingStopsColors : public CAlertColorsDlg {
public:
    static constexpr UINT IDD = 1033;

    CTrailingStopsColors(const std::string& colours, CTrailingStopsDlg* owner);
};
