#pragma once
// The executions window (type 130): the trader's fills as they arrive, newest execution id on top,
// copied to the clipboard as tab-separated text by hotkey 630; 625 toggles the full work-area height.
//
// Threads: OnMessage runs on the network thread; it reads the four row colours under the window's
// lock (the interface thread refreshes them at open and in Refresh, after the settings sheet) and adds
// the row under the list's lock. Lock order: the window's lock, then the list's.

#include <array>
#include <memory>

#include "controls/CTextBox.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/CFont.h"
#include "windows/blotters/CBlotterDlg.h"
#include "windows/blotters/CExecutionList.h"
#include "windows/blotters/model/ExecutionRows.h"

class CExecutionsDlg : public CBlotterDlg {
public:
    static constexpr UINT kListId = 1017;
    static constexpr UINT kHeaderIds[kExecutionColumns] = {1256, 1257, 1258, 1259, 1260, 1261, 1262, 1263, 1378};

    CExecutionsDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings);
    ~CExecutionsDlg() override;

    BOOL OnInitDialog() override;
    bool AcceptsMessage(int32_t type) override { return type == M_EXECUTION; }
    void OnMessage(const CMessage* message) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // Takes the colour scheme's current "Flat", "Sell", "Buy" and "Default Text" for rows made from now on.
    void Refresh() override;
    void OnOK() override {}
    void OnCancel() override {}

    // Adds a row for the execution (any thread); -1 when the list did not keep it.
    int AddExecutionRow(const CMsgExecution& execution, bool repaint);
    // Every row goes: after a relogin the server sends the day's executions again.
    void EmptyServerRows();
    // Command 630; false when the clipboard could not be set (the user was told).
    bool CopyExecutionsToClipboard();

    CExecutionList* GetList() const { return m_pList.get(); }
    CTextBox* GetHeader(int column) const { return m_headers[static_cast<size_t>(column)].get(); }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    void LoadExecutions();
    void ReadColors();

    mutable CCriticalSection m_lock;   // guards m_colors
    EXECUTION_COLORS m_colors;
    std::unique_ptr<CExecutionList> m_pList;
    std::array<std::unique_ptr<CTextBox>, kExecutionColumns> m_headers;
    CFont m_headerFont;
};
