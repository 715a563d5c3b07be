#pragma once
// What the stock and commodity sorters share on top of the grid window frame: settings sections 2 to
// 15 (SorterSections) mapped onto the frame's own flags. The frame keeps the sort column and direction,
// the header, the lines, drag and drop, Always on Top and header sorting; the sorter's own sections
// stay in its options, and GetOptions reads the frame's back into a copy of them.

#include "windows/common/CGridWindow.h"
#include "windows/sorters/model/SorterSections.h"

// Sections 2 to 15 with the frame's Always on Top and header-sorting switch.
struct SORTER_OPTIONS : SORTER_SECTIONS {
    bool alwaysOnTop = false;
    bool headerSort = false;  // the grid's own header-sorting switch
};

class CSorterGridWindow : public CGridWindow {
public:
    using CGridWindow::CGridWindow;

protected:
    // The sorter's options (sections 2 to 15 and whatever else its record keeps).
    virtual SORTER_OPTIONS& SorterOptions() = 0;
    // Under the window's lock: sections 2 to 15 into the options and the frame's flags.
    void ReadOptionSections() override;
    void WriteOptionSections(int sortColumn, bool ascending) override;
    // The frame's flags over a copy of the options.
    void CopyFrameOptions(SORTER_OPTIONS& out) const;
};
