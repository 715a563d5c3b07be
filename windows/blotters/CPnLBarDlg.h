#pragma once
// The P&L bar (type 323): up to eight boxes of running totals (time, total P&L, shares, ticket
// average, open profit, open equity, positions, open orders), optionally net of a per-share commission.
//
// Threads: OnMessage (network thread) and the timer and commands (interface thread) write the same
// boxes; m_lock serialises UpdateBoxes and UpdatePnL. The session's account record and counts are read
// through its copy and count accessors, never while m_lock is held.

#include <array>
#include <memory>

#include "controls/CTextBox.h"
#include "controls/IColumnsPickerOwner.h"
#include "platform/core/CCriticalSection.h"
#include "session/CBaseDlg.h"
#include "windows/blotters/model/PnLBarColumns.h"
#include "windows/blotters/model/PnLFigures.h"

class CPnLBarDlg : public CBaseDlg, public IColumnsPickerOwner {
public:
    static constexpr UINT kToggleCommission = 33371, kChangeFont = 33222, kChangeBackground = 33224,
                          kAlwaysOnTop = 33002, kSelectColumns = 32985;

    CPnLBarDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~CPnLBarDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override { return type == M_ACCOUNT; }
    void OnMessage(const CMessage* message) override;
    void OnOK() override {}
    void OnCancel() override {}

    void UpdatePnL(int settingsChanged, const CMsgAccount* account);
    void UpdateBoxes(const CMsgAccount& account);
    void SetColumnLayout(const std::string& segment, bool force);
    void OnToggleCommission();
    void SetAlwaysOnTop(bool on);
    // The background of the boxes (command 33224 after the colour dialog).
    void ApplyBackgroundColor(COLORREF color);

    // IColumnsPickerOwner
    int GetColumnCount() const override { return kPnLBarColumns; }
    void ApplyColumnSettings(const std::string& text) override;
    CColumnsPicker*& ColumnsPickerSlot() override { return m_pPicker; }

    std::string GetBoxText(int column) const;
    COLORREF GetBoxBack(int column) const;
    const CPnLBarColumns& Columns() const { return m_columns; }
    bool WithCommission() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnDestroy() override;

private:
    float ReadCommission() const;
    void Relayout();

    mutable CCriticalSection m_lock;   // the boxes' texts and colours, m_pnl
    std::array<std::unique_ptr<CTextBox>, kPnLBarColumns> m_boxes;
    CPnLBarColumns m_columns;
    PNL_STATE m_pnl;
    bool m_alwaysOnTop = false;
    CColumnsPicker* m_pPicker = nullptr;
    UINT_PTR m_timer = 0;
};
