#pragma once

// Code-to-name tables of the wire codes and a few classifications the market-data and order code rely
// on. Pure functions: the texts are constants and never freed.

#include <cstdint>

#include "protocol/MessageTypes.h"

const char* GetFeedName(int32_t feed);
const char* GetPositionSideName(int32_t side, bool orderForm = true);
const char* GetOrderCancelKindName(int32_t kind);
const char* GetOrderTypeName(int32_t type, bool longForm = true);
const char* GetStatusName(int32_t status);
const char* GetSubscribeKindName(int32_t kind);
const char* GetConnectionKindName(int32_t kind);
const char* GetNewsSourceName(int32_t source);
const char* GetWorldExchangeName(int32_t exchange);
const char* GetSocketErrorName(int32_t code);

// Name to code: the first four characters, case-insensitive; 0 when nothing matches (null counts as empty).
int32_t GetEcnFeedId(const char* text);
int32_t GetEcnFeedId2(const char* text);
// Column of a venue in the ECN displays (whole text, case-insensitive); -1 for anything else.
int32_t GetEcnIndex(const char* text);

bool IsEcnBookFeed(int32_t feed);
inline bool IsBookFeed(int32_t feed) { return IsEcnBookFeed(feed); }
bool IsPrimaryFeed(int32_t feed);
bool IsBuySide(int32_t side);
bool IsMarketLikeOrderType(int32_t type);
