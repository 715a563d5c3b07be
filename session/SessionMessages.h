#pragma once
// Private window messages between the session, the main window and the tool windows.

#include "platform/ui/Messages.h"

// To the main window: a login completed (wParam 1).
constexpr UINT WM_CONNECTION_STATE = 1025;
// To the message center: wParam unused, lParam a CMsgText* valid during the handler (the message
// frees it afterwards; the message center copies what it keeps), the show flag in wParam.
constexpr UINT WM_STATUS_TEXT = 1026;
// To the main window: a price alert fired below (3036) or above (3037) its level; lParam a PRICE_ALERT
// payload the main window shows and frees.
constexpr UINT WM_PRICE_ALERT_BELOW = 3036;
constexpr UINT WM_PRICE_ALERT_ABOVE = 3037;
// To the main window: a priced locate reject; lParam a CMsgReject payload (freed with the message),
// wParam the session.
constexpr UINT WM_LOCATE_REJECT = 3038;
// To the index arbitrage window (170): executions were queued for it.
constexpr UINT WM_INDEX_ARB_EXECUTION = 3025;
// To the index arbitrage window: a basket was created or changed.
constexpr UINT WM_BASKET_CHANGED = 3026;
// To the main window: timer 70 on (wParam != 0) or off.
constexpr UINT WM_INDEX_ARB_TIMER = 3027;
// To the index arbitrage window: a basket was added to the store; lParam a std::string payload with its
// name (freed with the message); the window finds the basket under the store's lock.
constexpr UINT WM_BASKET_ADDED = 3028;
// To the windows of types 164, 170, 175, 176, 177 and 208: a basket was deleted; lParam a std::string
// payload with its name (freed with the message).
constexpr UINT WM_BASKET_DELETED = 3030;
// To the index arbitrage window: the user settings changed.
constexpr UINT WM_USER_SETTINGS_CHANGED = 4028;
// To every chart window, posted by the chart data cache after it handled a chart reply: lParam a
// CMsgChartReply payload (the reply's 320-byte head) valid during the handler, wParam 1. The window
// asks the cache for the bars from its handler.
constexpr UINT WM_CHART_REPLY = 3024;

// To the main window, posted from any thread with a std::string payload in lParam: the text of its
// Status box, IP box, User box and Accnt box. Network threads never touch the controls themselves.
constexpr UINT WM_MAIN_STATUS = WM_APP + 1;
constexpr UINT WM_MAIN_IP = WM_APP + 2;
constexpr UINT WM_MAIN_USER = WM_APP + 3;
constexpr UINT WM_MAIN_ACCOUNT = WM_APP + 4;
// To the main window: enable (wParam 1) or disable the Connect button.
constexpr UINT WM_MAIN_ENABLE_CONNECT = WM_APP + 5;

// Timers of the main window.
constexpr UINT_PTR kTimerSecond = 60;
constexpr UINT_PTR kTimerPing = 61;
constexpr UINT_PTR kTimerBlink = 62;
constexpr UINT_PTR kTimerMain = 69;
constexpr UINT_PTR kTimerIndexArb = 70;
