#pragma once
// "New Highs and Lows Settings" (template 470): the exchanges, the price range and the symbols one new
// highs and lows window shows. Modeless, at most one per window. OK with a valid range stores what changed
// in the window's settings under the window's lock and has it reload its flags or empty its lists; a
// reversed range is refused with a message and the changed values put back. Cancel stores nothing. The
// dialog frees itself when its window goes.

#include <string>
#include <vector>

#include "platform/ui/CDialog.h"

class CHighLowDlg;

class CHighLowDlgSettings : public CDialog {
public:
    static constexpr UINT kTemplateId = 470;
    static constexpr int kNasdaq = 1472, kNyse = 1471, kAmex = 1473, kOtc = 1474;
    static constexpr int kMinPrice = 2015, kMaxPrice = 2017;
    static constexpr int kShowAll = 2188, kShowOnlyGroup = 2189;
    static constexpr int kSymbolEdit = 2185, kAdd = 1132, kRemove = 1072, kSymbols = 1544;

    explicit CHighLowDlgSettings(CHighLowDlg* owner);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    void OnAdd();
    void OnRemove();
    void OnShowAll();
    // The list box's symbols, top to bottom.
    std::vector<std::string> Listed() const;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    // Swallows what may not go into a price edit; true when the character was swallowed.
    bool FilterPriceInput(const MSG& msg);
    void EnableSymbolControls();
    void ShowPrice(int id, float value);

    CHighLowDlg* m_pOwner;
    int m_nasdaq = 0, m_nyse = 0, m_amex = 0, m_otc = 0, m_showAll = 0;
    bool m_edited = false;
};
