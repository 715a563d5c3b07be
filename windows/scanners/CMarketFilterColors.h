#pragma once
// "Market Filter Colors" (template 415): the seven colour pairs of a market filter window (Default,
// Selection and the five hit ages) on the shared colour-pair dialog. OK hands the fourteen values to
// the window's ApplyColorSettings. Modeless, one per window; frees itself when its window goes.

#include <string>

#include "windows/common/CColorPairsDlg.h"

class CMarketFilterDlg;

class CMarketFilterColors : public CColorPairsDlg {
public:
    static constexpr UINT IDD = 415;

    CMarketFilterColors(const std::string& colours, CMarketFilterDlg* owner);

    void PostNcDestroy() override;

protected:
    void Apply(const std::string& colours) override;

private:
    CMarketFilterDlg* m_pOwner;
};
