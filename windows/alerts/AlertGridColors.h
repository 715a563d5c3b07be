#pragma once
// The colour settings of the two alert windows (their ApplyColorSettings): a part-1 colour text read
// into the window's colours, its Default and Selection pairs given to the frame and to the grid's
// default cell. Cells already coloured keep their colours until they are next written.

#include <string>

#include "windows/alerts/model/AlertColors.h"
#include "windows/common/model/GridColors.h"

class CGridCtrl;

// Reads up to `count` values of `text` (not empty) into `colors`. Returns what part 1 keeps: the text
// itself when it held all `count` values, else the text of the colours now in force.
std::string ApplyAlertColorText(const std::string& text, int count, ALERT_COLORS& colors, GRID_COLORS& frame,
                                CGridCtrl& grid);
