#pragma once
// Dialog data exchange: moves values between a dialog's controls and its members, validating with
// the class library's standard texts ("Enter an integer.", "Enter a number.", "Enter a positive
// integer.", "Enter an integer between %1 and %2."). A failed check tells the user, puts the focus
// on the control and stops the exchange (UpdateData returns FALSE).

#include "platform/core/WinTypes.h"

#include <string>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control whose value was exchanged last (validation failures refer to it).
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // Tells nothing by itself: focuses the last prepared control and stops the exchange.
    [[noreturn]] void Fail();
    // Shows the text (a message box), then Fail().
    [[noreturn]] void FailWith(const std::string& text);
    CWnd* LastControl() const { return m_last; }

private:
    CWnd* m_last = nullptr;
};

// Thrown by Fail; UpdateData catches it.
struct DataExchangeFailure {};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the radio group that starts with control id (-1 for none).
void DDX_Radio(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, std::string& value);
// Binds a control object to the dialog's control (subclassing it the first time).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum);
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count);

// The parsers behind the exchange (exposed for controls and tests): the whole text must be the
// number, blanks around it allowed.
bool ParseDialogInt(const std::string& text, long long minimum, long long maximum, long long& out);
bool ParseDialogUInt(const std::string& text, unsigned long long maximum, unsigned long long& out);
bool ParseDialogDouble(const std::string& text, double& out);
