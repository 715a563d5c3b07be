#pragma once
// What the session tells the window kinds, as typed events (CWindowEvents). Each says on which thread and
// under which of the session's locks it comes; a handler follows the thread rule of windows.md.

#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

struct CMessage;
struct CMsgCancel;
struct CMsgChartReply;
struct CMsgExecution;
struct CMsgOrder;

// A new execution was booked (not a duplicate). Session-wide; network thread, the executions lock held.
struct ExecutionBooked {
    const CMsgExecution& execution;
};

// The session's connection went (connected false: right after "Disconnected.", on the thread that
// disconnects) or a new login completed (connected true: interface thread). Session-wide.
struct ConnectionChanged {
    bool connected;
};

// A login after a lost connection completed: delivered to each live open window in the list's order,
// on the interface thread. A window that subscribes its symbols again itself sets ownSymbols; the
// session subscribes every other window's symbols.
// A window that asked for all it shows again itself (its refresh) sets resent; the session sends every
// other window's kept requests again (CBaseDlg::ReplayRequests).
struct WindowRelogin {
    bool ownSymbols = false;
    bool resent = false;
};

// The ticker events go to the first live open window that answers them (the first ticker), under the
// object lock, on any thread; the personal ticker line to every such window.
//
// A line for the ticker (admin false) or an administrative message (admin true) stamped with `time`
// (seconds since 1970; 0: now).
struct TickerLine {
    const std::string& text;
    COLORREF color;
    bool admin;
    int64_t time;
};

// A line about a symbol for the windows that show the lines of their chosen symbols.
struct PersonalTickerLine {
    const std::string& symbol;
    const std::string& text;
    COLORREF color;
};

// A phantom position was added, removed (shown false) or every one cleared.
struct PhantomPositionChanged {
    const std::string& symbol;
    bool shown;
    bool clearAll;
};

// The phantom symbols are taken again from the settings without subscribing (load) or copied into
// them (interface thread).
struct PhantomPositionsStored {
    bool load;
};

// The session's trading data was erased (disconnect, shutdown, a link to another trader). In this
// order: each live open window gets WindowTradingDataErased under the object lock (rows it holds go:
// every window that shows the trader's orders, executions, positions or account), then
// WindowPositionsErased without it (position columns are written again, asking the session), then
// TradingDataErased session-wide once the account record went. `executionsKept`: a disconnect while a
// relogin is pending keeps the executions, and the executions window its rows.
struct WindowTradingDataErased {
    bool executionsKept = false;
};
// After a relogin the session drops the day's orders and positions, which the server sends again: a
// window that shows them empties its rows. Delivered to each live open window under the object lock, on
// the interface thread; WindowPositionsErased follows as after an erase.
struct WindowServerRecordsErased {};
struct WindowPositionsErased {};
struct TradingDataErased {};

// A position of the symbol changed: delivered to each live open window under the object lock, any
// thread (a Level 2 window re-pairs its position line).
struct WindowPositionChanged {
    const std::string& symbol;
};

// The before-open phase was first seen, or the close: session-wide, interface thread (the one-second
// timer); the Level 2 windows load their symbols again.
struct TradingPhaseReached {};

// The quote lists' repaint period in ms (0: the windows' own), the CPU conservation mode. Each live open
// window gets WindowRefreshRateChanged on the interface thread, posted; QuoteRefreshChanged goes
// session-wide right away on the caller's thread (the interface thread's one-second timer).
struct WindowRefreshRateChanged {
    int period;
};
struct QuoteRefreshChanged {
    int period;
};

// The session's trader accounts changed: each live open window gets it on the interface thread, posted.
struct WindowAccountsChanged {};

// The quote colours changed (settings): session-wide, interface thread.
struct ColorsChanged {};

// The settings sheet was accepted: each live open window gets WindowSettingsAccepted after every open
// window refreshed; CommissionChanged follows session-wide when "Commission" changed. Interface thread.
struct WindowSettingsAccepted {};
struct CommissionChanged {};

// Another trader's order-side message (orderSide) or risk report: delivered to each live open window;
// network thread, the object lock held; the message lives for the call only.
struct OtherTraderMessage {
    const CMessage* message;
    bool orderSide;
};

// The P&L baselines were taken again from the account record (the reset flags the trader set).
// Session-wide, interface thread.
struct PnLBaselinesReset {};

// A new imbalances request goes out: what the windows show of the old replies goes. Session-wide,
// interface thread.
struct ImbalancesRequested {};

// The market closed with "cancel alert orders on close" on: armed alert orders go. Session-wide,
// interface thread.
struct AlertOrdersClosing {};

// A price alert with its order from the stop-limit box. A window that keeps it armed sets taken; else the
// session keeps it until the window opens. Session-wide, interface thread.
struct PriceAlertAdded {
    const std::string& symbol;
    float below;
    float above;
    int triggerKind;
    const std::string& comment;
    const CMsgOrder& order;
    bool taken = false;
};

// A basket slot of the profile changed: the windows that show the basket unchanged load it again
// (reload) or mark it unsaved. Session-wide, interface thread.
struct BasketSlotChanged {
    const std::string& name;
    bool reload;
};

// A layout puts the status window, already open, at the rectangle it stored: delivered to it, interface
// thread. A window whose height follows what it shows now places itself and sets placed; otherwise the
// session moves it to the rectangle.
struct WindowStoredPlace {
    const RECT& rect;
    bool placed = false;
};

// The session made a window and showed it: delivered to it, interface thread (a trader view linked to
// another trader asks for that trader's data).
struct WindowOpened {};

// Every window was shown or hidden with the main window: each live open window gets WindowShownWithAll
// right after its own ShowWindow, then AllWindowsShown goes session-wide. Interface thread.
struct WindowShownWithAll {
    bool show;
};
struct AllWindowsShown {
    bool show;
};

// A symbol spread to a window of the source's link group: delivered to each such live window in the list's
// order, interface thread, no session lock. A kind without a handler takes it by CBaseDlg::LinkSymbol;
// focus: the source asked the windows that load it to take the focus.
struct WindowSymbolLinked {
    const std::string& symbol;
    bool focus;
};

// A window was activated: each other live open window gets it, interface thread (a Level 2 window drops
// its pending hotkey order).
struct WindowOtherActivated {};

// The next/previous window keys hop among the open windows whose kind answers WindowHopReached, in the
// list's order; the window left gets WindowHopLeft first, the one reached WindowHopReached. Interface thread.
struct WindowHopLeft {};
struct WindowHopReached {};

// A session-wide window key (the key map's global context): the kind it brings up sets its window type.
// The session cycles through the open windows of that type, or opens one when none is open. Session-wide,
// interface thread.
struct WindowKindForKey {
    int command;
    uint32_t windowType = 0;
};

// An order (not a locate) is about to go out: session-wide, on the sending thread, no session lock (the
// positions window shows it at once).
struct OrderSending {
    const CMsgOrder& order;
};

// The trader's cancels are shown before they go: AllOrdersCancelling session-wide for a cancel of every
// order, then each live open window that answers WindowCancelSending gets every cancel (the windows are
// taken before the orders lock, which is held while the cancels of one side go). Sending thread.
struct AllOrdersCancelling {
    const CMsgCancel& cancel;
};
struct WindowCancelSending {
    const CMsgCancel& cancel;
};

// An execution of the locate venue: delivered to each live open window, network thread, the object lock
// held; the message lives for the call only.
struct WindowLocateExecution {
    const CMessage* message;
};

// The chart connection logged in: each live open window gets the notice (a login record of type 500)
// under the object lock, network thread.
struct WindowChartLoggedIn {
    const CMessage* notice;
};

// A chart reply reached the chart data cache: each live open window gets its 320-byte head under the
// object lock on the network thread; a window posts itself what it needs (it answers by asking the cache).
struct WindowChartReply {
    const CMsgChartReply& head;
};

// The session's linked trader name changed: each live open window gets WindowCaptionLinking (a window that
// keeps a caption of its own sets ownCaption), then the session writes "linked as" into the others'
// captions and they get WindowCaptionLinked. Interface thread.
struct WindowCaptionLinking {
    bool ownCaption = false;
};
struct WindowCaptionLinked {};
