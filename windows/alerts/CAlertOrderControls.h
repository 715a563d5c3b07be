#pragma once
// The "Order Details" controls of the alert windows (Price Alerts and Trailing Stops), which share
// their ids: filling the side, destination, type and duration lists, switching the price and reserve
// inputs, reading the panel into a form for the checks, showing a failed check, and the spin bars of
// the four order edits. Interface thread; the windows keep the rules that differ.

#include <string>

#include "platform/core/WinTypes.h"
#include "windows/alerts/model/AlertOrderPanel.h"

class CComboBox;
class CWnd;
struct ORDER_DEFAULTS;

class CAlertOrderControls {
public:
    // Ids beyond the panel's lists and edits.
    enum : UINT {
        kSizeSpin = 1105, kSizeSpinBig = 1107, kReserveSpin = 1106, kReserveSpinBig = 1108, kLimitSpin = 1104,
        kLimitSpinBig = 1109, kStopSpin = 1497, kStopSpinBig = 1498, kAttach = 1748, kRemove = 1749
    };

    CAlertOrderControls(CWnd& dialog, ALERT_PANEL panel) : m_dialog(dialog), m_panel(panel) {}

    CComboBox* Combo(UINT id) const;
    void Enable(UINT id, bool on);
    std::string Text(UINT id) const;
    // The item data of a list's selection (-1 none) and the selection's text ("" none).
    int SelectedData(UINT id) const;
    std::string SelectedText(UINT id) const;
    int SelectedOrderType() const;
    // Selects the entry whose item data is `data` (none when no entry has it).
    void SelectData(UINT id, int data);

    // "BUY", "SELL", "SHORT" with their side codes.
    void FillSides();
    void FillDestinations(bool nasdaqSymbol, int select);
    void FillOrderTypes(int destination, int select);
    // DAY only (selected) for Direct+.
    void FillDurations(int destination, int orderType, int select);

    // Switching an input off writes "0" and disables the edit and its spin bars; on enables them.
    void EnableOrderPrices(bool limit, bool stop);
    // By type, as the window's checks need the prices (AlertTypePrices): Market both off; Limit and
    // Direct+ limit on; Stop Market stop on; in Trailing Stops Hunt Limit limit on and Hunt Market both
    // off; a type the window does not take leaves them untouched.
    void SwitchPricesForType(int orderType);
    // Enables the reserve by the side and type; returns whether it is enabled.
    bool EnableReserve();

    ALERT_ORDER_FORM ReadForm() const;
    // A failed check: the message box titled `title`, the field reset and the focus.
    void ShowFailure(const ALERT_ORDER_CHECK& check, const std::string& title);

    // Steps the order edit of a spin bar (size, reserve, limit, stop). False for another bar.
    bool Spin(UINT barId, UINT code, const ORDER_DEFAULTS& defaults);

private:
    CWnd& m_dialog;
    ALERT_PANEL m_panel;
};
