#pragma once
// The Show exchange commands of the scanner and sorter lists: under the window's lock the command's flag
// is inverted and the list, when given, emptied (rows and their records freed); new records fill it again.

#include "platform/core/WinTypes.h"
#include "windows/common/model/ShowExchanges.h"

class CCriticalSection;
class CMenu;
class COwnerDrawnList;

// False for a command that is not a Show command (nothing changes).
bool ToggleShowExchange(UINT command, SHOW_EXCHANGES& show, CCriticalSection& windowLock, COwnerDrawnList* list);
// Checks the four Show items of a popup by the flags.
void CheckShowExchangeItems(CMenu& popup, const SHOW_EXCHANGES& show);
