/*
 * Fills, switches, reads and steps the order inputs of an alert window's panel, which it reaches
 * through the dialog by control id and never owns. The lists carry their codes as item data, so a
 * fill attaches each code and the later reads take the number back instead of parsing text.
 * Filling goes from destination to type to duration, as each list depends on the choice before it.
 * ReadForm then gathers the panel into one form for the checks, and ShowFailure brings a failed
 * check back to its field.
 */
#include "windows/alerts/CAlertOrderControls.h"

#include "controls/DrawHelpers.h"
#include "marketdata/ComboFillers.h"
#include "marketdata/OrderCodes.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CWnd.h"
#include "protocol/NameTables.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"

CComboBox* CAlertOrderControls::Combo(UINT id) const
{
    // The cast gives null for a missing control and for one that is no combo box, so callers test
    // the result before using it.
    return dynamic_cast<CComboBox*>(m_dialog.GetDlgItem(static_cast<int>(id)));
}

void CAlertOrderControls::Enable(UINT id, bool on)
{
    if (CWnd* w = m_dialog.GetDlgItem(static_cast<int>(id)))
        w->EnableWindow(on ? TRUE : FALSE);
}

std::string CAlertOrderControls::Text(UINT id) const { return m_dialog.GetDlgItemText(static_cast<int>(id)); }

int CAlertOrderControls::SelectedData(UINT id) const
{
    const CComboBox* combo = Combo(id);
    // Combo boxes report -1 for no selection, so that case is caught before the index is used. The
    // result -1 then means "nothing chosen".
    if (!combo || combo->GetCurSel() < 0)
        return -1;
    return static_cast<int>(combo->GetItemData(combo->GetCurSel()));
}

std::string CAlertOrderControls::SelectedText(UINT id) const
{
    const CComboBox* combo = Combo(id);
    return combo && combo->GetCurSel() >= 0 ? combo->GetLBText(combo->GetCurSel()) : std::string();
}

int CAlertOrderControls::SelectedOrderType() const
{
    // With nothing selected the type reads as 0, not -1, so the rules by type get no negative
    // code.
    const int type = SelectedData(kPanelType);
    return type < 0 ? 0 : type;
}

void CAlertOrderControls::SelectData(UINT id, int data)
{
    CComboBox* combo = Combo(id);
    if (!combo)
        return;
    // Cleared first, so a code the list does not hold leaves nothing selected instead of the old
    // entry. The loop runs to the end, so of two entries with the same code the last one wins.
    combo->SetCurSel(-1);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

void CAlertOrderControls::FillSides()
{
    CComboBox* side = Combo(kPanelSide);
    if (!side)
        return;
    side->ResetContent();
    // Counts up with the texts: BUY gets 1, SELL 2 and SHORT 3. Reordering the texts would change
    // the codes.
    int code = 1;
    for (const char* s : {"BUY", "SELL", "SHORT"})
        side->SetItemData(side->AddString(s), static_cast<std::uintptr_t>(code++));
}

void CAlertOrderControls::FillDestinations(bool nasdaqSymbol, int select)
{
    CComboBox* combo = Combo(kPanelDestination);
    if (!combo)
        return;
    combo->ResetContent();
    // Named by the order vocabulary: the feed names have none for HUNT and would list it as "???".
    for (int code : AlertDestinations(nasdaqSymbol)) {
        const int index = combo->AddString(GetDestinationName(code));
        combo->SetItemData(index, static_cast<std::uintptr_t>(code));
    }
    CComboBoxAdapter adapter(*combo);
    SetComboDropHeight(adapter, 10);
    // Only after the loop, since SelectData searches the item data set there.
    SelectData(kPanelDestination, select);
}

void CAlertOrderControls::FillOrderTypes(int destination, int select)
{
    if (CComboBox* combo = Combo(kPanelType)) {
        CComboBoxAdapter adapter(*combo);
        FillOrderTypeCombo(AlertOrderTypes(m_panel, destination), adapter, select);
    }
}

void CAlertOrderControls::FillDurations(int destination, int orderType, int select)
{
    if (CComboBox* combo = Combo(kPanelDuration)) {
        CComboBoxAdapter adapter(*combo);
        // Order type 14 selects TIF_DAY whatever `select` asks for.
        FillTimeInForceCombo(AlertDurations(destination, orderType), adapter, orderType == 14 ? TIF_DAY : select);
    }
}

void CAlertOrderControls::EnableOrderPrices(bool limit, bool stop)
{
    // Only an input being switched off loses its text; one being switched on keeps what it holds.
    if (!limit)
        m_dialog.SetDlgItemText(kPanelLimit, "0");
    if (!stop)
        m_dialog.SetDlgItemText(kPanelStop, "0");
    for (UINT id : {static_cast<UINT>(kPanelLimit), static_cast<UINT>(kLimitSpin), static_cast<UINT>(kLimitSpinBig)})
        Enable(id, limit);
    for (UINT id : {static_cast<UINT>(kPanelStop), static_cast<UINT>(kStopSpin), static_cast<UINT>(kStopSpinBig)})
        Enable(id, stop);
}

void CAlertOrderControls::SwitchPricesForType(int orderType)
{
    // The inputs the attach checks will ask for are the ones enabled, so no type asks for a greyed price.
    const ALERT_TYPE_PRICES prices = AlertTypePrices(m_panel, orderType);
    if (prices.taken)
        EnableOrderPrices(prices.limit, prices.stop);
}

bool CAlertOrderControls::EnableReserve()
{
    // The rule is given the side's text, not its code, and with no side selected that text is
    // empty.
    const bool enabled = AlertReserveEnabled(SelectedText(kPanelSide), SelectedOrderType());
    for (UINT id : {static_cast<UINT>(kPanelReserve), static_cast<UINT>(kReserveSpin), static_cast<UINT>(kReserveSpinBig)})
        Enable(id, enabled);
    return enabled;
}

ALERT_ORDER_FORM CAlertOrderControls::ReadForm() const
{
    ALERT_ORDER_FORM form;
    form.symbol = Text(kPanelSymbol);
    form.side = SelectedText(kPanelSide);
    // Without a selection the form's destination fields keep their initial values.
    if (const CComboBox* dest = Combo(kPanelDestination); dest && dest->GetCurSel() >= 0) {
        form.destination = SelectedData(kPanelDestination);
        form.destinationText = dest->GetLBText(dest->GetCurSel());
    }
    form.orderType = SelectedOrderType();
    // Without a selection hasDuration is false and duration is -1, so the flag has to be read
    // first.
    form.hasDuration = SelectedData(kPanelDuration) >= 0;
    form.duration = SelectedData(kPanelDuration);
    form.size = CEdit::ReadNumberIn(m_dialog, kPanelSize);
    form.reserve = CEdit::ReadNumberIn(m_dialog, kPanelReserve);
    form.limit = CEdit::ReadNumberIn(m_dialog, kPanelLimit);
    form.stop = CEdit::ReadNumberIn(m_dialog, kPanelStop);
    return form;
}

void CAlertOrderControls::ShowFailure(const ALERT_ORDER_CHECK& check, const std::string& title)
{
    // The message comes before the focus moves, because the box takes the focus while it is open.
    m_dialog.MessageBox(check.message, title, MB_ICONSTOP | MB_OK);
    if (check.reset == ALERT_FIELD_RESET::Empty)
        m_dialog.SetDlgItemText(check.focusId, "");
    else if (check.reset == ALERT_FIELD_RESET::Zero)
        m_dialog.SetDlgItemText(check.focusId, "0");
    CWnd* focus = m_dialog.GetDlgItem(check.focusId);
    if (!focus)
        return;
    focus->SetFocus();
    // Selecting the whole text lets the trader type over the refused value. The other resets have
    // already replaced the text.
    if (auto* edit = dynamic_cast<CEdit*>(focus); edit && check.reset == ALERT_FIELD_RESET::Select)
        edit->SetSel(0, -1);
}

bool CAlertOrderControls::Spin(UINT barId, UINT code, const ORDER_DEFAULTS& defaults)
{
    const int sizeStep = static_cast<int>(defaults.sizeScroll), sizeBig = static_cast<int>(defaults.sizeScrollBig);
    auto edit = [&](int id) { return m_dialog.GetDlgItem(id); };
    // Both bars of an input step the same edit, by the small or the big step; sizes stay within 0
    // to 100000. True says that the bar was one of these, not that the number changed.
    switch (barId) {
    case kSizeSpin: SpinIntEdit(code, edit(kPanelSize), sizeStep, 0, 100000, FALSE); return true;
    case kSizeSpinBig: SpinIntEdit(code, edit(kPanelSize), sizeBig, 0, 100000, FALSE); return true;
    case kReserveSpin: SpinIntEdit(code, edit(kPanelReserve), sizeStep, 0, 100000, FALSE); return true;
    case kReserveSpinBig: SpinIntEdit(code, edit(kPanelReserve), sizeBig, 0, 100000, FALSE); return true;
    case kLimitSpin: SpinPriceEdit(code, edit(kPanelLimit), defaults.priceScroll, FALSE, 4); return true;
    case kLimitSpinBig: SpinPriceEdit(code, edit(kPanelLimit), defaults.priceScrollBig, FALSE, 4); return true;
    case kStopSpin: SpinPriceEdit(code, edit(kPanelStop), defaults.priceScroll, FALSE, 4); return true;
    case kStopSpinBig: SpinPriceEdit(code, edit(kPanelStop), defaults.priceScrollBig, FALSE, 4); return true;
    default: return false;
    }
}
