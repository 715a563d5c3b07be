/*
 * Moves values between dialog controls and variables, with m_bSaveAndValidate choosing the
 * direction: true reads and checks the controls, false fills them. The DDX functions look up a
 * control and transfer its value, and the DDV functions check the value or limit the entry. A
 * failed check shows a message, puts the focus on the control prepared last and throws
 * DataExchangeFailure, which ends the exchange. Each DDV call therefore belongs directly after the
 * DDX call for the same control.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ModalService.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Strips spaces and tabs alone; text made up of them gives an empty string.
std::string Trimmed(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.substr(b, e - b);
}

// Replaces the first occurrence and returns the text as it came if there is none.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

std::string FormatReal(double v, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    return buffer;
}

// Writes when out is given and reads otherwise. A missing control yields an empty string, so a
// numeric read then fails as a blank field would.
std::string ExchangeText(CDataExchange* dx, int id, const std::string* out)
{
    CWnd* c = dx->PrepareEditCtrl(id);
    if (!c)
        return {};
    if (out) {
        c->SetWindowText(*out);
        return {};
    }
    return c->GetWindowText();
}

template <class T>
void ExchangeSigned(CDataExchange* dx, int id, T& value)
{
    if (!dx->m_bSaveAndValidate) {
        const std::string text = std::to_string(static_cast<long long>(value));
        ExchangeText(dx, id, &text);
        return;
    }
    long long v = 0;
    // The limits of T go into the parser, so the cast below cannot lose anything: 40000 is refused
    // for a short. FailWith throws, which leaves value as it was.
    if (!ParseDialogInt(ExchangeText(dx, id, nullptr), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        dx->FailWith("Enter an integer.");
    value = static_cast<T>(v);
}

// Shown with as many digits as the type keeps; a float refuses what it could not hold.
template <class T>
void ExchangeReal(CDataExchange* dx, int id, T& value)
{
    if (!dx->m_bSaveAndValidate) {
        // digits10 is 6 for a float and 15 for a double. A float 0.1 widens to about 0.100000001,
        // and six digits show it as 0.1 again.
        const std::string text = FormatReal(value, std::numeric_limits<T>::digits10);
        ExchangeText(dx, id, &text);
        return;
    }
    double v = 0;
    // The text is parsed as a double, so 1e39 is a valid number there and must be refused here
    // before it is cast to a float.
    if (!ParseDialogDouble(ExchangeText(dx, id, nullptr), v) || std::fabs(v) > std::numeric_limits<T>::max())
        dx->FailWith("Enter a number.");
    value = static_cast<T>(v);
}

// The selected row of a combo box or list box.
template <class Box>
void ExchangeIndex(CDataExchange* dx, int id, int& index)
{
    // A missing control or one of another type leaves index unchanged in both directions.
    auto* c = dynamic_cast<Box*>(dx->PrepareCtrl(id));
    if (!c)
        return;
    if (dx->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

// message holds %1 and %2 for the bounds, written by text().
template <class T, class Text>
void CheckRange(CDataExchange* dx, T value, T minimum, T maximum, const char* message, Text text)
{
    // Checks on saving alone; a value outside the range can still be shown in the dialog.
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    dx->FailWith(Replace(Replace(message, "%1", text(minimum)), "%2", text(maximum)));
}

}  // namespace

// Accepts text that is wholly one decimal integer, apart from blanks around it. On failure out is
// not touched.
bool ParseDialogInt(const std::string& text, long long minimum, long long maximum, long long& out)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // The end test refuses trailing text such as "12abc", and also text without digits, where end
    // stays at the start.
    if (errno != 0 || end != t.c_str() + t.size() || v < minimum || v > maximum)
        return false;
    out = v;
    return true;
}

bool ParseDialogUInt(const std::string& text, unsigned long long maximum, unsigned long long& out)
{
    const std::string t = Trimmed(text);
    // strtoull accepts a minus sign and wraps the result: "-18446744073709551615" would come out
    // as 1 and pass the range test. Trimming first makes the sign the first character.
    if (t.empty() || t[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(t.c_str(), &end, 10);
    if (errno != 0 || end != t.c_str() + t.size() || v > maximum)
        return false;
    out = v;
    return true;
}

bool ParseDialogDouble(const std::string& text, double& out)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    // The result is judged by isfinite and not by errno: 1e999, "inf" and "nan" are refused, while
    // a number too small for a double is taken as zero or nearly so.
    if (end != t.c_str() + t.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Remembers the control for Fail and LastControl. An unknown id replaces the earlier one with
// null, so a later failure does not focus the wrong field.
CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_last = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    return m_last;
}

// Throws even when there is no control to focus, so code after a call to it or to FailWith is not
// reached; the transfer functions rely on that to keep bad values out.
void CDataExchange::Fail()
{
    if (m_last) {
        if (auto* dialog = dynamic_cast<CDialog*>(m_pDlgWnd))
            dialog->GotoDlgCtrl(m_last);
        else
            m_last->SetFocus();
    }
    throw DataExchangeFailure{};
}

void CDataExchange::FailWith(const std::string& text)
{
    // The message comes first, so the focus is set after the box has closed.
    MessageBox(m_pDlgWnd, text, std::string(), MB_OK | MB_ICONEXCLAMATION);
    Fail();
}

// The text is passed on as it stands, without trimming, and a missing control empties value on
// saving.
void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    if (dx->m_bSaveAndValidate)
        value = ExchangeText(dx, id, nullptr);
    else
        ExchangeText(dx, id, &value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeSigned(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeSigned(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, short& value) { ExchangeSigned(dx, id, value); }

// Kept apart from the signed types because it needs the parser that refuses a minus sign. Zero is
// accepted.
void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    if (!dx->m_bSaveAndValidate) {
        const std::string text = std::to_string(value);
        ExchangeText(dx, id, &text);
        return;
    }
    unsigned long long v = 0;
    if (!ParseDialogUInt(ExchangeText(dx, id, nullptr), std::numeric_limits<UINT>::max(), v))
        dx->FailWith("Enter a positive integer.");
    value = static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, float& value) { ExchangeReal(dx, id, value); }

// The check state is passed as a number rather than as true or false, so the third state,
// BST_INDETERMINATE, survives both ways.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    CWnd* c = dx->PrepareCtrl(id);
    if (!c)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(c->SendMessage(BM_GETCHECK));
    else
        c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

// The id names the first button of a group, and index counts the radio buttons from there,
// starting at 0. With the second of three checked, saving gives 1; with none checked it gives -1,
// and loading -1 clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& index)
{
    CWnd* first = dx->PrepareCtrl(id);
    if (!first || !dx->m_pDlgWnd)
        return;
    const auto& siblings = dx->m_pDlgWnd->Children();
    auto it = std::find(siblings.begin(), siblings.end(), first);
    if (dx->m_bSaveAndValidate)
        index = -1;
    int n = 0;
    for (; it != siblings.end(); ++it) {
        // The next child with WS_GROUP starts another group. The first button usually carries that
        // style itself and must not end the walk.
        if (it != siblings.begin() && *it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        auto* b = dynamic_cast<CButton*>(*it);
        // Other controls between the radio buttons are passed over without being counted, so a
        // label does not shift the index.
        if (!b)
            continue;
        const UINT type = b->GetStyle() & BS_TYPEMASK;
        if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
            continue;
        if (dx->m_bSaveAndValidate) {
            if (b->GetCheck() == BST_CHECKED)
                index = n;
        } else {
            b->SetCheck(n == index ? BST_CHECKED : BST_UNCHECKED);
        }
        ++n;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ExchangeIndex<CComboBox>(dx, id, index); }

void DDX_CBString(CDataExchange* dx, int id, std::string& value)
{
    auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        const int sel = c->GetCurSel();
        // The low two style bits hold the combo box kind. A drop-down list has no edit field, so
        // its text is taken from the selected row, or is empty without one; the other kinds give
        // what was typed.
        value = (c->GetStyle() & 0x3) == CBS_DROPDOWNLIST ? (sel >= 0 ? c->GetLBText(sel) : std::string())
                                                          : c->GetWindowText();
    } else if (c->SelectString(-1, value) == CB_ERR) {
        // The selection is cleared before the text is set, so that the written text is what
        // remains in the edit field.
        c->SetCurSel(-1);
        if ((c->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
            c->SetWindowText(value);
    }
}

// Differs from DDX_CBString on loading alone, where the row must match the whole text; saving is
// handed over to it.
void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value)
{
    auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        DDX_CBString(dx, id, value);
        return;
    }
    const int i = c->FindStringExact(-1, value);
    // CB_ERR is -1, so a text that was not found clears the selection without a separate case.
    c->SetCurSel(i);
    if (i == CB_ERR && (c->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ExchangeIndex<CListBox>(dx, id, index); }

void DDX_LBString(CDataExchange* dx, int id, std::string& value)
{
    auto* c = dynamic_cast<CListBox*>(dx->PrepareCtrl(id));
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        const int sel = c->GetCurSel();
        // No selected row gives an empty string rather than the old value.
        value = sel >= 0 ? c->GetText(sel) : std::string();
    } else {
        c->SelectString(-1, value);
    }
}

// Attaches the object when it has no window yet, so repeated exchanges in either direction do not
// attach it twice.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.GetSafeHwnd() == nullptr && dx->m_pDlgWnd)
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
    dx->PrepareCtrl(id);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    CheckRange(dx, value, minimum, maximum, "Enter an integer between %1 and %2.",
               [](int v) { return std::to_string(v); });
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum)
{
    CheckRange(dx, value, minimum, maximum, "Enter an integer between %1 and %2.",
               [](UINT v) { return std::to_string(v); });
}

// The bounds in the message show up to 15 significant digits, the same as DDX_Text shows for a
// double; the float version uses 6.
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum)
{
    CheckRange(dx, value, minimum, maximum, "Enter a number between %1 and %2.",
               [](double v) { return FormatReal(v, DBL_DIG); });
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum)
{
    CheckRange(dx, value, minimum, maximum, "Enter a number between %1 and %2.",
               [](float v) { return FormatReal(v, FLT_DIG); });
}

// Loading limits what can be typed and saving checks the length again. The length is counted in
// bytes of the string, and exactly count is still accepted.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count)
{
    if (dx->m_bSaveAndValidate && static_cast<int>(value.size()) > count)
        dx->FailWith("Enter no more than " + std::to_string(count) + " characters.");
    else if (!dx->m_bSaveAndValidate)
        if (auto* edit = dynamic_cast<CEdit*>(dx->LastControl()))
            edit->LimitText(count);
}
