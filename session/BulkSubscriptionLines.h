#pragma once
// Whether the session's bulk worker is subscribing a list now. While it is, the symbols it subscribes
// are told to the status window in one line per list, not a subscription line and a "Received symbol
// data" line each: a list of 90,000 symbols sent 180,000 texts through the interface thread.

namespace BulkSubscriptionLines {

bool Running();
void SetRunning(bool running);

}  // namespace BulkSubscriptionLines
