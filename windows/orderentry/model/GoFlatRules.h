#pragma once
// The go-flat dialog (type and template 176): its control ids, its four choices and the checks of Go.
// Qt-free; CGoFlatDlg reads its controls and the index arbitrage window acts on the choices.

#include <string>

namespace GoFlatIds {
constexpr unsigned kBasket = 1127;
constexpr unsigned kNet = 1248;
constexpr unsigned kAbsolute = 1249;
constexpr unsigned kRoundLots = 1123;
constexpr unsigned kType = 1250;
constexpr unsigned kGo = 1251;
}  // namespace GoFlatIds

// Type 0 LONG, 1 SHORT, 2 ALL.
struct GO_FLAT_CHOICES {
    std::string basket;
    int type = 2;
    int roundLots = 1;
    int netExposure = 0;
};

// The first refusal of Go (empty when it passes): basket, type, then one of the radios.
std::string CheckGoFlat(bool basketSelected, bool typeSelected, bool netChecked, bool absoluteChecked);
