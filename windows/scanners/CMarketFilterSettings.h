#pragma once
// "Filter Settings" (template 408): the editor of a market filter window's scan. An editor row of lists
// and number boxes builds one criterion (its controls show, hide and stay packed left to right as the
// choices are made); Add, Change, Delete and Reset edit the criteria list (at most ten); the tick and
// exchange boxes complete the scan; Subscribe writes it into the window's filter and has the window
// send it. Modeless, one per window; frees itself when its window goes, and closing it any other way
// leaves the filter as it was.

#include <memory>

#include "platform/ui/CDialog.h"
#include "protocol/ScannerRecords.h"

class CMarketFilterDlg;
class CMarketFilterSettingsList;

class CMarketFilterSettings : public CDialog {
public:
    static constexpr UINT IDD = 408;
    enum : UINT {
        kList = 1857, kAdd = 1833, kChange = 1897, kDelete = 1858, kReset = 1860, kSubscribe = 1859,
        kFirstIndicator = 1458, kFirstDaysLabel = 1891, kFirstDays = 1879, kActionLabel = 1890, kAction = 1459,
        kSecondLabel = 1883, kSecondIndicator = 1460, kSecondDaysLabel = 1884, kSecondDays = 1880,
        kMathLabel = 1885, kMathOperation = 1881, kOperandLabel = 1886, kOperand = 1882,
        kValueFromLabel = 1893, kValueFrom = 1887, kValueLabel = 1894, kValue = 1889,
        kTickUp = 1471, kTickDown = 1472, kNyse = 1473, kNasdaq = 1474
    };
    static constexpr int kMaxRows = CMsgMarketFilter::kMaxCriteria;

    CMarketFilterSettings(CMsgMarketFilter* filter, CMarketFilterDlg* owner);
    ~CMarketFilterSettings() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void PostNcDestroy() override;

    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnReset();
    void OnSubscribe();
    LRESULT OnRowClicked(WPARAM wParam, LPARAM lParam);
    void OnFirstIndicatorChanged();
    void OnActionChanged();
    void OnSecondIndicatorChanged();
    void OnMathOperationChanged();
    void OnTickUp();
    void OnTickDown();
    void OnNyse();
    void OnNasdaq();
    // True when the editor's criterion may be taken; else says "Not allowed!".
    bool Validate();

    CMarketFilterSettingsList* GetList() const { return m_pList.get(); }
    int GetPickedRow() const { return m_picked; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    // Members from the controls (false, and nothing taken, when a number box does not read).
    bool ReadMembers();
    // Members into the controls, the four lists applied in order.
    void WriteMembers();
    void ClearMembers();
    MARKET_FILTER_CRITERION EditorCriterion() const;
    void LoadCriterion(const MARKET_FILTER_CRITERION& c);

    void FillList(UINT id, int32_t first, int32_t last);
    void FillSecondIndicators();
    void SelectCode(UINT id, int32_t code);
    int32_t SelectedCode(UINT id) const;
    void ApplyFirstIndicator();
    void ApplyAction();
    void ApplySecondIndicator();
    void ApplyMathOperation();
    void PlaceAfter(UINT id, UINT after);
    void ShowPair(UINT label, UINT control, bool show);
    void Focus(UINT id);

    CMsgMarketFilter* m_pFilter;
    CMarketFilterDlg* m_pOwner;
    std::unique_ptr<CMarketFilterSettingsList> m_pList;
    int32_t m_first = 0, m_action = 0, m_second = 0, m_math = 0;
    int m_firstDays = 0, m_secondDays = 0;
    double m_valueFrom = 0, m_value = 0, m_operand = 0;
    int m_nyse = 0, m_nasdaq = 0;
    int32_t m_tick = 0;
    int m_picked = -1;
};
