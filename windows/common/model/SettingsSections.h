#pragma once
// The settings text of the grid windows: ";"-ended sections (0 the column layout, then the window's
// own options). A missing section reads empty; writing one past the end adds the empty sections
// before it.

#include <string>

// Section k: the text after k semicolons up to the next one, without it ("" when missing or unended).
std::string GetSettingsSection(const std::string& text, int index);
// Replaces section k with `value` (given without its ";"), keeping what surrounds it.
std::string ReplaceSettingsSection(const std::string& text, int index, const std::string& value);
