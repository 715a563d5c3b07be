/*
 * Makes the control object for a template's control kind, and swaps a dialog's placeholder control
 * for an object the caller supplies.
 */
#include "platform/ui/ControlFactory.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/CRichEditCtrl.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/CTreeCtrl.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/CStatic.h"

std::unique_ptr<CWnd> MakeControl(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return std::make_unique<CStatic>();
    case ControlKind::Edit: return std::make_unique<CEdit>();
    // These four kinds share one class and the kind is not passed on, so what tells them apart
    // must come from the caller later.
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::Radio:
    case ControlKind::GroupBox: return std::make_unique<CButton>();
    case ControlKind::ComboBox: return std::make_unique<CComboBox>();
    case ControlKind::ListBox: return std::make_unique<CListBox>();
    case ControlKind::ListView: return std::make_unique<CListCtrl>();
    case ControlKind::Tab: return std::make_unique<CTabCtrl>();
    case ControlKind::TreeView: return std::make_unique<CTreeCtrl>();
    case ControlKind::UpDown: return std::make_unique<CSpinButtonCtrl>();
    case ControlKind::ScrollBar: return std::make_unique<CScrollBar>();
    case ControlKind::DateTime: return std::make_unique<CDateTimeCtrl>();
    case ControlKind::RichEdit: return std::make_unique<CRichEditCtrl>();
    case ControlKind::Progress: return std::make_unique<CProgressCtrl>();
    case ControlKind::Custom: return std::make_unique<CWnd>();
    }
    // Reached only by a value outside the cases above; with no default label, compilers can still
    // warn about an enumerator left out.
    return std::make_unique<CWnd>();
}

BOOL ReplaceDialogControl(CWnd& control, UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    CWnd* placeholder = parent->GetDlgItem(static_cast<int>(id));
    if (!placeholder)
        return FALSE;
    // The rectangle must be read before the placeholder is destroyed. It arrives in screen
    // coordinates, while a child is created in its parent's client coordinates, hence the
    // conversion.
    RECT rect{};
    placeholder->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    placeholder->DestroyWindow();
    // Only the rectangle and id carry over: the new control starts with empty text and just these
    // two styles.
    return control.CreateEx(0, std::string(), WS_CHILD | WS_VISIBLE, rect, parent, id);
}
