#pragma once
// The basket name lists of the order dialogs (custom order, go flat, dummy trades, reverse wave):
// filled from the session's basket store, and a deleted basket dropped from them. Interface thread.

#include <string>

class CComboBox;
class ISessionMarketData;

// The store's basket names (without the "all" entry); an empty list when the session has no store.
void FillBasketNames(ISessionMarketData* marketData, CComboBox& combo);

// Drops `name` when it is the selected entry and clears the selection; true when it was.
bool DropSelectedBasket(CComboBox& combo, const std::string& name);
