#pragma once
// The rules of the news headlines window: which headline a window keeps, the texts of its five columns,
// the count title, the news requests it sends and the link group a menu command picks. Qt-free.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/NewsRecords.h"
#include "protocol/ServiceRecords.h"

// A copy of a received headline (type 315): false for a record shorter than the layout (dropped). Only
// the layout's bytes are copied, whatever the size field says beyond them.
bool CopyHeadline(const CMessage* message, CMsgNewsHeadline& out);

// A window without a symbol keeps general headlines only (symbol-news flag 0); a window with a symbol
// keeps the headlines of exactly that symbol (case-sensitive).
bool HeadlineWanted(const CMsgNewsHeadline& headline, const std::string& windowSymbol);

// "Date/Time", "Exchange", "Ticker", "WireCode", "HeadLines": the row's texts, each read within its field.
std::array<std::string, 5> HeadlineColumns(const CMsgNewsHeadline& headline);
std::string HeadlineSynopsis(const CMsgNewsHeadline& headline);
// Column 4's title after an insertion: the row count and " HeadLines".
std::string HeadlineCountTitle(int rows);

// A headline subscription (1) or unsubscription (0) for a symbol (empty: general news).
std::unique_ptr<CMsgNewsRequest> MakeNewsRequest(bool subscribe, int32_t traderId, const std::string& symbol);
// The story request of a headline: its story id cut to 39 characters.
std::unique_ptr<CMsgNewsStoryRequest> MakeStoryRequest(const CMsgNewsHeadline& headline);

// Commands 33230 to 33240 pick link group 0 to 10; any other command 11.
int LinkGroupOfCommand(UINT command);
