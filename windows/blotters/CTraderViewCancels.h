#pragma once
// The trader view's Cancels page: one row per cancel confirmation, newest on top.

#include <array>

#include "windows/blotters/CTraderViewBase.h"

class CTraderViewCancels : public CTraderViewBase {
public:
    enum Column { kTime, kSymbol, kSide, kSize, kPrice, kContra, kOrderTime, kOrderId, kColumns };

    explicit CTraderViewCancels(CTraderView* owner);

    // Network thread (redraw 1) or the page's own fill at open (redraw 0).
    void OnCancel(const CMsgCancel& cancel, int redraw);
    void LoadExisting();
    void MapColumns();
    void MoveSelection(bool down);
    int ColumnOf(Column key) const { return m_columns[key]; }
    // Sets up the header cells and their stamps; returns the default layout text.
    std::string InitColumns();

    int OnKey(BYTE key, UINT keyData, WORD modifiers) override;
    void RecolorBuyRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorSellRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack, bool positions) override;
    void RecolorPosShortOrderRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack,
                                  bool positions) override;
    void RecolorFlatRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    void RecolorShortRows(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack) override;
    void OnSheetCancel(const CMsgCancel& cancel) override { OnCancel(cancel, 1); }

    // The clock the page stamps its changes with (seconds); tests replace it.
    std::function<int64_t()> m_clock;

protected:
    BOOL OnInitDialog() override;
    void OnShow4Decimals() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RecolorSymbolAndSide(COLORREF oldText, COLORREF oldBack, COLORREF newText, COLORREF newBack);
    std::array<int, kColumns> m_columns{};
};
