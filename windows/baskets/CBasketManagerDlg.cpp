/*
 * Lists the baskets of the store and lets the trader create, import, edit and delete them.
 * FillBasketList loads the names when the window opens, and the selection switches Modify and
 * Delete on and off. New, Import and Modify all end in RunEditor, which shows the basket editor
 * modally; after saving a new basket the editor adds its row here through AddBasketRow. Baskets
 * are looked up by name under the store's lock.
 */
#include "windows/baskets/CBasketManagerDlg.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <strings.h>

#include "marketdata/CBasketMan.h"
#include "platform/core/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/CBasketInfoDlg.h"

namespace {
constexpr const char* kCaption = "Basket Manager";

// The folder picker gives a real folder; the setting keeps the stored form, in which a folder of the data
// root is written with its drive ("C:\\Baskets") so that the store resolves it back to the same folder.
std::string StoredFolder(const std::string& real)
{
    // With the root "/data", "/data/Baskets" is passed on as "/Baskets" and gets the drive in
    // front. "/data2/x" stays as it is, because a slash must follow the root, and so does the root
    // itself, which is not longer than the root.
    const std::string root = GetDataRoot();
    if (!root.empty() && real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
        real[root.size()] == '/')
        return "C:" + ToStoredPath(real.substr(root.size()));
    return real;
}
}  // namespace

CBasketManagerDlg::CBasketManagerDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleDialog)
{
}

const CMessageMap* CBasketManagerDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kImport, &CBasketManagerDlg::OnImport)
                                       .OnCommand(kNew, &CBasketManagerDlg::OnNew)
                                       .OnCommand(kBrowse, &CBasketManagerDlg::OnBrowseDirectory)
                                       .OnCommand(kDelete, &CBasketManagerDlg::OnDeleteBasket)
                                       .OnCommand(kModify, &CBasketManagerDlg::OnModify)
                                       .OnControl(LBN_DBLCLK, kList, &CBasketManagerDlg::OnDblClkBaskets)
                                       .OnControl(LBN_SELCHANGE, kList, &CBasketManagerDlg::OnSelChangeBaskets);
    return &map;
}

CListBox* CBasketManagerDlg::List() const { return dynamic_cast<CListBox*>(GetDlgItem(kList)); }

BOOL CBasketManagerDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    for (int id : {kActivate, kDeactivate})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    m_font.CreatePointFont(90, "Arial Bold");
    if (CListBox* list = List())
        list->SetFont(&m_font);
    if (SessionSettings() && SessionSettings()->GetSettings())
        SetDlgItemText(kFolder, SessionSettings()->GetSettings()->basketDirectory);
    FillBasketList();
    // A record without a stored place leaves the window where it was created.
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    return TRUE;
}

void CBasketManagerDlg::FillBasketList()
{
    CListBox* list = List();
    if (!list)
        return;
    list->ResetContent();
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (store)
        for (const std::string& name : store->GetBasketNames())
            list->AddString(name);
    // Emptying the list also drops the selection, so the buttons have to follow.
    OnSelChangeBaskets();
}

void CBasketManagerDlg::AddBasketRow(const std::string& name)
{
    if (CListBox* list = List())
        list->AddString(name);
}

void CBasketManagerDlg::OnSelChangeBaskets()
{
    CListBox* list = List();
    const BOOL selected = list && list->GetCurSel() >= 0 ? TRUE : FALSE;
    for (int id : {kModify, kDelete})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(selected);
}

INT_PTR CBasketManagerDlg::RunEditor(int mode, CBasket* basket, std::unique_ptr<CBasket> owned)
{
    // A throwaway record that carries just the window id; it lives on this stack frame until the
    // modal editor has returned.
    WINDOW_SETTINGS record;
    record.windowId = CBasketInfoDlg::IDD;
    CBasketInfoDlg editor(Facets(), record, mode, this, basket);
    // An empty `owned` means the basket belongs to the store, as with Modify.
    if (owned)
        editor.SetNewBasket(std::move(owned));
    return editor.DoModal();  // a new basket not given to the store goes with the editor
}

void CBasketManagerDlg::OnNew()
{
    // The null pointer is replaced by SetNewBasket before the editor is shown.
    RunEditor(CBasketInfoDlg::kModeNew, nullptr, std::make_unique<CBasket>());
}

void CBasketManagerDlg::OnModify()
{
    CListBox* list = List();
    const int sel = list ? list->GetCurSel() : -1;
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    CBasket* basket = nullptr;
    if (sel >= 0 && store) {
        // The lock covers the lookup only and is released before the editor runs, so the basket
        // has to stay in the store as long as the editor is open.
        std::lock_guard hold(store->Lock());
        basket = store->FindBasket(list->GetText(sel));
    }
    if (!basket) {
        ::MessageBox(this, "Please select a basket", kCaption, MB_OK | MB_ICONERROR);
        return;
    }
    RunEditor(CBasketInfoDlg::kModeModify, basket, nullptr);
}

void CBasketManagerDlg::OnImport()
{
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!store)
        return;
    // Pairs of label and pattern, separated by "|" and closed by "||".
    const std::string filter = std::string("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Basket Files (*") + ".bsk" +
                               ")|*" + ".bsk" + "||";
    CFileDialog dialog(TRUE, "bsk", std::string(), OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, filter, this);
    if (SessionSettings()->GetSettings())
        dialog.SetInitialFolder(MapStoredPath(SessionSettings()->GetSettings()->basketDirectory));
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty())
        return;
    auto basket = std::make_unique<CBasket>();
    if (!store->ReadBasketFile(dialog.GetPathName(), basket.get())) {
        // The reader leaves its fault text in the basket it was filling, which is dropped on
        // return.
        SessionLog()->WriteLog(basket->m_strError);
        ::MessageBox(this, basket->m_strError, kCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // Taken before the call: the order in which arguments are evaluated is not fixed, so a get()
    // beside the move could already find the pointer empty.
    CBasket* edited = basket.get();
    RunEditor(CBasketInfoDlg::kModeNew, edited, std::move(basket));
}

void CBasketManagerDlg::NotifyBasketDeleted(const std::string& name)
{
    for (uint32_t type : kDeleteListeners)
        SessionWindows()->ForEachWindowOfType(type, [&name](CBaseDlg* window) {
            // Every window gets its own copy of the name, because each posted message owns its
            // text. The name is sent rather than the basket, which may be gone when the message is
            // handled.
            window->PostMessage(WM_BASKET_DELETED, 0, std::make_unique<std::string>(name));
        });
}

void CBasketManagerDlg::OnDeleteBasket()
{
    CListBox* list = List();
    const int sel = list ? list->GetCurSel() : -1;
    if (sel < 0) {
        ::MessageBox(this, "Please select a basket", kCaption, MB_OK | MB_ICONERROR);
        return;
    }
    std::string name = list->GetText(sel);
    name = name.substr(0, name.find_first_of("\t "));
    char question[160];
    std::snprintf(question, sizeof question, "Are you sure you want to delete basket %s?", name.c_str());
    if (::MessageBox(this, question, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CBasketMan* store = SessionMarketData() ? SessionMarketData()->GetBasketStore() : nullptr;
    if (!store)
        return;
    std::string path;
    {
        std::lock_guard hold(store->Lock());
        CBasket* basket = store->FindBasket(name);
        if (!basket)
            return;
        // The path is copied so that no basket pointer is kept past the lock. The basket is looked
        // up again below, as it may have left the store in between.
        path = basket->m_strFilePath;
    }
    // The file goes first: a basket whose file stays would come back at the next start.
    if (std::remove(ResolveStoredFile(path).c_str()) != 0)
        return;
    NotifyBasketDeleted(name);
    list->DeleteString(sel);
    {
        std::lock_guard hold(store->Lock());
        if (CBasket* basket = store->FindBasket(name))
            store->DeleteBasket(basket);
    }
    // The deleted row was the selected one, so Modify and Delete are set again from what is
    // selected now.
    OnSelChangeBaskets();
}

void CBasketManagerDlg::OnBrowseDirectory()
{
    std::string real;
    if (!BrowseForDirectory(this, real) || real.empty() || !(SessionMarketData() && SessionSettings()) || !SessionSettings()->GetSettings())
        return;
    const std::string chosen = StoredFolder(real);
    // A reference into the settings, so the assignment below changes the setting itself. A folder
    // that differs only in case counts as the same one and changes nothing.
    std::string& folder = SessionSettings()->GetSettings()->basketDirectory;
    if (strcasecmp(chosen.c_str(), folder.c_str()) == 0)
        return;
    folder = chosen;
    SetDlgItemText(kFolder, folder);
    // Answering No keeps the new folder and leaves the loaded baskets alone.
    if (::MessageBox(this, "Do you wish to load the baskets in this directory?", kCaption,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (CBasketMan* store = SessionMarketData()->GetBasketStore())
        store->LoadBasketDirectory(TRUE);
}

CBrush* CBasketManagerDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    CBrush* brush = CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
    // The base class goes first, so the list's white on black overrides what it set. The null test
    // matters when the list control is missing: List() is null then and would equal a null `wnd`.
    if (wnd && wnd == List()) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 0, 0));
        return &m_listBrush;
    }
    return brush;
}

void CBasketManagerDlg::OnDestroy()
{
    // Read while the window still exists; OnInitDialog puts the next window at this place.
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
