#pragma once
// Names, parsers, allowed combinations and predicates of the order vocabulary (see OrderCodes.h).
// Stateless free functions; every text result is a new string. Name comparisons ignore letter case
// and nothing is trimmed before comparing.

#include <string>
#include <vector>

#include "marketdata/OrderCodes.h"

struct CMsgExecution;

// ---- names and parsers ----
std::string GetOrderTypeComboText(int orderType);
int OrderTypeFromName(const std::string& text);
// Like OrderTypeFromName but without "Stop Limit" (tested in its own order).
int ParseOrderTypeName(const std::string& text);
int DefaultOrderTypeForDestination(int destination);
std::string GetDestinationName(int destination);
int DestinationFromName(const std::string& text);
std::string GetTimeInForceName(int timeInForce);
int TimeInForceFromName(const std::string& text);
std::string GetPriceTypeName(int priceType);
std::string GetCoverPriceTypeName(int coverPriceType);
// Short side texts of executions: "BUY", "SELL", "SHT", "CVR"; empty for other sides.
std::string GetSideShortName(int side);
std::string GetSideShortName(const CMsgExecution& execution);
// -1 for sides that reduce a position (2, 3, 5), +1 for every other value.
int SideSign(int side);

// ---- allowed combinations ----
std::vector<int> GetAllowedOrderTypes(int destination, bool alternateSet, bool noStopMarket);
std::vector<int> GetAllowedTimeInForces(int destination);

bool IsDestinationAllowedForSymbol(const char* symbol, int destination);
bool IsOrderTypeAllowedForDestination(int destination, int orderType);
bool IsOrderTypeValidForDestination(int orderType, int destination);
bool CanSendOrderType(bool isNasdaqSymbol, int orderType, int destination);
bool IsTimeInForceAllowedForDestination(int destination, int timeInForce);
bool IsTimeInForceValidForOrder(int timeInForce, int destination, int orderType);
bool IsValidSide(int side);
bool IsValidDestination(int destination);
bool IsValidOrderType(int orderType);
bool IsValidTimeInForce(int timeInForce);

// Destination of an order aimed at a Level 2 market maker's quote, by the symbol's kind.
int GetDestinationForMarketMaker(const char* marketMakerId, const char* symbol);
// The order flag that keeps an order on its venue's own book (no routing out); 0 for other venues.
int DisplayRouteFlag(int destination);

// ---- hotkey command sets of the Level 2 order box ----
bool IsBoxOrderCommand(int command);
bool IsCrossSideBoxCommand(int command, bool buy);
