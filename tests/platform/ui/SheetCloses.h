#pragma once
// The ways a trader ends a modal sheet, each with the keyboard on one of its page's fields: OK, Cancel,
// Apply then OK, Escape, Enter and the window system's close request. Called while the sheet is up (from
// a modal hook); what the sheet leaves undecided (a key its page kept) the test's answer ends.

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "platform/core/VirtualKeys.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sheetcloses {

enum class SHEET_CLOSE { Ok, Cancel, ApplyThenOk, Escape, Enter, CloseRequest };

struct SHEET_CLOSE_WAY {
    SHEET_CLOSE way;
    const char* name;
};

inline const std::vector<SHEET_CLOSE_WAY>& Ways()
{
    static const std::vector<SHEET_CLOSE_WAY> ways = {
        {SHEET_CLOSE::Ok, "OK"},         {SHEET_CLOSE::Cancel, "Cancel"}, {SHEET_CLOSE::ApplyThenOk, "Apply then OK"},
        {SHEET_CLOSE::Escape, "Escape"}, {SHEET_CLOSE::Enter, "Enter"},   {SHEET_CLOSE::CloseRequest, "close request"},
    };
    return ways;
}

// The field of a page the keyboard is put on: its first text field the trader can type into, else its
// first control that takes the keyboard.
inline CWnd* FieldOf(CPropertyPage& page)
{
    std::function<CWnd*(CWnd&, bool)> find = [&](CWnd& parent, bool textOnly) -> CWnd* {
        for (CWnd* child : parent.Children()) {
            QWidget* w = child->GetWidget();
            const bool takes = w && w->isVisibleTo(page.GetWidget()) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
            auto* edit = dynamic_cast<CEdit*>(child);
            if (takes && (!textOnly || (edit && !(edit->GetStyle() & (ES_READONLY | ES_MULTILINE)))))
                return child;
            if (CWnd* inner = find(*child, textOnly))
                return inner;
        }
        return nullptr;
    };
    CWnd* field = find(page, true);
    return field ? field : find(page, false);
}

// Puts the keyboard on `field` and waits until the toolkit says it is there. A modal window a test's answer
// runs is not shown by itself: it is shown here, as the program shows it.
inline bool PutKeyboardOn(CWnd& field)
{
    if (CWnd* top = field.GetTopLevelParent()) {
        if (!top->IsWindowVisible())
            top->ShowWindow(SW_SHOW);
        top->SetFocus();
    }
    field.SetFocus();
    return UiThread::PumpUntil([&] { return CWnd::GetFocus() == &field; }, 10000);
}

inline void Press(CPropertySheet& sheet, int id)
{
    auto* button = dynamic_cast<CButton*>(sheet.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << "button " << id;
    button->Click();
}

inline void Type(CWnd& at, UINT vk)
{
    at.DeliverKeyStroke(MakeKeyStroke(vk));
    at.DeliverKeyStroke(MakeKeyStroke(vk, false));
}

// Ends `sheet` the way `way` says with the keyboard on `field` of `page` (the shown page).
inline void CloseWith(CPropertySheet& sheet, CPropertyPage& page, CWnd& field, SHEET_CLOSE way)
{
    ASSERT_TRUE(PutKeyboardOn(field)) << "the keyboard did not reach the page's field";
    switch (way) {
    case SHEET_CLOSE::Ok: Press(sheet, IDOK); break;
    case SHEET_CLOSE::Cancel: Press(sheet, IDCANCEL); break;
    case SHEET_CLOSE::ApplyThenOk:
        page.SetModified(TRUE);
        Press(sheet, ID_APPLY_NOW);
        UiThread::Pump();
        if (sheet.IsWindow() && field.IsWindow()) {
            ASSERT_TRUE(PutKeyboardOn(field)) << "the keyboard did not come back to the field after Apply";
            Press(sheet, IDOK);
        }
        break;
    case SHEET_CLOSE::Escape: Type(field, VK_ESCAPE); break;
    case SHEET_CLOSE::Enter: Type(field, VK_RETURN); break;
    case SHEET_CLOSE::CloseRequest: sheet.GetWidget()->close(); break;
    }
    UiThread::Pump();
}

}  // namespace sheetcloses
