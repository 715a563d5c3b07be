#pragma once
// "Basket Information": the modal editor of one index basket (name, ratio, index, expiration, DRM
// pricing, symbols with their shares). The basket manager runs it for a new basket, an imported one and
// the selected one. Add and Delete change the basket's symbols at once; OK checks the header, writes the
// basket file through the store and, for a new basket, hands it to the store and announces it. Cancel
// puts the edited basket back as it was when the editor opened, so a live basket that orders are sent
// from never keeps symbols the trader dropped.

#include <map>
#include <memory>
#include <string>

#include "controls/CBTListBox.h"
#include "marketdata/CBasket.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CBasketInfoDlg : public CBaseDlg {
public:
    static constexpr UINT IDD = 166;
    enum { kModeNew = 0, kModeModify = 1 };
    static constexpr int kName = 1136, kRatio = 1143, kIndex = 1137, kDate = 1151, kDrm = 1148, kBase = 1149,
                         kAbpmv = 1150, kTicker = 1146, kShares = 1145, kAdd = 1132, kDelete = 1140, kList = 1135;

    // basket: the basket edited, never null. A new one (mode 0) is handed over with SetNewBasket.
    CBasketInfoDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int mode, CWnd* parent, CBasket* basket);
    ~CBasketInfoDlg() override;

    // Mode 0: the editor owns the new basket until OK gives it to the store; after Cancel it goes with
    // the editor.
    void SetNewBasket(std::unique_ptr<CBasket> basket);

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void PostNcDestroy() override {}  // the opener owns the editor

    void OnAdd();
    void OnDelete();
    void OnSelChangeSymbols();
    void OnDRM();
    void OnChangeBaseValue();

    // The basket folder, "\", the name, the start date with "Date In Basket Name", ".bsk".
    std::string GetBasketFilePath();
    // Applies the header and writes the file; false (the store's fault shown) when it cannot be written.
    BOOL SaveBasket();

    CBTListBox& SymbolList() { return m_list; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    struct HEADER {
        std::string name, path, ratioText, index;
        double ratio = 1.0;
        int drm = 0;
        float base = 0;
        BASKET_TIME expiration;
        uint32_t abpmv = 0;
    };
    void ReadControls();
    // Reads the ratio, DRM base and ABPMV under the typed-number rule into the members; false (refused
    // on screen, the field focused) when one cannot be taken as typed.
    bool TakeHeaderNumbers();
    void ApplyHeader(CBasket& basket);
    void ShowError(const std::string& text, const char* caption);
    void TakeSnapshot();
    void RestoreSnapshot();
    void EmptyTickerAndShares();

    bool m_bLoading = false;
    int m_bDRMCheck = 0;
    BASKET_TIME m_dtExpDate;
    uint32_t m_nABPMVValue = 0;
    double m_dRatioValue = 1.0;
    float m_fBaseValue = 0;
    std::string m_strBaseText, m_strIndexText, m_strRatioText, m_strNameText, m_strTickerText, m_strSharesText;
    // The ratio as the basket file keeps it: the Ratio field's number written plainly (empty when empty).
    std::string m_strRatioTaken;
    int m_nMode;
    CBasket* m_pBasket;
    std::unique_ptr<CBasket> m_newBasket;
    CBTListBox m_list;
    CFont m_font;

    // The basket as it was when the editor opened, for Cancel.
    std::map<std::string, BASKET_SHARES> m_savedSymbols;
    int m_savedShareCount = 0;
    HEADER m_savedHeader;
};
