/*
 * Declares a window that paints itself and handles its own mouse, key, focus-loss and destruction
 * events, and that holds a plain pointer to the combo box passed to its constructor.
 */
#pragma once
// The drop-down list window of a check combo box.

#include "platform/ui/CWnd.h"

class CChkComboBox;

class CChkComboList : public CWnd {
public:
    explicit CChkComboList(CChkComboBox* combo) : m_pCombo(combo) {}
    int ItemFromPoint(POINT p) const;
    int m_nCurrent = 0;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void PostNcDestroy() override;

private:
    CChkComboBox* m_pCombo;
};
