#pragma once
// "New Order" (window type and template 164, any number): sends a whole index basket of the store as one
// wave of orders (or a further slice of a wave sent before, "As Wave:"), or a single ticker, priced from
// the market-data cache by method. A wave is recorded in the basket's value records, the wave sets, the
// index arbitrage window (when open: its row, which also keeps the quantity history, and its value), the
// slippage-price history and the store's wave order templates.
//
// The basket is always found by name in the store under the store's lock, never through a combo's item
// data, so a basket deleted meanwhile is simply not found. The lock is not held across the quote waits
// or while orders are handed to the session.
//
// Cold symbols: the symbols of a send that the cache does not hold are subscribed at once, and the send
// waits (the window stays live) until each one's symbol data has come, or for one bounded time for the
// whole set; then it goes out as one pass, and the symbols still without a quote fail with one line
// that names them.
//
// Threads: the interface thread does everything but OnMessage, which runs on the network thread with the
// symbol data of every symbol: it only notes an awaited one under m_awaitLock and posts to the window.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"

class CComboBox;
class CScrollBar;
struct BASKET_SHARES;
struct CMsgOrder;

class CBasketOrderDlg : public CBaseDlg {
public:
    static constexpr int kSide = 1130, kAccount = 1132, kBasketCheck = 1126, kBasket = 1127, kTickerCheck = 1128,
                         kTicker = 1129, kAsWave = 1396, kWave = 1182, kMethod = 1124, kQuantity = 1056,
                         kRoundLots = 1123, kMarketMaker = 1125, kPriceAdjust = 1057, kPriceSpin = 1106,
                         kDirectPlus = 1471, kSend = 1006, kClose = 1005, kScrollSettings = 1121,
                         kQuantitySpin = 1105;
    static constexpr const char* kCaption = "New Order";

    CBasketOrderDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CBasketOrderDlg() override;

    static constexpr UINT WM_BASKET_QUOTES = WM_USER + 164;
    static constexpr UINT_PTR kQuoteTimer = 1;
    // How long a send waits for the first quotes of the symbols the cache lacked, all together.
    static constexpr UINT kQuoteSetWaitMs = 5000;

    // Symbol data (network thread): an awaited symbol's first quote is in the cache.
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    void OnTimer(UINT_PTR id) override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override;
    void OnDestroy() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- handlers (public for the tests that press them) ----
    void OnBasketCheck();
    void OnTickerCheck();
    void OnAsWaveCheck();
    void OnSelChangeMethod();
    void OnSelChangeBasket();
    void OnSelChangeWave();
    void OnDropDownBasket();
    void OnDropDownWave();
    void OnCloseButton();
    void OnSendOrder() { SendOrder(); }
    void OnBasketDeleted(const std::string& name);
    // The account box filled from the session's account list again.
    void ReloadAccounts();

    // ---- sending ----
    BOOL SendOrder();
    BOOL SendBasketOrder();
    BOOL SendTickerOrder();

    // ---- state (tests) ----
    // A send waits for quotes; and the result of the last send that went out.
    bool IsAwaitingQuotes() const { return m_pending != nullptr; }
    BOOL GetLastSendResult() const { return m_lastSendResult; }
    const std::string& GetWaveId() const { return m_strWaveId; }
    int GetSide() const { return m_nSide; }
    double GetWaveValue() const { return m_dWaveValue; }
    int GetPriceSource() const { return m_nPriceSource; }
    bool HasSlippageBatch() const { return m_pSlippageBatch != nullptr; }
    CComboBox* Combo(int id) const;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    // A symbol's record of the basket, copied under the store lock.
    struct SymbolShares {
        std::string symbol;
        double perBasket = 0;
        bool drm = false;
    };

    // A send parked while its cold symbols' quotes come.
    struct PendingSend {
        bool basket = true;
        std::vector<SymbolShares> symbols;   // of the basket send
        std::string account;
        bool directPlus = false;
    };
    // Subscribes the symbols the cache lacks and parks the send; false (nothing parked) when the cache
    // holds them all.
    bool AwaitColdQuotes(const std::vector<std::string>& symbols, std::unique_ptr<PendingSend> send);
    void OnQuotesArrived();
    void FinishPendingSend();
    BOOL SendWave(const std::vector<SymbolShares>& symbols, const std::string& account, bool directPlus);
    BOOL SendTicker(const std::string& account, bool directPlus);
    void LoadBasketList();
    void LoadDefaults();
    void EnablePriceAdjust(BOOL enable);
    void Enable(int id, BOOL enable);
    bool Checked(int id) const;
    std::string Text(int id) const;
    int SelectedData(int id) const;
    std::string SelectedText(int id) const;
    // Fills one order: shares, symbol, price by method, side, basket and wave; with `shares` the basket's
    // share rounding. `recordSlippage` false for the wave template, which is no order sent.
    BOOL BuildOrder(CMsgOrder* order, const std::string& symbol, const SymbolShares* shares, bool recordSlippage);
    BOOL ApplyBasketQuantity(CMsgOrder* order, const std::string& symbol, const SymbolShares& shares);
    BOOL PriceOrder(CMsgOrder* order, const std::string& symbol, double* referencePrice, bool recordSlippage);
    void ShowStop(const std::string& text);
    void Status(const std::string& text, int show);
    void Log(const std::string& text);

    std::string m_strMarketMaker;
    std::string m_strTicker;
    std::string m_strBasket;
    int m_nSide = 0;
    int m_bBasketOrder = 0;
    int m_nQuantity = 0;
    float m_fPriceAdjust = 0;   // the Price Adj the send checked, added to every priced order
    CFont m_font;
    std::string m_strWaveId;
    std::unique_ptr<PRICE_HISTORY_BATCH> m_pSlippageBatch;
    double m_dWaveValue = 0;
    int m_nPriceSource = 13;
    std::string m_strMethodText;
    std::unique_ptr<PendingSend> m_pending;
    BOOL m_lastSendResult = TRUE;
    std::mutex m_awaitLock;
    std::set<std::string> m_awaited;   // m_awaitLock: cold symbols whose symbol data has not come
    bool m_quotesPosted = false;       // m_awaitLock: a WM_BASKET_QUOTES is on its way
};
