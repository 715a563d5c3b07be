#pragma once
// The question that a rejected locate carrying an offered price raises: "Locate Stock Suggested
// Price". YES sends the locate again as a BUY limit order at the offered price (destination 44, the
// reject's shares and reference); NO sends nothing. Modeless, on top of every window, one per reject;
// it frees itself when it closes. The main window makes it from WM_LOCATE_REJECT.

#include <string>
#include <vector>

#include "platform/ui/CDialog.h"
#include "protocol/OrderRecords.h"

class Client;

class CSlipsResend : public CDialog {
public:
    static constexpr UINT kTemplateId = 298;
    static constexpr UINT kQuestionText = 1597;

    CSlipsResend(const CMsgReject& reject, Client* session);
    ~CSlipsResend() override;

    // Makes the dialog for a reject, shows it and puts it on top of every window (interface thread).
    static CSlipsResend* Open(const CMsgReject& reject, Client* session);
    // The dialogs open now, oldest first (interface thread).
    static std::vector<CSlipsResend*> OpenDialogs();
    // Closes the dialogs of a session that ends: nothing may be sent through it afterwards.
    static void CloseAll(const Client* session);
    // The question for a reject.
    static std::string QuestionText(const CMsgReject& reject);

    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;
    void OnOK() override;       // YES
    void OnCancel() override;   // NO
    void PostNcDestroy() override;

    const CMsgReject& GetReject() const { return m_reject; }

private:
    CMsgReject m_reject;
    Client* m_pClient;
};
