#pragma once
// What the dispersion window's "Add" reads from its three edits: the time texts and the Percentage
// field's answer, refused with the window's own texts (or the field's refusal) in a fixed order.

#include <string>

#include "foundation/TypedNumber.h"
#include "windows/baskets/model/Dispersion.h"

inline constexpr const char* kPercentTooSmall = "Percentage must be > 0 !";
inline constexpr const char* kPercentOver100 = "Percentage adds up to more that 100!";
inline constexpr const char* kTimeMissingColon = "Illegal Time Format! < Missing : >";
inline constexpr const char* kTimeBadMinutes = "Illegal Time Format! < MINUTES >";
inline constexpr const char* kTimeBadHour = "Illegal Time Format! < HOUR >";

// Hours 1-24, a colon and exactly two minute digits 0-59 ("9:30", "09:30", "24:00"). False with the
// refusal text in *error; on success the texts before and after the colon.
bool ParseDispersionTime(const std::string& text, std::string& hourText, std::string& minuteText,
                         std::string* error);

// The row "Add" makes of the two times and the percentage, given the total of the rows held: the
// percentage first (the field's refusal; then above 0, an empty box being 0; the total at most 100),
// then the start ("NOW" is 0) and the end. False with the first refusal text in *error.
bool ReadDispersionRow(const std::string& startText, const std::string& endText, const FIELD_READING& percent,
                       double heldTotal, Dispersion& row, std::string* error);
