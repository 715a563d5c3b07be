#pragma once
// Static text (label). Text and colours may be set from any thread.

#include "platform/ui/CWnd.h"

class CBitmap;

class CStatic : public CWnd {
public:
    // Interface thread: shows a bitmap instead of text (null shows the text again).
    void SetBitmap(CBitmap* bitmap);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void SyncToWidget() override;
    UINT CtlColorKind() const override { return CTLCOLOR_STATIC; }
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
};
