#pragma once
// One row of an owner-drawn list: its data object (understood only by the derived list), its height
// and its colours. The list owns the row once it has accepted it; the data object is freed only
// through the list's DeleteItemData.

#include "platform/core/WinTypes.h"

class CListItem {
public:
    virtual ~CListItem() = default;

    void* m_pData = nullptr;
    int m_nHeight = 15;
    COLORREF m_crText = 0xffffff;
    COLORREF m_crBack = 0;
    COLORREF m_crHighBack = 0xff0000;  // blue
    BOOL m_bSelected = FALSE;
    BYTE m_bDirty = 0;
};
