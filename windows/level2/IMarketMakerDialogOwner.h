#pragma once
// The window that opened a market-maker dialog: a Level 2 window, or (hide dialog only) a time and
// sales window. A dialog opened by the settings page has no such owner: the page owns and frees it.

class CMMSelectDlg;
class CWnd;

class IMarketMakerDialogOwner {
public:
    virtual ~IMarketMakerDialogOwner() = default;
    // The owner's window (the dialog opens over it and gives it the focus back).
    virtual CWnd* MarketMakerDialogWindow() = 0;
    // OK has replaced the settings list: the owner shows it (a Level 2 window lays out again, a time and
    // sales window refills its hidden market centres and requests its prints again).
    virtual void OnMarketMakerListChanged(CMMSelectDlg* dialog) = 0;
    // The dialog's window has gone and the dialog frees itself: the owner forgets its pointer.
    virtual void OnMarketMakerDialogGone(CMMSelectDlg* dialog) = 0;
    // A time and sales owner: the hide dialog edits "Hide TOS MM" instead of "Hide MM".
    virtual bool EditsTimeSalesHidden() const { return false; }
};
