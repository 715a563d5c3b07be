#pragma once
// The two-sided page's quote, without a window: one bid and one offer order followed through the
// order updates, and the commands that move them. A command gives a plan: the records to send with
// their log lines (new orders, cancel/replaces, cancels), the box texts to write and the destination
// boxes to enable or disable; the page runs the plan. Not locked: the owner's lock (the Level 2
// window's) is held around every call, and the plan is run after it is released.

#include <optional>
#include <string>
#include <vector>

#include "foundation/TypedNumber.h"
#include "protocol/OrderRecords.h"

struct TWO_SIDED_SIDE {
    float price = 0;
    int clientId = 0;
    int serverId = 0;
    int shares = 0;
    int executed = 0;
    int destination = 0;
    bool markPending = false;
    bool acknowledged = false;
};

// What the page's number fields answered for a command.
struct TWO_SIDED_BOXES {
    FIELD_READING bid, offer;     // price boxes (fractions accepted)
    FIELD_READING increment;
    FIELD_READING size;
    bool hasBidDestination = false, hasOfferDestination = false;
    int bidDestination = 0, offerDestination = 0;
    std::string symbol;
    int traderId = 0;
};

struct TWO_SIDED_SEND {
    enum Kind { NewOrder, Replace, Cancel } kind = NewOrder;
    bool offer = false;
    CMsgOrder order;
    CMsgCancelReplace replace;
    CMsgCancel cancel;
    std::string logLine;
};

struct TWO_SIDED_PLAN {
    std::vector<TWO_SIDED_SEND> sends;
    std::string message;                  // a message box ("Please enter the price", a box's refusal)
    std::optional<std::string> bidBox, offerBox;
    std::optional<bool> destinationsEnabled;
};

// What an order update did that the page shows.
struct TWO_SIDED_UPDATE {
    bool matched = false;
    bool bidDone = false, offerDone = false;   // clear that side's marks, enable its destination box
};

class CTwoSidedState {
public:
    TWO_SIDED_SIDE bid, offer;
    float insideBid = 0, insideAsk = 0;

    // An order of the window's symbol.
    TWO_SIDED_UPDATE OnOrderUpdate(const CMsgOrder& order);
    // The client id the session gave a side's new order (an update that came first is applied now).
    void SetClientId(bool offerSide, int clientId);

    TWO_SIDED_PLAN Submit(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN BidUp(const TWO_SIDED_BOXES& boxes, bool check);
    TWO_SIDED_PLAN BidDown(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN OfferUp(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN OfferDown(const TWO_SIDED_BOXES& boxes, bool check);
    TWO_SIDED_PLAN BothUp(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN BothDown(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN Apart(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN Together(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN AddSize(const TWO_SIDED_BOXES& boxes, bool offerSide);
    TWO_SIDED_PLAN Refresh(const TWO_SIDED_BOXES& boxes);
    TWO_SIDED_PLAN CancelAll();

private:
    // One side one increment up or down by cancel/replace; `check` keeps it from crossing the other side.
    // d is the increment box's step.
    void Move(TWO_SIDED_PLAN& plan, const TWO_SIDED_BOXES& boxes, float d, bool offerSide, bool up, bool check);
    // The bid, offer and size of a new quote from the boxes: false, saying "Please enter the price", when
    // either price is missing or not above zero, or the box's refusal when it cannot take its text; false
    // when they cross; false with its words when the size is refused, blank or 0 (no order goes out for
    // no shares). Taken, both sides wait for an acknowledgement.
    bool TakeQuote(const TWO_SIDED_BOXES& boxes, TWO_SIDED_PLAN& plan, float& b, float& o, int& size);
    // A plan of one Move.
    TWO_SIDED_PLAN OneStep(const TWO_SIDED_BOXES& boxes, bool offerSide, bool up, bool check);
    // Both sides one increment the same way, once both orders are acknowledged.
    TWO_SIDED_PLAN BothStep(const TWO_SIDED_BOXES& boxes, bool up);
    void AddSizeInto(TWO_SIDED_PLAN& plan, const TWO_SIDED_BOXES& boxes, bool offerSide);
    TWO_SIDED_SEND MakeReplace(bool offerSide, float price, int shares, int traderId, const char* line) const;
    TWO_SIDED_SEND MakeOrder(const TWO_SIDED_BOXES& boxes, bool offerSide, float price, int shares, int duration,
                             const std::string& line) const;
    bool Apply(TWO_SIDED_SIDE& side, const CMsgOrder& order, bool& done);

    bool m_refreshMode = false;
    std::vector<CMsgOrder> m_unmatched;   // recent updates that named no side yet
};
