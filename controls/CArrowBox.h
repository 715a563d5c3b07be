#pragma once
// A value box showing an up (1) or down (2) tick arrow; any other value shows none.

#include "controls/CQuickBox.h"

class CArrowBox : public CQuickBox {
public:
    CArrowBox() : CQuickBox(TRUE) {}

    void SetArrow(int n);  // any thread
    void Clear() override;
    void DrawContent(CDC* pDC) override;

    std::atomic<int> m_nArrow{0};
};
