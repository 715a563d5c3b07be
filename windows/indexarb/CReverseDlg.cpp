/*
 * Lets the user pick a basket and then one of its waves, and keeps both names for the caller to
 * read once the dialog has ended with IDOK. Choosing a basket stores its name and refills the wave
 * list from it; choosing a wave shows the text that WavePlacedText gives for it. The Reverse
 * button reads both selections again, so the results match what the lists show at that moment. A
 * posted notice of a deleted basket takes the selected name out of the list while the dialog is
 * open.
 */
#include "windows/indexarb/CReverseDlg.h"

#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/ModalService.h"
#include "protocol/CUserMessage.h"
#include "session/SessionMessages.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/BasketCombo.h"
#include "windows/indexarb/model/ReplaceRules.h"

#include <strings.h>

namespace {

const char* const kTitle = "Reverse Wave";

}  // namespace

CReverseDlg::CReverseDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings) : CBaseDlg(session, settings, kStyleDialog) {}

const CMessageMap* CReverseDlg::GetMessageMap() const
{
    // Built once, on the first call, from a copy of the base map, so the base dialog's handlers
    // stay in force beside the ones added here.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kReverse, &CReverseDlg::OnButtonReverse)
                                       .OnControl(CBN_SELCHANGE, kBasketList, &CReverseDlg::OnSelchangeBasket)
                                       .OnControl(CBN_DROPDOWN, kBasketList, &CReverseDlg::OnDropdownBasket)
                                       .OnControl(CBN_SELCHANGE, kWaveList, &CReverseDlg::OnSelchangeWave);
    return &map;
}

CComboBox* CReverseDlg::Combo(UINT id) const
{
    // Null when the control is missing or is no combo box, which is why the callers test the
    // result before use.
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

BOOL CReverseDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_font.CreatePointFont(90, "Arial Bold");
    FillBasketCombo();
    if (CComboBox* waves = Combo(kWaveList)) {
        waves->ResetContent();
        waves->EnableWindow(FALSE);
    }
    ShowTime("");
    for (UINT id : {kBasketList, kWaveList, kTimeText})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->SetFont(&m_font, TRUE);
    return TRUE;
}

void CReverseDlg::FillBasketCombo()
{
    CComboBox* baskets = Combo(kBasketList);
    if (!baskets)
        return;
    FillBasketNames(SessionMarketData(), *baskets);
    // A refill leaves nothing selected, so once the list has been dropped down, Reverse asks for a
    // basket until one is picked again.
    baskets->SetCurSel(-1);
}

void CReverseDlg::ShowTime(const std::string& text)
{
    CWnd* label = GetDlgItem(static_cast<int>(kTimeText));
    if (!label)
        return;
    if (text.empty()) {
        label->ShowWindow(SW_HIDE);
        return;
    }
    label->SetWindowText(text);
    label->ShowWindow(SW_SHOW);
}

void CReverseDlg::OnSelchangeBasket()
{
    CComboBox* baskets = Combo(kBasketList);
    const int sel = baskets ? baskets->GetCurSel() : -1;
    if (sel >= 0)
        m_strBasket = baskets->GetLBText(sel);
    FillWaveCombo();
}

void CReverseDlg::FillWaveCombo()
{
    CComboBox* waves = Combo(kWaveList);
    if (!waves)
        return;
    // The old waves and their time go first, so nothing of the previous selection remains if the
    // method stops at the test for a name below.
    waves->ResetContent();
    ShowTime("");
    if (m_strBasket.empty()) {
        waves->EnableWindow(FALSE);
        return;
    }
    waves->EnableWindow(TRUE);
    CComboBoxAdapter adapter(*waves);
    FillBasketWaveCombo(adapter, m_strBasket);
    // The empty entry first, and the wave of orders outside any wave.
    if (waves->GetCount() > 0)
        waves->DeleteString(0);
    // Looked up after the first entry is gone, so the index still fits the delete that follows.
    const int none = waves->FindStringExact(-1, kNoWaveId);
    if (none != CB_ERR)
        waves->DeleteString(none);
}

void CReverseDlg::OnDropdownBasket()
{
    FillBasketCombo();
}

void CReverseDlg::OnSelchangeWave()
{
    ShowTime("");
    CComboBox* waves = Combo(kWaveList);
    const int sel = waves ? waves->GetCurSel() : -1;
    if (sel >= 0)
        ShowTime(WavePlacedText(waves->GetLBText(sel)));
}

void CReverseDlg::OnButtonReverse()
{
    CComboBox* baskets = Combo(kBasketList);
    CComboBox* waves = Combo(kWaveList);
    const int basket = baskets ? baskets->GetCurSel() : -1;
    if (basket < 0) {
        ::MessageBox(this, "Please select a basket", kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    m_strBasket = baskets->GetLBText(basket);
    const int wave = waves ? waves->GetCurSel() : -1;
    if (wave < 0) {
        ::MessageBox(this, "Please select a wave", kTitle, MB_OK | MB_ICONERROR);
        return;
    }
    m_strWaveId = waves->GetLBText(wave);
    // Reached only with both names stored; each message above returns first and leaves the dialog
    // open for another try.
    EndDialog(IDOK);
}

void CReverseDlg::OnBasketDeleted(const std::string& name)
{
    CComboBox* baskets = Combo(kBasketList);
    if (!baskets)
        return;
    const int sel = baskets->GetCurSel();
    if (sel < 0)
        return;
    int first = -1;
    for (int i = 0; i < baskets->GetCount(); ++i)
        if (strcasecmp(baskets->GetLBText(i).c_str(), name.c_str()) == 0) {
            first = i;
            break;
        }
    // Names are compared without regard to case, and the first match must be the selected entry.
    // Otherwise the list stays as it is until the next drop-down refills it.
    if (first != sel)
        return;
    baskets->DeleteString(sel);
    baskets->SetCurSel(-1);
    OnSelchangeBasket();
}

LRESULT CReverseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BASKET_DELETED) {
        // The name's copy belongs to the posted message and goes with it.
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketDeleted(*name);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}
