#pragma once
// The trader view pages' shared settings text: every page keeps its eleven sections in one text,
// each closed by the page's own tag character, so the pages' blocks lie side by side. Also the page
// types' tags and timer periods, the column layout and the colour list.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

constexpr int kTraderPageExecutions = 283;
constexpr int kTraderPageOrders = 284;
constexpr int kTraderPagePositions = 285;
constexpr int kTraderPageCancels = 287;
constexpr int kTraderPageAll = 318;
constexpr int kTraderPageLocates = 1044;

constexpr int kTraderPageSections = 11;
constexpr int kTraderColorCount = 16;

// The page's tag ("" for an unknown page type) and its timer period in milliseconds.
std::string TraderPageTag(int pageType);
int TraderPageTimerMs(int pageType);

// Section k: the search for the tag runs k + 1 times, each from after the last find, and starts again
// at the text's beginning when a search fails. Empty when no closing tag follows.
std::string GetSettingSection(const std::string& text, const std::string& tag, int k);
// Replaces section k and its closing tag by `value` (which the callers end with the tag).
void SetSettingSection(std::string& text, const std::string& tag, const std::string& value, int k);

// Decimal integer of a section; anything unreadable reads 0.
int SectionInt(const std::string& section);

// A column layout: "name,width,name,width..." pairs. Reads `count` pairs; missing names are empty
// and a missing or negative width counts 0.
std::vector<std::pair<std::string, int>> ParseColumnLayout(const std::string& layout, int count);

// The colour list: 16 decimals separated by ","; an empty or missing value is absent.
using TraderColorList = std::array<std::optional<COLORREF>, kTraderColorCount>;
TraderColorList ParseColorList(const std::string& list);
std::string FormatColorList(const std::array<COLORREF, kTraderColorCount>& colors);
