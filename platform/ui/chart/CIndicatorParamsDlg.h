#pragma once
// The chart control's own parameter dialog for a new indicator: one box per parameter (the source
// first), filled with the indicator's values; each number box is a number field, and OK writes the
// boxes back only when every one of them is taken (a refused box keeps the dialog open, nothing applied).

#include "platform/ui/CDialog.h"
#include "platform/core/chart/CChartModel.h"

class CIndicatorParamsDlg : public CDialog {
public:
    static constexpr UINT kFirstBox = 1001;  // box of parameter n is kFirstBox + n - 1

    CIndicatorParamsDlg(UINT templateId, chart::CChartModel& model, const std::string& key, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    chart::CChartModel& m_model;
    std::string m_key;
    int m_kind;
};
