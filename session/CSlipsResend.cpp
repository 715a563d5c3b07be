/*
 * Asks the trader about one rejected locate and, on YES, builds a new order from the stored copy
 * of the reject and hands it to the session. Open creates the dialog on the heap; every way out
 * ends in DestroyWindow, after which PostNcDestroy deletes it. A registry shared by all dialogs
 * lets CloseAll find those of one session, which must happen before that session is deleted, since
 * the dialog keeps a bare pointer to it.
 */
#include "session/CSlipsResend.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "session/Client.h"

namespace {

constexpr int32_t kBuy = 1;
constexpr int32_t kLimit = 2;

std::vector<CSlipsResend*>& Registry()
{
    static std::vector<CSlipsResend*> dialogs;   // interface thread only
    return dialogs;
}

}  // namespace

CSlipsResend::CSlipsResend(const CMsgReject& reject, Client* session) : CDialog(kTemplateId, nullptr), m_pClient(session)
{
    m_reject.CopyFrom(reject);
    // Entered at construction and removed by the destructor, so a dialog whose Create fails in
    // Open leaves no entry behind either.
    Registry().push_back(this);
}

CSlipsResend::~CSlipsResend()
{
    auto& dialogs = Registry();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

CSlipsResend* CSlipsResend::Open(const CMsgReject& reject, Client* session)
{
    auto* dialog = new CSlipsResend(reject, session);
    if (!dialog->Create(kTemplateId, nullptr)) {
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    dialog->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return dialog;
}

std::vector<CSlipsResend*> CSlipsResend::OpenDialogs() { return Registry(); }

void CSlipsResend::CloseAll(const Client* session)
{
    // Walks a copy: DestroyWindow can delete the dialog, whose destructor erases it from the
    // registry and would invalidate the iterators of a loop over the registry itself.
    const std::vector<CSlipsResend*> dialogs = Registry();
    for (CSlipsResend* dialog : dialogs)
        if (dialog->m_pClient == session)
            dialog->DestroyWindow();
}

std::string CSlipsResend::QuestionText(const CMsgReject& reject)
{
    const std::string symbol(reject.Symbol());
    const std::string reason(FieldText(reject.reason));
    char text[400];
    std::snprintf(text, sizeof(text),
                  "%d shares of %s are available for $%.2f (%.4f cents/share)\n%s\nDo you whant to locate the stock at "
                  "this price?",
                  reject.quantity, symbol.c_str(), static_cast<double>(reject.quantity) * reject.price / 100.0,
                  static_cast<double>(reject.price) / 100.0, reason.c_str());
    return text;
}

BOOL CSlipsResend::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Locate Stock Suggested Price");
    SetDlgItemText(kQuestionText, QuestionText(m_reject));
    return TRUE;
}

void CSlipsResend::OnOK()
{
    auto order = std::make_unique<CMsgOrder>();
    order->side = kBuy;
    order->orderType = kLimit;
    order->market = kLocateMarket;
    order->SetSymbol(m_reject.Symbol());
    order->quantity = m_reject.quantity;
    order->price = m_reject.price;
    // The cut to 15 characters comes before the leading blanks are removed, so blanks count
    // towards the 15: three blanks and 14 characters leave 12. For an all-blank field
    // find_first_not_of gives npos, which min turns into the full length, and the reference
    // becomes empty.
    std::string_view reference = FieldText(m_reject.reference).substr(0, 15);
    reference.remove_prefix(std::min(reference.find_first_not_of(' '), reference.size()));
    SetField(order->reference, reference);
    // A negative count is refused like none: it would go out as an order of negative size.
    if (order->quantity <= 0) {
        // A refusal closes the dialog as well, since the size and price come from the reject and
        // cannot be changed here.
        MessageBox("Please enter a SIZE", std::string(), MB_OK);
        DestroyWindow();
        return;
    }
    // Nor is an offer not above zero (or not a number): a locate is bought at a positive price.
    if (!(order->price > 0)) {
        MessageBox("Please enter a LIMIT PRICE", std::string(), MB_OK);
        DestroyWindow();
        return;
    }
    // Without a session nothing is logged or sent, and the dialog just closes. The log line is
    // built first because the move gives the order away.
    if (m_pClient) {
        const std::string symbol(order->Symbol());
        char line[300];
        std::snprintf(line, sizeof(line), "***** Slips Resend - Send Order: %s %d of %s at %.4f on %s *****",
                      GetPositionSideName(order->side, true), order->quantity, symbol.c_str(),
                      ShownPriceValue(order->price), GetFeedName(order->market));
        m_pClient->WriteLog(line);
        m_pClient->SendOrder(std::move(order), true, 0, false, false);
    }
    // Must stay the last statement: the object may be deleted by the time this returns.
    DestroyWindow();
}

void CSlipsResend::OnCancel()
{
    DestroyWindow();
}

void CSlipsResend::PostNcDestroy()
{
    delete this;
}
