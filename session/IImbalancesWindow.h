#pragma once
// What the session asks of the order imbalances windows (window type 312): the session never
// includes windows/, so the windows implement this and the session finds them with a dynamic_cast.

// Interface thread.
class IImbalancesWindow {
public:
    virtual ~IImbalancesWindow() = default;
    // Every row goes; the rows are then rebuilt from the replies to a new request.
    virtual void ClearAll() = 0;
};
