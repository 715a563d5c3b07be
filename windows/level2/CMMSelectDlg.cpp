/*
 * Edits one of four market-maker lists through a working copy held in the dialog's list control.
 * OnInitDialog fills the control from the settings under the shared lock, adding, removing and
 * recolouring touch only the control, and OnSave writes the result back under the exclusive lock
 * before it tells the owner. The colour kind keeps its entries in m_ColorList and the other kinds
 * use a plain list box, so most operations branch on the kind. Closing ends in PostNcDestroy,
 * where a dialog with an owner deletes itself.
 */
#include "windows/level2/CMMSelectDlg.h"

#include "platform/ui/CColorDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CMessageMap.h"
#include "platform/ui/DesktopServices.h"
#include "settings/MarketMakerListsLock.h"
#include "settings/ProfileSettings.h"
#include "windows/level2/IMarketMakerDialogOwner.h"
#include "windows/level2/model/MarketMakerLists.h"

#include <mutex>

namespace {

constexpr UINT kAdd = 1132;
constexpr UINT kRemove = 1072;
constexpr UINT kChangeColor = 1133;
constexpr UINT kSave = 33036;

struct KIND_DEF {
    UINT templateId, edit, list;
};
// Indexed by Kind, so the rows must stay in the enum's order: kUnderline is 2 and selects template
// 366, edit 1721 and list 1722.
constexpr KIND_DEF kKinds[] = {{349, 1710, 33034}, {360, 1713, 1714}, {366, 1721, 1722}, {379, 1776, 1777}};

}  // namespace

CMMSelectDlg::CMMSelectDlg(Kind kind, PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner, CWnd* parent)
    : CDialog(kKinds[kind].templateId, parent),
      m_nKind(kind),
      m_settings(settings),
      m_pOwner(owner),
      m_nEditId(kKinds[kind].edit),
      m_nListId(kKinds[kind].list)
{
}

CMMSelectDlg::~CMMSelectDlg() = default;

UINT CMMSelectDlg::TemplateOf(Kind kind) { return kKinds[kind].templateId; }

CMMSelectDlg* NewMarketMakerDialog(CMMSelectDlg::Kind kind, PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner,
                                   CWnd* parent)
{
    switch (kind) {
    case CMMSelectDlg::kLowercase: return new CLowercaseSelectDlg(settings, owner, parent);
    case CMMSelectDlg::kColor: return new CSelectMMColorDlg(settings, owner, parent);
    case CMMSelectDlg::kUnderline: return new CUnderlineSelectDlg(settings, owner, parent);
    case CMMSelectDlg::kHide: return new CHideMMSelectDlg(settings, owner, parent);
    }
    return nullptr;
}

CMMSelectDlg* CMMSelectDlg::Open(Kind kind, PROFILE_SETTINGS& settings, IMarketMakerDialogOwner* owner,
                                 CMMSelectDlg*& slot)
{
    // With a filled slot the kind and settings arguments are ignored, so an owner needs a separate
    // slot for each kind it opens.
    if (slot) {
        slot->ShowWindow(SW_SHOW);
        slot->SetFocus();
        return slot;
    }
    CMMSelectDlg* dialog = NewMarketMakerDialog(kind, settings, owner, nullptr);
    // The slot is set before Create, so the owner's pointer already names the dialog while its
    // window is being set up; a failed Create empties it again.
    slot = dialog;
    if (!dialog->Create(TemplateOf(kind), nullptr)) {
        slot = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

const CMessageMap* CMMSelectDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CMMSelectDlg::OnAdd)
                                       .OnCommand(kRemove, &CMMSelectDlg::OnRemove)
                                       .OnCommand(kChangeColor, &CMMSelectDlg::OnChangeColor)
                                       .OnCommand(kSave, &CMMSelectDlg::OnSave)
                                       .OnControlRange(LBN_DBLCLK, 1714, 33034, &CMMSelectDlg::OnListDoubleClick);
    return &map;
}

// The mapped range 1714 to 33034 spans the list ids of all four kinds and many ids besides, so
// this test lets through only the dialog's own list.
void CMMSelectDlg::OnListDoubleClick(UINT id)
{
    if (id == m_nListId)
        OnRemove();
}

// Null when the control is missing or is not a CListBox; callers test for that before using it.
CListBox* CMMSelectDlg::List() const { return dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(m_nListId))); }

int CMMSelectDlg::CurSel() const
{
    if (m_nKind == kColor)
        return m_ColorList.GetCurSel();
    CListBox* list = List();
    return list ? list->GetCurSel() : -1;
}

void CMMSelectDlg::SelectEntry(int index)
{
    if (m_nKind == kColor)
        m_ColorList.SetCurSel(index);
    else if (CListBox* list = List())
        list->SetCurSel(index);
}

std::vector<std::pair<std::string, COLORREF>> CMMSelectDlg::GetEntries() const
{
    std::vector<std::pair<std::string, COLORREF>> out;
    if (m_nKind == kColor) {
        for (int i = 0; i < m_ColorList.GetCount(); ++i)
            out.emplace_back(m_ColorList.GetText(i), m_ColorList.GetItemData(i));
    } else if (CListBox* list = List()) {
        for (int i = 0; i < list->GetCount(); ++i)
            out.emplace_back(list->GetText(i), 0);
    }
    return out;
}

void CMMSelectDlg::Refuse()
{
    if (m_bBeep)
        Beep(800, 200);
}

BOOL CMMSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pOwner) {
        if (CWnd* owner = m_pOwner->MarketMakerDialogWindow()) {
            RECT r, own;
            owner->GetWindowRect(&r);
            GetWindowRect(&own);
            // Centres the dialog horizontally on the owner and aligns their top edges. An owner
            // from 100 to 900 and a dialog 300 wide give 100 + 400 - 150 = 350.
            const int left = r.left + (r.right - r.left) / 2 - (own.right - own.left) / 2;
            SetWindowPos(nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    if (m_nKind == kColor) {
        m_ColorList.Attach(m_nListId, this);
        std::shared_lock guard(MarketMakerListsLock());
        for (const auto& [name, colour] : m_settings.layout.mmColors)
            m_ColorList.AddStringWithData(name, static_cast<DWORD>(colour));
        // Nothing is selected at the start, so Remove and Change Color refuse until a row is
        // picked.
        m_ColorList.SetCurSel(-1);
        return TRUE;
    }
    CListBox* list = List();
    if (!list)
        return TRUE;
    // Held to the end of the function, because names refers directly to the settings list while
    // the loop reads it.
    std::shared_lock guard(MarketMakerListsLock());
    // This choice must match the one in OnSave, or the dialog would load one list and overwrite
    // another.
    const STRING_LIST& names = m_nKind == kLowercase   ? m_settings.layout.lowercaseMMs
                               : m_nKind == kUnderline ? m_settings.layout.underlineMMs
                               : m_pOwner && m_pOwner->EditsTimeSalesHidden() ? m_settings.layout.hiddenTosMMs
                                                                              : m_settings.layout.hiddenMMs;
    for (const std::string& name : names)
        list->AddString(name);
    return TRUE;
}

void CMMSelectDlg::OnAdd()
{
    // The check runs against the entries shown, not the saved settings, so a name removed a moment
    // ago no longer counts as present. A refused name stays in the edit field for correction.
    std::vector<std::string> names;
    for (const auto& e : GetEntries())
        names.push_back(e.first);
    const std::string name = GetDlgItemText(static_cast<int>(m_nEditId));
    if (CheckMarketMakerName(names, name, m_nKind == kColor) != MM_ADD::Added) {
        Refuse();
        return;
    }
    // A new colour entry starts at 0, which is black, until Change Color sets another.
    if (m_nKind == kColor)
        m_ColorList.AddStringWithData(name, 0);
    else if (CListBox* list = List())
        list->AddString(name);
    SetDlgItemText(static_cast<int>(m_nEditId), "");
}

void CMMSelectDlg::OnRemove()
{
    const int sel = CurSel();
    if (sel < 0) {
        Refuse();
        return;
    }
    if (m_nKind == kColor)
        m_ColorList.DeleteString(sel);
    else if (CListBox* list = List())
        list->DeleteString(sel);
}

void CMMSelectDlg::OnChangeColor()
{
    if (m_nKind != kColor)
        return;
    const int sel = m_ColorList.GetCurSel();
    if (sel < 0) {
        Refuse();
        return;
    }
    const COLORREF start = m_ColorList.GetCurSelData();
    CColorDialog dialog(start, CC_FULLOPEN | CC_RGBINIT, this);
    // A cancelled chooser returns the colour it started with.
    const COLORREF chosen = dialog.DoModal() == IDOK ? dialog.GetColor() : start;
    m_ColorList.SetCurSelData(chosen);
    m_ColorList.SetFocus();
}

// Enter leaves the dialog open; storing the entries and closing belong to the separate kSave
// command.
void CMMSelectDlg::OnOK() { OnAdd(); }

void CMMSelectDlg::OnSave()
{
    UpdateData(TRUE);
    // Collected before the lock is taken, so the exclusive lock covers only the replacement of the
    // settings list.
    const auto entries = GetEntries();
    {
        std::unique_lock guard(MarketMakerListsLock());
        if (m_nKind == kColor) {
            // Clearing first is what makes removals take effect, since the loop only adds or
            // overwrites names.
            m_settings.layout.mmColors.clear();
            for (const auto& [name, colour] : entries)
                m_settings.layout.mmColors[name] = static_cast<int32_t>(colour);
        } else {
            STRING_LIST& names = m_nKind == kLowercase   ? m_settings.layout.lowercaseMMs
                                 : m_nKind == kUnderline ? m_settings.layout.underlineMMs
                                 : m_pOwner && m_pOwner->EditsTimeSalesHidden() ? m_settings.layout.hiddenTosMMs
                                                                                : m_settings.layout.hiddenMMs;
            names.clear();
            for (const auto& e : entries)
                names.push_back(e.first);
        }
    }
    // The lock has been released by now, so the owner can take it to read the new list.
    if (m_pOwner)
        m_pOwner->OnMarketMakerListChanged(this);
    // Must stay last: destroying the window leads to PostNcDestroy, which deletes a dialog that
    // has an owner.
    DestroyWindow();
}

// Edits have touched only the control, so there is nothing to undo in the settings.
void CMMSelectDlg::OnCancel() { DestroyWindow(); }

void CMMSelectDlg::Close()
{
    // Without a window there is no destruction to trigger PostNcDestroy, so it is called directly
    // to notify the owner and free the dialog.
    if (IsWindow())
        DestroyWindow();
    else
        PostNcDestroy();
}

void CMMSelectDlg::PostNcDestroy()
{
    // A page-owned dialog is freed by the page.
    if (!m_pOwner)
        return;
    // The order matters: the owner drops its pointer while the dialog still exists, the focus
    // returns to the owner's window, and the delete comes last because no member may be used after
    // it.
    IMarketMakerDialogOwner* owner = m_pOwner;
    owner->OnMarketMakerDialogGone(this);
    if (CWnd* w = owner->MarketMakerDialogWindow(); w && w->IsWindow())
        w->SetFocus();
    delete this;
}
