#pragma once
// What the prints list asks of the window it sits in. The Level 2 window, the ECN book window and the
// Prints window implement it; any other parent leaves the list without a size reference.

class ITradeListOwner {
public:
    enum Kind { kLevel2 = 0, kEcnBook = 1, kPrints = 2 };
    virtual ~ITradeListOwner() = default;
    virtual Kind TradeListOwnerKind() const = 0;
    // The ECN book's "size x 100" option (sizes stored in shares).
    virtual bool TradeListSizesInShares() const { return TradeListOwnerKind() == kPrints; }
    // Level 2 only: a left click focuses the symbol box and sends the symbol to the links.
    virtual void OnTradeListLeftClick() {}
    // Level 2 only: the last right click was over the prints list; the column-order dialog.
    virtual bool WasMenuOverPrints() const { return false; }
    virtual void OnChangePrintsColumns() {}
};
