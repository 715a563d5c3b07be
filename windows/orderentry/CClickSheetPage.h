#pragma once
// What the click sheet's two pages share: the window they lie under, what they use of its session, their
// controls' texts, the proportional layout of their controls (keyed by place in the template: the labels
// share one id), the edit colours, and the keys they hand the owner.

#include <string>

#include "platform/ui/CPropertyPage.h"
#include "windows/orderentry/CEditColorBrush.h"
#include "windows/orderentry/model/ClickSheetRules.h"

class IClickSheetOwner;
class ISessionLog;
class ISessionOrders;
class ISessionWindows;
struct PROFILE_SETTINGS;

class CClickSheetPage : public CPropertyPage {
public:
    std::string Text(UINT id) const;
    // What the number field `id` answers (its value, an empty box, or its refusal).
    FIELD_READING Number(UINT id) const;
    void SetText(UINT id, const std::string& text);
    // A message box of the application's title, modal to the sheet the page is in.
    void SheetBox(const std::string& text);

    void OnMove(int x, int y) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

protected:
    CClickSheetPage(UINT templateId, const char* caption, IClickSheetOwner* owner);

    // What the pages use of the owner's session, each null where the owner has none.
    PROFILE_SETTINGS* Settings() const;
    ISessionOrders* Orders() const;
    ISessionLog* Log() const;
    ISessionWindows* Windows() const;
    // Places every control for the page's width and repaints.
    void LayOutControls(int width);
    // The width in pixels the template placed the controls for, the width their shares are taken of
    // (`fallback` when the page has no template).
    int TemplateWidth(int fallback) const;
    // Key downs other than digits, "." and Tab (and the keypad's digits and "." when `keepKeypad`) go
    // to the owner's hotkeys; the rest to the page.
    BOOL ForwardOwnerKeys(MSG* msg, bool keepKeypad);

    IClickSheetOwner* m_pOwner;
    CProportionalLayout m_Layout;
    CEditColorBrush m_EditColors;
};
