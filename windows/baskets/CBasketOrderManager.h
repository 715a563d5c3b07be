#pragma once
// "Basket Order Manager" (window type and template 1038, one): one grid row per basket slot of the
// profile (the baskets the basket order entry window saved) with its description, number of orders and
// buying power, the totals above the grid, and the commands that open a slot into a new basket order
// entry window, start an empty one, or delete a slot. It sends no orders.
//
// Grid: the grid window frame; row 0 the header, rows 1.. the baskets in load order (or as sorted),
// every cell keyed by the basket name. Layout text sections 0-7 are the frame's; a new window writes
// -1;0;1;1;1;0 for sections 2-7 (no sort column, header shown, both lines, ascending, no drag and drop).
//
// Settings record fields used: columnSettings (the layout text), windowRect, font, alwaysOnTop, and
// symbolList, which receives the basket names of the rows when the window is destroyed.
//
// The window takes Symbol Data, Level 1, Trade, Execution and Position messages but does nothing with
// them; the row prices it keeps per basket stay 0, so buying power reads 0. Everything else runs on the
// interface thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CColorButton.h"
#include "controls/CTextBox.h"
#include "windows/common/CGridWindow.h"

struct BASKET_ORDER_MANAGER;

// One row record of a basket state: a symbol's size, side and the six prices (never filled).
struct BOE_BASKET_ROW {
    std::string symbol;
    int size = 0;
    int side = 0;
    float bid = 0, ask = 0, last = 0, close = 0, open = 0, average = 0;
};

// The state of one basket of the manager: its symbols by name (a symbol listed twice keeps the later one).
class CBOEBasket {
public:
    explicit CBOEBasket(std::string name = {}) : m_strName(std::move(name)) {}
    virtual ~CBOEBasket() = default;
    void AddRow(const std::string& symbol, int size, int side);
    std::string GetName() const { return m_strName; }

    std::string m_strName;
    std::map<std::string, std::unique_ptr<BOE_BASKET_ROW>> m_mapRows;
};

class CBasketOrderManager : public CGridWindow {
public:
    static constexpr UINT kMenuId = 473;
    static constexpr int kNewBasket = 2201, kOpenBasket = 2200, kDeleteBasket = 2199, kTotalOpenPnL = 1025,
                         kTotalClosedPnL = 1024, kTotalBuyingPower = 1020, kTotalOrders = 1021;
    enum ColumnId { kColName = 0, kColDescription, kColOpenPnL, kColClosedPnL, kColOpenQuantity, kColBuyingPower,
                    kColOrders, kColumnCount };
    static const GRID_COLUMN kColumns[kColumnCount];

    CBasketOrderManager(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, bool newLayout);
    ~CBasketOrderManager() override;

    // ---- CBaseDlg ----
    BOOL OnInitDialog() override;
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    void OnClose() override;
    void OnDestroy() override;

    // ---- basket states ----
    void LoadBaskets();
    bool AddBasket(const std::string& name);
    void AddBasketRow(const std::string& name, const BASKET_ORDER_MANAGER& slot);
    int FindBasketSlot(const std::string& name) const;
    // After a basket order entry window saved the slot: its row goes to the end, read again.
    void RefreshBasket(const std::string& name);
    void RemoveBasketRow(const std::string& name);
    static int GetPriceSource(const BASKET_ORDER_MANAGER& slot);
    float GetBasketValue(const std::string& name, int source) const;
    static float GetRowPrice(const BOE_BASKET_ROW& row, int source);
    const std::vector<std::unique_ptr<CBOEBasket>>& GetBaskets() const { return m_vecBaskets; }

    // ---- rows and totals ----
    int FindRow(const std::string& name);
    void SetRowCell(int columnId, const std::string& name, const std::string& text, COLORREF textColor,
                    COLORREF backColor, bool force);
    void SetOpenPnLCell(const std::string& name, double value) { SetPnLCell(kColOpenPnL, name, value); }
    void SetClosedPnLCell(const std::string& name, double value) { SetPnLCell(kColClosedPnL, name, value); }
    void SetOpenQuantityCell(const std::string& name, int quantity, bool colourBySign);
    void UpdateTotals();
    std::string GetRowText(int row, int columnId);
    std::vector<std::string> RowNames();

    // ---- selection and commands ----
    bool IsBasketSelected();
    std::string GetSelectedBasketName();
    std::string GetSelectedName() const { return m_strSymbol; }
    void EnableBasketButtons();
    void UpdateTitle();
    void OnNewBasket();
    void OnOpenBasket();
    void OnDeleteBasket();
    void OnManagerGridClick(NMHDR* header, LRESULT* result);
    void OnManagerGridDblClick(NMHDR* header, LRESULT* result);
    void OnGridSelChanged(NMHDR* header, LRESULT* result);
    // Selects a data row as a click would (tests and keys).
    void SelectRow(int row);
    CTextBox& OpenPnLBox() { return m_boxTotalOpenPnL; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void PrepareMenu(CMenu& popup) override;

private:
    void SetPnLCell(int columnId, const std::string& name, double value);
    void OpenBasket(const std::string& name);
    void SetBuyingPower(const BASKET_ORDER_MANAGER& slot);
    int Precision() const;

    bool m_bNewLayout;
    std::vector<std::unique_ptr<CBOEBasket>> m_vecBaskets;
    Corvantis::CColorButton m_btnNewBasket;
    Corvantis::CColorButton m_btnOpenBasket;
    Corvantis::CColorButton m_btnDeleteBasket;
    CTextBox m_boxTotalOpenPnL;
    CTextBox m_boxTotalClosedPnL;
};
