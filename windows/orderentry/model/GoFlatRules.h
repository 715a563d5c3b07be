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

// The four choices: GO_FLAT_CHOICES (session/GoFlatChoices.h), kept by the session as the last ones made.

// The first refusal of Go (empty when it passes): basket, type, then one of the radios.
std::string CheckGoFlat(bool basketSelected, bool typeSelected, bool netChecked, bool absoluteChecked);
