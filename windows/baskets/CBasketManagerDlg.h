#pragma once
// "Basket Manager": the loaded index baskets in a sorted list, with New, Modify, Import and Delete, and
// the basket folder. Every change goes through the session's basket store; the rows are the baskets'
// names, so a row never outlives its basket (each command finds the basket by name under the store's
// lock). Esc does not close it.

#include <string>

#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CBasket;
class CListBox;

class CBasketManagerDlg : public CBaseDlg {
public:
    static constexpr int kList = 1012, kNew = 1138, kModify = 1139, kDelete = 1140, kActivate = 1142,
                         kDeactivate = 1143, kImport = 1141, kFolder = 1144, kBrowse = 1134;
    // The windows told of a deleted basket: basket order, index arbitrage, dummy trades, go flat, reverse
    // and 208.
    static constexpr uint32_t kDeleteListeners[6] = {164, 170, 175, 176, 177, 208};

    CBasketManagerDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }

    BOOL OnInitDialog() override;
    void OnOK() override {}      // Enter leaves the window open (the dialog's default OK would hide it)
    void OnCancel() override {}  // Esc leaves the window open
    void OnDestroy() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void OnNew();
    void OnModify();
    void OnImport();
    void OnDeleteBasket();
    void OnBrowseDirectory();
    void OnSelChangeBaskets();
    void OnDblClkBaskets() { OnModify(); }

    // The editor adds the basket it created.
    void AddBasketRow(const std::string& name);
    CListBox* List() const;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void FillBasketList();
    // The editor on a basket; its result.
    INT_PTR RunEditor(int mode, CBasket* basket, std::unique_ptr<CBasket> owned);
    void NotifyBasketDeleted(const std::string& name);

    CFont m_font;
    CBrush m_listBrush{RGB(0, 0, 0)};
};
