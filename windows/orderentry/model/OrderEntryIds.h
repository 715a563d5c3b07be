#pragma once
// Control ids of the order entry window (template 271) and of the single order line (template 210).
// The submit checks name the control that gets the focus by these ids.

#include "platform/core/WinTypes.h"

namespace OrderEntryIds {
constexpr UINT kSymbol = 1000;
constexpr UINT kSide = 1130;
constexpr UINT kDestination = 1458;
constexpr UINT kType = 1333;
constexpr UINT kDuration = 1459;
constexpr UINT kSize = 1056;
constexpr UINT kReserve = 1411;
constexpr UINT kLimitPrice = 1055;
constexpr UINT kStopPrice = 1059;
constexpr UINT kSubmit = 1054;
constexpr UINT kRealTime = 1471;
constexpr UINT kBidAsk = 1589;
constexpr UINT kLast = 1590;
constexpr UINT kOffset = 1591;
constexpr UINT kOffsetLabel = 1808;
constexpr UINT kScaleCount = 1594;
constexpr UINT kScaleDifference = 1595;
constexpr UINT kScaleCountLabel = 1809;
constexpr UINT kScaleDifferenceLabel = 1810;
constexpr UINT kLink = 1709;
constexpr UINT kArrow = 1013;
constexpr UINT kLastBox = 1001;
constexpr UINT kBidBox = 1009;
constexpr UINT kAskBox = 1011;
constexpr UINT kCloseBox = 1005;
constexpr UINT kLowBox = 1007;
constexpr UINT kHighBox = 1008;
// Spins: small step, big step.
constexpr UINT kSizeSpin = 1105, kSizeSpinBig = 1107;
constexpr UINT kReserveSpin = 1106, kReserveSpinBig = 1108;
constexpr UINT kLimitSpin = 1104, kLimitSpinBig = 1109;
constexpr UINT kStopSpin = 1497, kStopSpinBig = 1498;
constexpr UINT kOffsetSpin = 1110, kOffsetSpinBig = 1111;
constexpr UINT kScaleCountSpin = 1112;
constexpr UINT kScaleDifferenceSpin = 1113, kScaleDifferenceSpinBig = 1114;
// The context menu and its one command.
constexpr UINT kContextMenu = 279;
constexpr UINT kAlwaysOnTop = 33002;
}  // namespace OrderEntryIds

namespace SingleOrderIds {
constexpr UINT kSide = 1332;
constexpr UINT kShares = 1056;
constexpr UINT kTicker = 1000;
constexpr UINT kPrice = 1333;
constexpr UINT kAccount = 1132;
constexpr UINT kClearOnSend = 1334;
constexpr UINT kStatus = 1342;
}  // namespace SingleOrderIds
