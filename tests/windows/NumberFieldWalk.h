#pragma once
// What the number-field tests do to an edit, as a trader does it: find the edits a digit can be typed
// into, type a text key by key (or paste it), leave the edit and come back (Tab and Shift+Tab, or a click
// on another control and a click back), and name an edit by the template that holds it, so that one table
// of edits that hold no number serves the windows, their boxes, the settings pages and the templates.

#include "platform/core/VirtualKeys.h"
#include "tests/platform/ui/TypedKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace numberfields {

// The wild texts every number field is typed; the last is pasted, as a trader pastes a sentence.
inline const std::vector<std::string>& WildTexts()
{
    static const std::vector<std::string> texts = {"1e39", "-5", "inf", "abc", "0.0000001", "99999999999", "1,000",
                                                   "1e3"};
    return texts;
}
inline const std::string& PastedSentence()
{
    static const std::string sentence = "Buy 100 at 12.50 please";
    return sentence;
}

// What the trader does between typing and the command.
enum class AFTER { Nothing, TabAwayAndBack, ClickAwayAndBack };
inline const char* AfterName(AFTER after)
{
    switch (after) {
    case AFTER::Nothing: return "";
    case AFTER::TabAwayAndBack: return ", Tab away and back";
    case AFTER::ClickAwayAndBack: return ", a click away and back";
    }
    return "";
}
constexpr AFTER kAfters[] = {AFTER::Nothing, AFTER::TabAwayAndBack, AFTER::ClickAwayAndBack};

inline void CollectEdits(CWnd& wnd, std::vector<CEdit*>& edits)
{
    for (CWnd* child : wnd.Children()) {
        if (auto* edit = dynamic_cast<CEdit*>(child))
            edits.push_back(edit);
        CollectEdits(*child, edits);
    }
}

// The template the edit belongs to (its nearest dialog's), 0 for an edit outside any dialog.
inline UINT TemplateOf(const CWnd& edit)
{
    for (CWnd* p = edit.GetParent(); p; p = p->GetParent())
        if (auto* dialog = dynamic_cast<CDialog*>(p))
            return dialog->GetTemplateId();
    return 0;
}

// "template 271 edit 1055": how a failure line names an edit, whichever walk found it.
inline std::string EditName(const CWnd& edit)
{
    return "template " + std::to_string(TemplateOf(edit)) + " edit " + std::to_string(edit.GetDlgCtrlID());
}

// Types the characters into the control with the keyboard as key strokes.
inline void Type(CWnd& control, const std::string& text)
{
    for (char c : text)
        if (const KeyStroke k = KeyStrokeOfChar(c); k.virtualKey != 0)
            control.DeliverKeyStroke(k);
}

// Pastes the text as a trader does: put on the clipboard, then Ctrl+V in the control.
inline void Paste(CWnd& control, const std::string& text)
{
    SetClipboardText(text);
    KeyStroke k = MakeKeyStroke('V');
    k.leftCtrl = true;
    control.DeliverKeyStroke(k);
}

inline bool Alive(CWnd& window) { return window.IsWindow() != FALSE; }

// Empties the edit (as the program writes it) and enters it; false when the window closed.
inline bool EnterEmptied(CWnd& window, CEdit& edit)
{
    edit.SetFocus();
    edit.SetWindowText("");
    UiThread::Pump();
    edit.ClearTypingRefused();
    return Alive(window);
}

// Empties the edit, enters it and types `text` into it key by key (the pasted sentence is pasted); false
// when the window closed itself on a key.
inline bool TypeAfresh(CWnd& window, CEdit& edit, const std::string& text)
{
    if (!EnterEmptied(window, edit))
        return false;
    if (text == PastedSentence())
        Paste(edit, text);
    else
        Type(edit, text);
    UiThread::Pump();
    return Alive(window);
}

// A mouse press and release at the middle of the control, as the display delivers them.
inline void ClickOn(CWnd& control)
{
    QWidget* widget = control.GetWidget();
    if (!widget)
        return;
    const QPoint at = widget->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    UiThread::Pump();
}

// A press and release of the mouse at `at` in the widget, as the display delivers them.
inline void ClickAt(QWidget* widget, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    UiThread::Pump();
}

// The spins of the surface: up-down controls and the scroll bars windows use as spins, visible and enabled.
inline void CollectSpins(CWnd& wnd, std::vector<CWnd*>& spins)
{
    for (CWnd* child : wnd.Children()) {
        if ((dynamic_cast<CSpinButtonCtrl*>(child) || dynamic_cast<CScrollBar*>(child)) && child->IsWindowVisible() &&
            child->IsWindowEnabled() && child->GetWidget())
            spins.push_back(child);
        CollectSpins(*child, spins);
    }
}

// A click on a spin's up (or down) arrow: an up-down control's arrow button, or a scroll bar's end arrow
// (top or left is the line up, as the windows read SB_LINEUP).
inline void PressArrow(CWnd& spin, bool up)
{
    QWidget* widget = spin.GetWidget();
    if (dynamic_cast<CSpinButtonCtrl*>(&spin)) {
        for (QToolButton* b : widget->findChildren<QToolButton*>())
            if (b->objectName() == (up ? "up" : "down"))
                ClickAt(b, b->rect().center());
        return;
    }
    const bool vertical = dynamic_cast<CScrollBar*>(&spin)->IsVertical();
    const QRect r = widget->rect();
    const QPoint at = vertical ? QPoint(r.center().x(), up ? r.top() + 2 : r.bottom() - 2)
                               : QPoint(up ? r.left() + 2 : r.right() - 2, r.center().y());
    ClickAt(widget, at);
}

// Another control of the edit's panel a click may go to without a command: an edit or a combo box.
inline CWnd* ClickAwayTarget(CEdit& edit)
{
    CWnd* panel = edit.GetParent();
    if (!panel)
        return nullptr;
    for (CWnd* child : panel->Children()) {
        if (child == &edit || !child->IsWindowVisible() || !child->IsWindowEnabled())
            continue;
        if (dynamic_cast<CEdit*>(child) || dynamic_cast<CComboBox*>(child))
            return child;
    }
    return nullptr;
}

// Leaves the edit and comes back to it as `after` says; the edit has the keyboard again (a window whose
// Tab leaves no way back is entered again as a click enters it). False when the window closed.
inline bool LeaveAndComeBack(CWnd& window, CEdit& edit, AFTER after)
{
    switch (after) {
    case AFTER::Nothing:
        break;
    case AFTER::TabAwayAndBack: {
        edit.DeliverKeyStroke(MakeKeyStroke(VK_TAB));
        UiThread::Pump();
        if (!Alive(window))
            return false;
        CWnd* focus = CWnd::GetFocus();
        KeyStroke back = MakeKeyStroke(VK_TAB);
        back.leftShift = true;
        (focus ? *focus : static_cast<CWnd&>(edit)).DeliverKeyStroke(back);
        UiThread::Pump();
        if (!Alive(window))
            return false;
        if (CWnd::GetFocus() != &edit)
            ClickOn(edit);
        break;
    }
    case AFTER::ClickAwayAndBack:
        if (CWnd* away = ClickAwayTarget(edit))
            ClickOn(*away);
        else
            window.SetFocus();
        UiThread::Pump();
        if (!Alive(window))
            return false;
        ClickOn(edit);
        break;
    }
    UiThread::Pump();
    return Alive(window);
}

// The edits of a number a trader can type into: visible, enabled, single-line, and showing a typed digit.
// Each is left empty.
inline std::vector<CEdit*> DigitEdits(CWnd& window)
{
    std::vector<CEdit*> edits, digits;
    CollectEdits(window, edits);
    for (CEdit* edit : edits) {
        const DWORD style = edit->GetStyle();
        if (!edit->IsWindowVisible() || !edit->IsWindowEnabled() || (style & (ES_READONLY | ES_MULTILINE)))
            continue;
        const std::string before = edit->GetWindowText();
        if (!TypeAfresh(window, *edit, "9"))
            break;   // the window closed itself on a key
        if (edit->GetWindowText().find('9') != std::string::npos)
            digits.push_back(edit);   // else it takes no digits: a symbol or a name, no number
        edit->SetWindowText(before);
    }
    UiThread::Pump();
    return digits;
}

// An edit that takes digits but holds no number, with why.
struct NO_NUMBER {
    UINT templateId;
    int edit;
    const char* reason;
};

inline const NO_NUMBER* FindNoNumber(const std::vector<NO_NUMBER>& table, const CWnd& edit)
{
    const UINT t = TemplateOf(edit);
    const int id = edit.GetDlgCtrlID();
    auto it = std::find_if(table.begin(), table.end(), [&](const NO_NUMBER& n) { return n.templateId == t && n.edit == id; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace numberfields
