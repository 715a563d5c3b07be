#pragma once
// What the index arbitrage lists ask of the window they sit in (the index arbitrage window, and the
// Replace window for its working-order list), found on the parent by dynamic_cast.

// The cancel and replace buttons of a host's replace panel, which the working-order list's menu runs.
class IIndexArbReplacePanel {
public:
    virtual ~IIndexArbReplacePanel() = default;
    virtual void OnButtonReplaceAll() = 0;
    virtual void OnButtonReplace() = 0;
    virtual void OnButtonCancelAll() = 0;
    virtual void OnButtonCancel() = 0;
};

class IIndexArbListHost {
public:
    virtual ~IIndexArbListHost() = default;
    // The host's New Order command (a basket order window); nothing where the host has none.
    virtual void OnNewOrder() = 0;
    // The totals of the selected executed rows again.
    virtual void UpdateSelectionSummary() = 0;
    // The working-order selection changed: the replace panel follows it.
    virtual void RequestReplaceControlsRefresh() = 0;
    // The host's replace panel, or null while it has none.
    virtual IIndexArbReplacePanel* GetReplacePanel() = 0;
};
