#pragma once
// What a market sorter window takes of the records the server sends, and the request it sends: which
// symbols and markets are shown at all, the criteria a top mover
// must meet, and the request record built from the window's criteria.

#include <cstdint>
#include <string_view>

#include "protocol/ScannerRecords.h"
#include "settings/WindowSettings.h"

// Index symbols ("$..."), the prefix table's symbols and records of markets 0 and 45 are never shown.
bool IsIgnoredSorterRecord(std::string_view symbol, int32_t market);

// The request record of the criteria: the stock count is not part of it, the change bounds go twice.
CMsgSorterRequest BuildSorterRequest(const WINDOW_SORTER_FILTER& criteria);

// The top mover meets the window's criteria: same span, the exchange bit of its market, every set bound
// strictly (a value equal to a bound fails), the range bounds for ranges only, the change bounds on the
// absolute change (kinds 6, 7) or percent change (8, 9), and the kind's sign test.
bool MatchesCriteria(const CMsgTopMover& record, int kind, const WINDOW_SORTER_FILTER& criteria);
// Kind 6 change > 0, 7 change < 0, 8 percent < 0, 9 percent > 0, 10 always; false for other kinds.
bool PassesSignTest(const CMsgTopMover& record, int kind);
