/*
 * Hides or shows the header through its height alone, so row numbers stay unchanged.
 */
#include "windows/common/GridHeaderRow.h"

#include "platform/ui/grid/CGridCtrl.h"

void ShowGridHeaderRow(CGridCtrl& grid, bool show)
{
    if (show) {
        grid.SetRowHeight(0, 1);
        grid.AutoSizeRow(0);
    } else {
        grid.SetRowHeight(0, 0);
    }
    grid.RedrawAll();
}
