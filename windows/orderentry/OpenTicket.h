#pragma once
// Opens the order ticket on a symbol, as the windows' double click and "order entry" commands do:
// a new ticket, or the first open one when asked to reuse it. Interface thread.

#include <string>

class COrderEntry;
class ISessionWindows;

// The ticket now showing the symbol, or null when none could be opened.
COrderEntry* OpenTicketOnSymbol(ISessionWindows& windows, const std::string& symbol, bool reuseOpenWindow = false);
