#pragma once
// A tool window's sending, as the window sees it (CBaseDlg::SessionOrders): everything goes on to the
// session, and each request that sets up what the window shows (a feed, a sorter or scanner request, a
// chart history, a risk link, an option series, news) is kept as it was last sent, so that after a
// relogin the window's requests go again without the window knowing of it. Orders, cancels, texts and
// other one-time actions are never kept or sent again.
//
// A request replaces the one kept under the same key: its type, symbol and, for a subscription, its
// feed kind; the requests a window holds one of at a time (a sorter's ranking, an option chain, a chart
// history) are keyed by type alone. A subscription switched off drops the one kept. Any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/MessagePtr.h"
#include "session/ISessionOrders.h"

class CWindowRequests : public ISessionOrders {
public:
    static constexpr size_t kMaxKept = 512;

    explicit CWindowRequests(ISessionOrders* session) : m_session(session) {}

    // Sends every kept request again, oldest first, but those of the chart connection: the chart
    // windows ask again themselves once that connection has logged in. Returns how many went.
    int Replay();
    size_t KeptCount() const;

    int SendMsg(MessagePtr message, int kind = 0) override;
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool splitAtPosition = true, int lifetimeSeconds = 0,
                   bool rememberTag = false, bool skipRouteFlags = false) override;
    void SendSmartOrder(std::unique_ptr<CMsgOrder> order) override;
    bool SendMsgWithAccount(MessagePtr message) override;
    bool SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares, int sizeRule, bool close,
                        const std::string& caption, bool preview) override;
    void BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool usePayThru) override;
    std::string MakeOrderTag(int side) const override;
    int GetDefaultDuration() const override;
    int GetDefaultOrderType(bool nasdaq, int destination) const override;
    int GetDefaultFeed(bool nasdaq) const override;
    float GetCoverPayThruAmount(bool nasdaq) const override;
    void CancelBuySellOrders(int kind, const std::string& symbol) override;
    void CancelOrderById(int32_t clientOrderId) override;
    void CancelAllOpenOrders() override;
    bool GetBestPrice(CMsgOrder& order, bool cross) override;
    std::string GetLastOrderTag() override;
    ORDER_BUILDER_SETTINGS MakeOrderBuilderSettings() const override;
    bool HasSentOrder() const override;
    int32_t GetTraderId() const override;
    void GetAccountList(std::vector<std::string>& out) const override;
    void GetDefaultAccount(std::string& out) const override;
    void AddTickerLine(const std::string& text, COLORREF color) override;
    int32_t GetClientOrderCounter() override;

    // True for a message that sets up what a window shows rather than acting once.
    static bool IsStandingRequest(const CMessage& message);

private:
    struct KEPT {
        std::string key;
        MessagePtr message;
        int kind;
    };
    static std::string KeyOf(const CMessage& message);
    void Keep(const CMessage& message, int kind);

    ISessionOrders* m_session;
    mutable std::mutex m_lock;
    std::vector<KEPT> m_kept;
};
