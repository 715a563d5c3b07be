#pragma once
// "Trader Information" (template 430): the supervisor's editor of one trader's limits. The risk
// monitor opens it for the selected trader (at most one, held by the monitor's m_pTraderInfo); it
// shows the trader's identity and the session's risk record (209) of the trader, and Apply sends the
// whole changed record after the supervisor confirms the change lines. Modeless and topmost; it
// clears the monitor's pointer and deletes itself when its window is destroyed. Interface thread only.
//
// A trader whose risk record has not come from the server yet shows a fresh record's values, which
// nobody set: the dialog fills itself when the record comes (RecordArrived), and Apply sends nothing
// until then, saying so. The name comes from the monitor's trader list when the record carries none.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/CDialog.h"
#include "controls/CCharFilterEdit.h"
#include "protocol/OrderRecords.h"
#include "windows/risk/model/RiskTraderLimits.h"

class CRiskMonitorDlg;

class CRiskTraderInfo : public CDialog {
public:
    static constexpr UINT kTemplateId = 430;
    static constexpr UINT kNameId = 1015, kLoginId = 1023, kTraderIdId = 2044, kBranchId = 1899, kAccountId = 1132;
    static constexpr UINT kTotalSoftId = 2033, kTotalHardId = 2034;
    static constexpr UINT kAllowTradeId = 2043, kExtendedHoursId = 1475;
    static constexpr UINT kExchangeIds[4] = {1471, 1472, 1473, 1474};
    static constexpr UINT kFilterComboId = 1458, kSymbolEditId = 2185, kAddId = 1133, kRemoveId = 2184;
    static constexpr UINT kSymbolListId = 2186;
    // The edits of the limits, by RISK_LIMIT_FIELD.
    static constexpr UINT kFieldIds[RL_FIELD_COUNT] = {2029, 2030, 2031, 2032, 2037, 2038, 2036, 2035, 2039, 2040, 2041};

    explicit CRiskTraderInfo(CRiskMonitorDlg* parent);
    ~CRiskTraderInfo() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the trader whose id the text gives (the selected row's Trader ID cell).
    void LoadTrader(const std::string& traderIdText);
    // The session holds a new risk record of trader `traderId`: shown when it is the trader shown here
    // and his record had not come before.
    void RecordArrived(int32_t traderId);
    bool HasRecord() const { return m_bHaveRecord; }
    // The record to send and the change lines from the controls; true when a field changed.
    bool BuildChanges();
    // A typed character (WM_CHAR) that the decimal edits (Balance, Max Gross Loss, Max Stock Price, Min
    // Stock Price) swallow.
    bool FilterDecimalChar(const MSG& msg);

    void OnAddSymbol();
    void OnRemoveSymbol();
    void OnDblClkSymbolList();
    void OnUpdateBalance();
    void OnUpdateSoftMultiplier();
    void OnUpdateHardMultiplier();

    // What the controls hold.
    TRADER_LIMITS_FORM ReadForm() const;
    int32_t GetTraderId() const { return m_nTraderId; }
    const std::string& GetChanges() const { return m_strChanges; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void PostNcDestroy() override;

private:
    void UpdateTotal(UINT multiplierId, UINT totalId);
    std::vector<std::string> ListedSymbols() const;

    // The decimal edits: their typed characters pass FilterDecimalChar first.
    CCharFilterEdit m_decimalEdits[4];
    CRiskMonitorDlg* m_pParent;
    int32_t m_nTraderId = 0;
    bool m_bHaveRecord = false;   // the session holds the trader's risk record
    std::string m_strChanges;
    std::unique_ptr<CMsgRisk> m_pMsg;
    bool m_bSent = false;
};
