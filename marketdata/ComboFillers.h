#pragma once
// Fillers that put a chosen part of the order vocabulary into a combo box, each item carrying its code
// as item data, and the small combo helpers used with them.

#include <string>
#include <vector>

#include "marketdata/IComboBox.h"

// Fillers over an allowed list: only the list's entries that the filler's table holds, in list order.
void FillOrderTypeCombo(const std::vector<int>& allowed, IComboBox& combo, int typeToSelect);
void FillTimeInForceCombo(const std::vector<int>& allowed, IComboBox& combo, int codeToSelect);
void FillTimeInForceComboEx(const std::vector<int>& allowed, int destination, int orderType, IComboBox& combo,
                            int codeToSelect);
void FillDestinationCombo4(const std::vector<std::string>& allowedNames, IComboBox& combo, int code);
void FillDestinationComboOld(const std::vector<std::string>& allowedNames, IComboBox& combo, int value);

// Fixed fillers.
void FillDestinationCombo(IComboBox& combo, bool isNasdaqSymbol, int destinationToSelect, bool keepSdot);
void FillDestinationComboVenue(IComboBox& combo, bool isNasdaqSymbol, int destinationToSelect, bool keepSdot);
void FillEcnCombo(IComboBox& combo, int code);
void FillOptionExchangeCombo(IComboBox& combo, int code);
void FillVseTseCombo(IComboBox& combo, int code);
void FillOrderTypeComboFull(IComboBox& combo, int type);
void FillSideCombo(IComboBox& combo);
void FillPriceTypeCombo(IComboBox& combo, bool all);
void FillBasketPriceCombo(IComboBox& combo);
void FillLotSizeCombo(IComboBox& combo);
// Adds to what the combo holds (older route numbering); it does not clear first.
void FillRouteComboOld(IComboBox& combo, int code);
// Entries "name=code" where code is one of the six desk codes; item data is 1 + its position.
void FillDeskCombo(const std::vector<std::string>& entries, IComboBox& combo, int value);

// Helpers.
void SelectComboItemByData(IComboBox& combo, int value);
void SelectComboItemByText(IComboBox& combo, const std::string& text);
int GetComboSelData(const IComboBox& combo);
void FillComboFromStrings(IComboBox& combo, const std::vector<std::string>& texts);
void SetComboDropHeight(IComboBox& combo, int rows);
