#pragma once
// Reading and setting the controls of an order box by id, and typing into them as key strokes.

#include <cctype>
#include "tests/platform/ui/TypedKeys.h"
#include <string>
#include <vector>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyStroke.h"

namespace orderentrytest {

class OrderBoxControls {
protected:
    static CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id))); }
    static std::vector<std::string> Items(CWnd* w, UINT id)
    {
        std::vector<std::string> out;
        CComboBox* c = Combo(w, id);
        for (int i = 0; i < c->GetCount(); ++i)
            out.push_back(c->GetLBText(i));
        return out;
    }
    static std::string Selected(CWnd* w, UINT id)
    {
        CComboBox* c = Combo(w, id);
        return c->GetCurSel() < 0 ? std::string() : c->GetLBText(c->GetCurSel());
    }
    static void Select(CWnd* w, UINT id, const std::string& text)
    {
        CComboBox* c = Combo(w, id);
        c->SetCurSel(c->FindStringExact(-1, text));
    }
    static std::string Text(CWnd* w, UINT id) { return w->GetDlgItemText(static_cast<int>(id)); }
    static void SetText(CWnd* w, UINT id, const std::string& text) { w->SetDlgItemText(static_cast<int>(id), text); }
    static bool Enabled(CWnd* w, UINT id) { return w->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    static UINT FocusId()
    {
        CWnd* f = CWnd::GetFocus();
        return f ? static_cast<UINT>(f->GetDlgCtrlID()) : 0;
    }

    // Types the characters into a control as key strokes (letters, digits, ".", "-", "," and blanks).
    static void Type(CWnd* control, const std::string& text)
    {
        for (char c : text)
            control->DeliverKeyStroke(KeyStrokeOfChar(c));
    }
    // The texts a trader may type into any number field, each typed key by key.
    static std::vector<std::string> WildTexts()
    {
        return {"1e39", "-5", "inf", "abc", "0.0000001", "99999999999", "1,000", "buy a thousand now"};
    }
};

}  // namespace orderentrytest
