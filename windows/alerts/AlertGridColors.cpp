/*
 * Carries one colour text into the window's colours, its frame and the grid's default cell, and
 * hands back the text to store.
 */
#include "windows/alerts/AlertGridColors.h"

#include "platform/ui/SysColors.h"
#include "platform/ui/grid/CGridCtrl.h"

std::string ApplyAlertColorText(const std::string& text, int count, ALERT_COLORS& colors, GRID_COLORS& frame,
                                CGridCtrl& grid)
{
    const int read = ParseAlertColors(text, count, colors, GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
    frame.text = colors.text;
    frame.back = colors.back;
    frame.selectedText = colors.selText;
    frame.selectedBack = colors.selBack;
    if (CGridCellBase* cell = grid.GetDefaultCell(false, false)) {
        cell->SetTextClr(colors.text);
        cell->SetBackClr(colors.back);
        cell->SetSelTextClr(colors.selText);
        cell->SetSelBackClr(colors.selBack);
    }
    // With 5 of 12 values read, the stored text is rewritten with all 12 colours in force.
    return read >= count ? text : FormatAlertColors(colors, count);
}
