#pragma once
// "$ Per Basket" (template 251): what one basket of the index arbitrage window's chosen basket and wave
// has cost so far. Modeless and topmost, at most one per window: the window makes it on the first click
// of its "$ Per Basket" button and refreshes it in place afterwards. OK, Cancel and the close box destroy
// its window; then it clears the window's pointer to it and deletes itself. Interface thread only.

#include <string>

#include "platform/ui/CDialog.h"

class CIndexArbDlg;

class CDollarsPerBskDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 251;
    static constexpr UINT kBasketName = 1136, kWaveId = 1137, kDollars = 1138;

    explicit CDollarsPerBskDlg(CIndexArbDlg* owner);
    ~CDollarsPerBskDlg() override;

    void OnOK() override;
    void OnCancel() override;

    void SetTexts(const std::string& basket, const std::string& wave, const std::string& dollars);
    std::string GetText(UINT id) const;

protected:
    void PostNcDestroy() override;

private:
    CIndexArbDlg* m_pOwner;
};
