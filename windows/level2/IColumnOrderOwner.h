#pragma once
// What the column-order dialog asks of the window that opened it: the Level 2 window, the ECN book or
// the NYSE open book. The owner sets its target flags before it opens the dialog; the dialog reads
// them once, when it initialises.

#include "platform/core/WinTypes.h"
#include "windows/level2/model/ColumnOrder.h"

#include <vector>

class CLevel2ColOrderDlg;

class IColumnOrderOwner {
public:
    enum Pane { kBid, kAsk, kBoth, kPrints, kNoPane };
    virtual ~IColumnOrderOwner() = default;

    // The target flags: the bid side, the ask side, the prints pane (the Level 2 window only).
    virtual bool ColumnTargetBid() const = 0;
    virtual bool ColumnTargetAsk() const = 0;
    virtual bool ColumnTargetPrints() const { return false; }
    // The names of a pane's columns 0, 1, 2 ("MMID"/"EXCH"/"ECN", the price, "Size"; the prints pane's
    // "Trade", "Size" and its third column).
    virtual COLUMN_NAMES ColumnNames(Pane pane) const = 0;
    // The order vector of kBid, kAsk or kPrints (element k = display position of column k).
    virtual std::vector<int> ColumnOrder(Pane pane) const = 0;
    // Writes the order into the pane's vector(s) (both sides for kBoth) and applies it.
    virtual void SetColumnOrder(Pane pane, const std::vector<int>& order) = 0;
    // The screen rectangle the dialog opens centred over (empty when there is none).
    virtual RECT ColumnDialogReference(Pane pane) const = 0;
    // The dialog's window has gone and the dialog frees itself: the owner forgets its pointer.
    virtual void OnColumnOrderDialogGone(CLevel2ColOrderDlg* dialog) = 0;
};
