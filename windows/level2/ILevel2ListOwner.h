#pragma once
// What a Level 2 book list asks of the window that owns it: the Level 2 window, or (with the
// book-window flag) the ECN book and the NYSE open book. Calls come on the interface thread while the
// list paints, under the list's lock: an owner answers from what it already holds, never by calling
// the session.

#include <cstdint>
#include <string>

class CBaseDlg;
class CLevel2List;
struct CMsgOrder;
struct LEVEL2_ROW;
class CLevel2PriceAggList;
struct LEVEL2_AGG_ROW;

class ILevel2ListOwner {
public:
    enum Kind { kLevel2Window, kEcnBook, kNyseOpenBook };
    virtual ~ILevel2ListOwner() = default;
    virtual Kind Level2ListOwnerKind() const = 0;
    // The quote condition letter of the window's Level 1 record (Level 2 window).
    virtual int Level2QuoteCondition() const { return 0; }
    // The position-line option and the position of a symbol as last read by the owner.
    virtual bool ShowsPositionLine() const { return false; }
    virtual bool PositionOf(const std::string& /*symbol*/, float& /*price*/, int32_t& /*shares*/) const { return false; }
    // A book window's "size x 100" option.
    virtual bool Level2SizesInShares() const { return false; }
    // ---- clicks and menus of the lists (interface thread, the list's lock not held unless said) ----
    // A left, right or double click on a row, under the list's lock: a Level 2 window hands it to its
    // click sheet, a book window clears the marks of its other list.
    virtual void OnLevel2RowClick(CLevel2List* /*list*/, const LEVEL2_ROW& /*row*/, int /*type*/) {}
    // After a left button press on the list: the window's symbol edit takes the focus and the symbol
    // goes to the linked windows (Level 2 window).
    virtual void OnLevel2ListPressed(CLevel2List* /*list*/) {}
    // A double click on a row (Level 2 window): the order entry opens for it.
    virtual void OpenOrderEntryForRow(const LEVEL2_ROW* /*row*/, bool /*bidList*/, bool /*own*/,
                                      const CMsgOrder& /*order*/) {}
    // "Change Bid Columns..." / "Change Ask Columns...": the owner's target flags, then its column dialog.
    virtual void OnLevel2ListChangeColumns(bool /*bidSide*/) {}
    // An own order was cancelled from the list (the position line follows).
    virtual void OnLevel2OwnOrderCancelled() {}
    // The window's symbol ("Refresh Symbol") and the window that subscribes it.
    virtual std::string Level2ListSymbol() const { return std::string(); }
    virtual CBaseDlg* Level2ListWindow() { return nullptr; }
    // Clicks on a row of an aggregated list, with the price the click stands for.
    virtual void OnPriceAggRowClick(CLevel2PriceAggList* /*list*/, const LEVEL2_AGG_ROW& /*row*/, int /*type*/,
                                    float /*price*/) {}
};
