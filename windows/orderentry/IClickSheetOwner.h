#pragma once
// What the click sheet, its two pages and the stop-limit box use of the window they lie under (the
// Level 2 window implements it; tests use a small stand-in). Interface thread unless said otherwise.

#include <string>

#include "platform/core/CCriticalSection.h"
#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

class CWnd;
class CClickSheet;
struct MSG;
struct SESSION_FACETS;
struct WINDOW_SETTINGS;

class IClickSheetOwner {
public:
    // The owner's three flags about its sheet: shown (the sheet is up on its first page), click entry
    // active (the sheet is in use and follows the symbol), two-sided active.
    enum SheetFlag { kSheetShown, kClickEntryActive, kTwoSidedActive };

    virtual ~IClickSheetOwner() = default;
    virtual CWnd* OwnerWindow() = 0;
    // What the sheet, its pages and the box use of the owner's session (the owner's window facets).
    virtual const SESSION_FACETS& OwnerFacets() const = 0;
    virtual std::string OwnerSymbol() const = 0;        // any thread
    virtual int OwnerOrderShares() const = 0;           // any thread
    // A copy of the owner's current order record (symbol, account and the other fields of its hotkey orders).
    virtual CMsgOrder OwnerCurrentOrder() const = 0;
    virtual std::string GetClosePriceText() = 0;
    virtual BOOL ActivateClickSheet(BOOL force) = 0;
    virtual void FitListsToBox(BOOL dock, BOOL redraw) = 0;
    virtual int GetSheetFlag(SheetFlag flag) const = 0;
    virtual void SetSheetFlag(SheetFlag flag, int value) = 0;
    virtual int GetSheetHeight() const = 0;
    virtual void SetSheetHeight(int height) = 0;
    // The owner's rectangle on the screen (its restored rectangle while minimised).
    virtual void GetOwnerRect(RECT& rect) const = 0;
    // Shrinks the owner's own height by d pixels (grows it for a negative d), keeping its position.
    virtual void ShrinkOwner(int d) = 0;
    // The book lists: mark the row of an MMID at a price (false when there is none), clear the marks.
    // Any thread; the owner's lock may be held.
    virtual bool MarkBookRow(bool bidList, const std::string& mmid, float price) = 0;
    virtual void ClearBookMarks(bool bidList) = 0;
    virtual void ClearAggregatedMarks(bool bidList) = 0;
    // The owner's own key pre-translation (its hotkeys), for keys the sheet and the box do not keep.
    virtual BOOL OwnerPreTranslate(MSG* msg) = 0;
    // The owner's settings record (the compact flag and the saved account live there).
    virtual WINDOW_SETTINGS* OwnerSettings() = 0;
    // The owner's lock: the two-sided state is shared with the owner's message handling.
    virtual CCriticalSection& OwnerLock() = 0;
    virtual CClickSheet* GetClickSheet() = 0;
    // The stop-limit box has gone (its window destroyed); the owner forgets it.
    virtual void OnStopLimitGone() = 0;
};
