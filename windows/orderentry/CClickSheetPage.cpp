/*
 * Gives both pages of the click sheet their session access, box reading and writing, control
 * layout and key routing. Session facets are fetched through the owner at each call and not kept,
 * so a null owner comes out as a null facet that the caller has to test. Boxes are reached by
 * control id, and a missing control is passed over quietly. ForwardOwnerKeys decides for each key
 * down whether the page or the owner gets it.
 */
#include "windows/orderentry/CClickSheetPage.h"

#include "platform/ui/CEdit.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/TemplateScale.h"
#include "session/ISessionSettings.h"
#include "session/SessionFacets.h"
#include "windows/orderentry/IClickSheetOwner.h"
#include "windows/orderentry/ProportionalPlacement.h"

CClickSheetPage::CClickSheetPage(UINT templateId, const char* caption, IClickSheetOwner* owner)
    : CPropertyPage(templateId, caption), m_pOwner(owner)
{
}

PROFILE_SETTINGS* CClickSheetPage::Settings() const
{
    ISessionSettings* settings = m_pOwner ? m_pOwner->OwnerFacets().settings : nullptr;
    return settings ? settings->GetSettings() : nullptr;
}

ISessionOrders* CClickSheetPage::Orders() const { return m_pOwner ? m_pOwner->OwnerFacets().orders : nullptr; }
ISessionLog* CClickSheetPage::Log() const { return m_pOwner ? m_pOwner->OwnerFacets().log : nullptr; }
ISessionWindows* CClickSheetPage::Windows() const { return m_pOwner ? m_pOwner->OwnerFacets().windows : nullptr; }

// A missing control reads as an empty string, just as an empty box does.
std::string CClickSheetPage::Text(UINT id) const
{
    CWnd* w = GetDlgItem(static_cast<int>(id));
    return w ? w->GetWindowText() : std::string();
}

FIELD_READING CClickSheetPage::Number(UINT id) const
{
    return CEdit::ReadNumberIn(*this, static_cast<int>(id));
}

void CClickSheetPage::SheetBox(const std::string& text)
{
    // Modal to the sheet: while it is up no click on the sheet's buttons acts (a Cancel sending a cancel
    // under "Please enter order DURATION").
    ::MessageBox(GetTopLevelParent(), text, std::string(), MB_OK);
}

void CClickSheetPage::SetText(UINT id, const std::string& text)
{
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->SetWindowText(text);
}

void CClickSheetPage::LayOutControls(int width)
{
    const std::vector<CWnd*> children(Children());
    // The index is the control's key in m_Layout, so the order of the children must stay the same
    // from one layout to the next.
    for (size_t i = 0; i < children.size(); ++i)
        PlaceProportionally(*this, m_Layout, static_cast<UINT>(i), *children[i], width);
    Invalidate();
}

int CClickSheetPage::TemplateWidth(int fallback) const
{
    const DialogTemplate* t = Template();
    if (!t || t->rect.Width() <= 0)
        return fallback;
    // The template's rectangle is in dialog units, whose size in pixels depends on the template's
    // font.
    return TemplateScaleForFont(t->fontPoints, t->fontFace).ToPixels(t->rect).Width();
}

void CClickSheetPage::OnMove(int x, int y)
{
    CPropertyPage::OnMove(x, y);
    Invalidate();
}

CBrush* CClickSheetPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // With no brush from m_EditColors, edit boxes take the base class's colours.
    if (ctlColor == CTLCOLOR_EDIT)
        if (CBrush* brush = m_EditColors.Paint(dc, Settings()))
            return brush;
    return CPropertyPage::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CClickSheetPage::ForwardOwnerKeys(MSG* msg, bool keepKeypad)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam);
        // With keepKeypad false, a 5 from the top row ('5') stays in the page but a keypad 5 (101)
        // goes to the owner.
        const bool kept = (key >= '0' && key <= '9') || key == 190 || key == 9 ||
                          (keepKeypad && ((key >= 96 && key <= 105) || key == 110));
        // The owner's answer is final: a forwarded key does not reach the page's own handling even
        // when the owner returns FALSE.
        if (!kept && m_pOwner)
            return m_pOwner->OwnerPreTranslate(msg);
    }
    return CPropertyPage::PreTranslateMessage(msg);
}
