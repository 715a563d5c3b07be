#pragma once
// The indices window (window type 1024): up to 20 coloured cells, each "SYM: last   change" for one
// symbol (by default $INDU, $COMPQ, $NDX and $SPX), in rows of 1 to 6 that fill the window; the font
// is fitted to the cells at every resize. Values come from each symbol's Level 1 subscription (symbol
// data and trades). A click on a cell sends its symbol to the chart windows of the link group.
//
// Settings record: windowRect, linkedOpenBookRect.top (cells per row), hasArca (four decimals),
// symbolList (the shown symbols), font, linkId.
// Threads: symbol data and trades arrive on network threads and change the cells, the previous-close
// map and the four-decimal set under the window's lock; the list is changed and laid out on the
// interface thread under the same lock (the chart connection's notice is posted there).

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controls/CTextBox.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CIndicesSelectDlg;
class CMsgSymbolData;
struct CMsgTrade;

class CIndicesDlg : public CBaseDlg {
public:
    CIndicesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CIndicesDlg() override;

    bool AcceptsMessage(int32_t type) override;
    void OnMessage(const CMessage* message) override;
    void Refresh() override { OnRefresh(); }

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnRefresh();
    void OnAddIndices();
    void OnChangeFont();
    void OnLinkCommand(UINT id);
    void OnShowFourDecimals();

    // Interface thread: shows the list (at most 20), subscribing each symbol when asked.
    void SetSymbols(const std::vector<std::string>& symbols, bool subscribe);
    void OnSymbolData(const CMsgSymbolData& data);
    void OnTrade(const CMsgTrade& trade);
    void Relayout();

    int GetFieldsPerRow() const { return m_nFieldsPerRow; }
    void SetFieldsPerRow(int n) { m_nFieldsPerRow = n; }
    std::vector<std::string> GetStoredSymbols();
    void ForgetSelectDialog() { m_pSelectDlg = nullptr; }
    CIndicesSelectDlg* SelectDialog() const { return m_pSelectDlg; }

    // What the window shows (tests).
    int GetCellCount();
    int GetRowCount();
    std::string GetCellText(int i) { return m_cells[static_cast<size_t>(i)]->GetText(); }
    COLORREF GetCellBack(int i) const { return m_cells[static_cast<size_t>(i)]->m_crBack.load(); }
    bool IsCellShown(int i) const;
    RECT GetCellRect(int i);
    int GetFontHeight() const { return m_pSettings->font.lfHeight; }
    bool ShowsFourDecimals() const { return m_nShowFourDecimals != 0; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    CTextBox* FindCell(const std::string& symbol);   // under the lock; null when no cell shows it
    void SubscribeSymbol(const std::string& symbol);
    // Under the lock: the cell shows the price text and its change from the close, coloured by it; a
    // non-zero change has four decimals when `fourDecimals` (the window shows them and the symbol needs them).
    void ShowChange(CTextBox& box, const std::string& symbol, const std::string& priceText, float change,
                    bool fourDecimals);
    int FitFontHeight(int size, bool heightDirection);
    // The largest height from `height` down whose font shows each cell's text (and the sample of the
    // values to come) whole in its rectangle.
    int FitToCells(int height, const std::vector<RECT>& rects, int clientWidth);
    void ShowText(CTextBox& box, const std::string& text);   // under the lock
    void ApplyCellFont();
    void InFourDecimalSet(const std::string& symbol);   // under the lock
    bool IsInFourDecimalSet(const std::string& symbol);  // under the lock

    CIndicesSelectDlg* m_pSelectDlg = nullptr;
    int m_nFieldsPerRow = 4;
    std::recursive_mutex m_lock;
    std::array<std::unique_ptr<CTextBox>, 20> m_cells;
    std::vector<std::string> m_cellSymbols;   // the shown cells' symbols, in cell order
    std::vector<RECT> m_cellRects;            // where the shown cells are, client coordinates
    int m_nCellCount = 0;
    int m_nRowCount = 0;
    std::map<std::string, float> m_previousClose;
    bool m_bInitialised = false;
    std::atomic<bool> m_bRerunPosted{false};   // one list rerun waits for the interface thread at most
    std::atomic<bool> m_bRefitPosted{false};   // as one refit of the font to longer texts
    std::array<size_t, 20> m_fittedChars{};    // per cell, the length of text its font was fitted to
    CFont m_cellFont;
    std::string m_strCurrentSample;
    int m_nShowFourDecimals = 0;
    std::vector<std::string> m_fourDecimalSet;
};
