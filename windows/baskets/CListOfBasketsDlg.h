#pragma once
// "Save Basket As" / "Load Basket" (template 1040): the modeless list of the profile's basket slots
// through which a basket order entry window saves its rows under a name and description, or picks a
// slot to load. One per window: the owner keeps it in its slot and only focuses it while it is open.
// It frees itself when its window goes and clears the owner's slot first; an owner that closes
// destroys its window only.

#include <string>
#include <vector>

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"

class ISessionSettings;
class COrderEntryBasket;

class CListOfBasketsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1040;
    static constexpr int kNameEdit = 2217, kDescriptionEdit = 2221, kList = 2216;
    static constexpr int kNameLabel = 2218, kDescriptionLabel = 2220, kListLabel = 2219;
    static constexpr UINT kOkButton = 33036;
    // A slot's name field holds 31 characters and its zero.
    static constexpr int kMaxNameLength = 31;

    CListOfBasketsDlg(COrderEntryBasket* owner, ISessionSettings* settings, bool loadMode);

    BOOL OnInitDialog() override;
    void OnOK() override { OnOKButton(); }
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;

    void OnOKButton();
    void OnSelChangeNames();
    bool IsLoadMode() const { return m_bLoadMode; }
    // The owner is going: the dialog no longer reaches it (it then only destroys this window).
    void ForgetOwner() { m_pOwner = nullptr; }

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    CButton m_btnOK;
    CButton m_btnCancel;
    COrderEntryBasket* m_pOwner;
    ISessionSettings* m_pSessionSettings;   // the profile's basket slots; null for none
    std::vector<std::string> m_listNames;
    bool m_bLoadMode;
};
