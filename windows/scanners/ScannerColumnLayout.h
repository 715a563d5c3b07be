#pragma once
// The column layout rules of the indications, security status and market filter windows, which find a
// layout pair's column by its header name ignoring case (the frame compares exactly):
//   - kIndexFallback (indications): a name that matches no column takes the column at the pair's
//     index; negative widths hide, as in the frame;
//   - kStrict (security status, market filter): a name that matches no column sets no width and moves
//     nothing, but a non-zero width still advances the next visible position; a negative width keeps the column's
//     width, and the column still counts as shown and is moved.
// Interface thread, under the window's lock (ApplyScannerColumnSettings takes it).

#include <mutex>
#include <string>

class CGridCtrl;

enum class ScannerLayoutRule { kIndexFallback, kStrict };

// The first header position whose key text equals the name ignoring case, or -1.
int ScannerColumnByName(const CGridCtrl& grid, const std::string& name);
// Applies "name,width,..." (without its ";") to the grid's columnCount columns and widens them to
// fill the client width. False for an empty text (nothing changes).
bool ApplyScannerColumnLayout(CGridCtrl& grid, const std::string& text, int columnCount, ScannerLayoutRule rule);
// A window's column settings section: drops its ";" ends and applies the rest under the window's lock.
// Returns the text the window's settings keep as their column section; empty when nothing changed.
std::string ApplyScannerColumnSettings(CGridCtrl& grid, std::recursive_mutex& windowLock, const std::string& section,
                                       int columnCount, ScannerLayoutRule rule);
