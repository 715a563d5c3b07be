#pragma once
// The trader view's P&L bar figures: open and closed P&L from an account record less the session's
// baselines and, on request, the commission; or recomputed from what the boxes show when the
// commission option or the commission per share changes. Also the account boxes' texts.

#include <optional>
#include <string>
#include <utility>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

struct TRADER_ACCOUNT_TEXTS {
    std::string total;   // shares traded
    std::string inOpen;  // open equity, "$ "
    std::string open;    // open shares
    std::string power;   // buying power less open equity, "$ "
};
TRADER_ACCOUNT_TEXTS TraderAccountTexts(const CMsgAccount& account);

// The dollars a P&L box shows ("$ 1,234.50" -> 1234.5); 0 for "$ 0", an empty text or one that does
// not begin with "$ ".
double PnLBoxValue(const std::string& text);

struct TRADER_PNL_BOXES {
    std::string totalText;  // the Total box (shares traded)
    std::string openText;   // the Open P&L box
    std::string closedText; // the Closed P&L box
};

class CTraderPnLFigures {
public:
    // One recompute. `settingsChanged`: the "Commission" setting changed to `settingCommission`.
    // With an account record the figures come from it; without, from the boxes. Empty when nothing
    // is to be shown (a settings change while the commission option is off).
    std::optional<std::pair<double, double>> Update(bool settingsChanged, const CMsgAccount* account,
                                                     float settingCommission, double openBase, double closedBase,
                                                     const TRADER_PNL_BOXES& boxes);

    bool m_bCommission = false;    // P&L shown net of commission
    float m_fCommission = 0;       // commission per share
};

// The sheet pop-up's place over the view: R the view's window rectangle (screen), top the offset
// below the view's top edge, frame the system dialog-frame width. `tabs` gets the tab control's size.
RECT TraderSheetRect(const RECT& view, int top, int frame, SIZE& tabs);
// The sheet's offset below the view's top edge: under the In Open box when the P&L bar shows.
int TraderSheetTop(bool barShown, bool captionShown, int inOpenBottom, int captionHeight);
