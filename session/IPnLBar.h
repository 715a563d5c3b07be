#pragma once
// What the session asks of a P&L bar (window type 323): the session never includes windows/, so the
// bar implements this and the session finds it with a dynamic_cast. Interface thread.

struct CMsgAccount;

class IPnLBar {
public:
    virtual ~IPnLBar() = default;
    // Recomputes the profit boxes; settingsChanged takes the profile's commission anew; account may be null.
    virtual void UpdatePnL(int settingsChanged, const CMsgAccount* account) = 0;
};
