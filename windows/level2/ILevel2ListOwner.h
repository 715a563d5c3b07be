#pragma once
// What a Level 2 book list asks of the window that owns it: the Level 2 window, or (with the
// book-window flag) the ECN book and the NYSE open book. Calls come on the interface thread while the
// list paints, under the list's lock: an owner answers from what it already holds, never by calling
// the session.

#include <cstdint>
#include <string>

class CLevel2List;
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
    // Clicks on a row (the click sheet, the order entry and the menus come with their own issue).
    virtual void OnLevel2RowClick(CLevel2List* /*list*/, const LEVEL2_ROW& /*row*/, int /*type*/) {}
    // Clicks on a row of an aggregated list, with the price the click stands for.
    virtual void OnPriceAggRowClick(CLevel2PriceAggList* /*list*/, const LEVEL2_AGG_ROW& /*row*/, int /*type*/,
                                    float /*price*/) {}
};
