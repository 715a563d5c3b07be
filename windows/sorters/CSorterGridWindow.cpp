#include "windows/sorters/CSorterGridWindow.h"

#include <mutex>

#include "settings/WindowSettings.h"

void CSorterGridWindow::ReadOptionSections()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    SORTER_OPTIONS& options = SorterOptions();
    ReadSorterSections(m_pSettings->columnSettings, options);
    m_nSortColumn = options.sortColumn;
    m_bHeaderHidden = options.headerHidden;
    m_bHorzLines = options.horzLines;
    m_bVertLines = options.vertLines;
    m_bSortAscending = options.sortAscending;
    m_bDragDrop = options.dragDrop;
}

void CSorterGridWindow::WriteOptionSections(int sortColumn, bool ascending)
{
    SORTER_OPTIONS sections = SorterOptions();
    CopyFrameOptions(sections);
    sections.sortColumn = sortColumn;
    sections.sortAscending = ascending;
    m_pSettings->columnSettings = WriteSorterSections(m_pSettings->columnSettings, sections);
}

void CSorterGridWindow::CopyFrameOptions(SORTER_OPTIONS& out) const
{
    out.sortColumn = m_nSortColumn;
    out.headerHidden = m_bHeaderHidden;
    out.horzLines = m_bHorzLines;
    out.vertLines = m_bVertLines;
    out.sortAscending = m_bSortAscending;
    out.dragDrop = m_bDragDrop;
    out.alwaysOnTop = m_bAlwaysOnTop;
    out.headerSort = m_bHeaderSort;
}
