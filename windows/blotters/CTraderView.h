#pragma once
// The trader view (type 282): six account boxes with open and closed P&L (net of commission on
// request, resettable) above a pop-up sheet of pages. A view whose settings carry another trader's id
// is linked: it shows that trader's Positions page only and asks the server for the trader's data.
//
// Threads: OnMessage runs on the network thread; the boxes are written under the window's lock there
// (OnAccount) and on the interface thread (UpdatePnL, ResetPnL). The session is never called while
// that lock is held.

#include <array>
#include <memory>
#include <string>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "session/CBaseDlg.h"
#include "windows/blotters/model/TraderPnLFigures.h"

class CTraderViewSheet;

class CTraderView : public CBaseDlg {
public:
    static constexpr int kBoxes = 6;
    // Table order: Total, In Open, Open, Open P&L, Closed P&L, Power.
    static constexpr UINT kValueIds[kBoxes] = {1022, 1021, 1023, 1025, 1024, 1020};
    static constexpr UINT kLabelIds[kBoxes] = {1232, 1231, 1233, 1235, 1234, 1230};
    enum Box { kTotal, kInOpen, kOpen, kOpenPnL, kClosedPnL, kPower };
    static constexpr UINT kShowPnLBar = 33009;
    static constexpr UINT kResetPnL = 33322;
    static constexpr UINT kShowWithCommission = 33371;

    CTraderView(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~CTraderView() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // The pages take the positions window's keys (row moves, cancel and update of the selected order).
    unsigned long KeyContext() const override { return KEY_CONTEXT_POSITIONS; }
    // The Positions page's cover and add keys act on its selected rows too.
    COMMAND_TYPE OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const override;
    void OnOK() override {}
    void OnCancel() override {}

    // ---- what the session's events reach (RegisterWindows_blotters) ----
    // Empties every page (a view linked to another trader keeps its rows).
    void ClearPages();
    // The P&L boxes the session's reset flags name go to zero.
    void ResetPnL();
    // Recomputes the P&L boxes; `settingsChanged` after the "Commission" setting changed.
    void UpdatePnL(int settingsChanged, const CMsgAccount* account);
    void RelayoutPages();
    // 0 hides the sheet, 1 shows it; other values do nothing and give 0.
    int ShowSheet(int show);
    // A view linked to another trader asks the server for that trader's data.
    void RequestTraderData();
    // Caption and tab of a linked view.
    void SetLinkedTrader(const std::string& name);
    bool IsLinked() const { return m_bLinked; }

    void OnAccount(const CMsgAccount* account);
    int GetSheetTop() const;
    const std::string& GetLinkedName() const { return m_strLinkedName; }
    const std::string& GetLinkedAccount() const { return m_strKeptAccount; }
    int32_t GetLinkedTraderId() const { return m_nLinkedTrader; }

    // The menu's reset flags from the click point: inside the Open P&L box, the Closed P&L box or
    // elsewhere. Returns the text of the reset item.
    std::string SetResetFlagsAt(POINT screen);
    void OnShowPnLBar();
    void OnShowPnLWithCommission();
    void OnResetPnL();

    CTraderViewSheet* GetSheet() const { return m_pSheet.get(); }
    CTextBox* GetValueBox(int box) const { return m_values[static_cast<size_t>(box)].get(); }
    bool IsPnLBarShown() const { return m_bShowPnLBar; }
    CTraderPnLFigures& Figures() { return m_figures; }
    CCriticalSection& Lock() { return m_lock; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPnLValue(Box box, double value);
    float SettingCommission() const;

    CCriticalSection m_lock;
    std::unique_ptr<CTraderViewSheet> m_pSheet;
    std::array<std::unique_ptr<CTextBox>, kBoxes> m_values;
    std::array<std::unique_ptr<CTextBox>, kBoxes> m_labels;
    int m_nRefWidth = -1;
    int m_nRefHeight = -1;
    std::array<float, 12> m_leftRatio{};
    std::array<float, 12> m_rightRatio{};
    bool m_bShowPnLBar = true;
    CTraderPnLFigures m_figures;
    bool m_bLinked;
    int32_t m_nLinkedTrader;
    std::string m_strLinkedName;
    std::string m_strKeptAccount;
};
