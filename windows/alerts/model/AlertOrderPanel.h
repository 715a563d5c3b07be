#pragma once
// The "Order Details" panel of the alert windows (Price Alerts and Trailing Stops): the option lists
// by destination and type, the reserve rule, the seven checks with each window's message and focus,
// and the order they build. Qt-free; the windows read their controls into ALERT_ORDER_FORM.

#include <string>
#include <vector>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"

enum class ALERT_PANEL { PriceAlerts, TrailingStops };

// Control ids of the panel (the same in both windows).
enum : int {
    kPanelSide = 1130, kPanelDestination = 1458, kPanelType = 1333, kPanelDuration = 1459, kPanelSize = 1056,
    kPanelReserve = 1411, kPanelLimit = 1055, kPanelStop = 1059, kPanelSymbol = 1000
};

// INET, ARCA, BATS, EDGX, EDGA, SUMO, SDOT, HUNT, NITE, CSFB; no SDOT for a NASDAQ symbol.
std::vector<int> AlertDestinations(bool nasdaqSymbol);
// The session's default destination as the panel preselects it: HUNT becomes SUMO.
int AlertDefaultDestination(int sessionDefault);
// The types the window offers for a destination (only types the panel names: 1, 2, 3, 14, 104, 105).
std::vector<int> AlertOrderTypes(ALERT_PANEL panel, int destination);
// The durations for a destination and type (DAY only for Direct+), among DAY, IOC, FOK, OPG, CLO.
std::vector<int> AlertDurations(int destination, int orderType);
// The type to select: the default when offered, else the first (0 for an empty list).
int PickAlertOrderType(const std::vector<int>& types, int defaultType);

// The prices a type needs, as the attach checks read them: Limit and Direct+ a limit price, Stop Market
// a stop price; in the Trailing Stops window also Hunt Limit a limit price and Hunt Market none. `taken`
// is false for a type the window does not take (then the inputs are left as they are).
struct ALERT_TYPE_PRICES {
    bool taken = false;
    bool limit = false;
    bool stop = false;
};
ALERT_TYPE_PRICES AlertTypePrices(ALERT_PANEL panel, int orderType);

// The reserve edit is enabled for a side other than "SHORT" and a Market or Limit type.
bool AlertReserveEnabled(const std::string& sideText, int orderType);
// The reserve text a recompute gives: Price Alerts "R" when enabled, R != 0 and size > R + 100, else
// "0"; Trailing Stops "R" when enabled and R != 0, else "0". `size` is the size field's answer: a size
// the field does not take counts as none.
std::string AlertReserveText(ALERT_PANEL panel, bool enabled, const FIELD_READING& size, int reserveSize);

// The panel as the window reads it.
struct ALERT_ORDER_FORM {
    std::string symbol;           // the symbol edit
    std::string side;             // the side list's text
    int destination = -1;         // the selected destination's code; -1 none selected
    std::string destinationText;  // what the destination list shows
    int orderType = 0;            // the selected type's code; 0 none
    bool hasDuration = false;
    int duration = 0;
    // The number fields' answers: an empty box reads 0, a refused one stops the checks with its refusal.
    FIELD_READING size, reserve, limit, stop;
};

// After a failed check: the field keeps its text (None), is emptied, is set to "0", or keeps its text
// selected so that the trader types it anew (a refused number: the box is never emptied under the
// trader, which would let the next attach go on without the number typed).
enum class ALERT_FIELD_RESET { None, Empty, Zero, Select };

struct ALERT_ORDER_CHECK {
    bool ok = true;
    std::string message;  // shown titled with the window's name, stop icon
    int focusId = 0;      // the control that takes the focus
    ALERT_FIELD_RESET reset = ALERT_FIELD_RESET::None;
};

// Runs the checks in order on a blank order and fills it; the first failing check is returned.
ALERT_ORDER_CHECK BuildAlertOrder(ALERT_PANEL panel, const ALERT_ORDER_FORM& form, CMsgOrder& order);
