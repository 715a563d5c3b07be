#pragma once
// "Market Imbalances Filter" (template 1041), the modeless filter dialog of an order imbalances
// window (at most one per window): the exchange switches and the filter values that new symbols must
// pass. OK stores the changed values in the window's settings record and, when any changed, the window
// clears its rows and asks for all imbalances again. The dialog frees itself when its window goes;
// the imbalances window then forgets it.
//
// Mended: a field that does not read as a number stops OK (the dialog stays, nothing is stored); a
// maximum price below the minimum shows the range message and puts the price edits back to the stored
// values.

#include "platform/ui/CDialog.h"

class CImbalancesDlg;

class CImbalancesFilterDlg : public CDialog {
public:
    static constexpr UINT IDD = 1041;
    static constexpr const char* kRangeMessage =
        "Min Price Range > Max Price Range!\nSettimgs will be set to initial values.";

    explicit CImbalancesFilterDlg(CImbalancesDlg* window);
    ~CImbalancesFilterDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnResetVolume();
    void OnResetPrice();
    void OnResetImbalance();
    // True when a typed character (WM_CHAR) is swallowed: in the price and percentage edits only digits,
    // Backspace and one "." pass.
    bool FilterDecimalInput(const MSG& msg);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void LoadFromSettings();

    CImbalancesDlg* m_pWindow;
    int m_bShowNasdaq = 0;
    int m_bShowNyse = 0;
    int m_bShowPreferred = 1;
    float m_fMinPrice = 0;
    float m_fMaxPrice = 0;
    UINT m_nMinVolume = 0;
    float m_fMinPercent = 0;
    UINT m_nOpeningMinimum = 10000;
    UINT m_nClosingMinimum = 10000;
};
