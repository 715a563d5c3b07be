#pragma once
// The stand-alone order ticket (window type 271): the trader builds one order field by field while
// the symbol's Level 1 quote shows below, and sends it (or a scaled ladder of it). Other windows open
// it on an existing order and switch it to order-update mode, where Submit sends a cancel/replace
// (see OrderUpdate.h for the calling order they follow).
//
// Settings record fields used here:
// | field            | meaning                                            |
// |------------------|----------------------------------------------------|
// | windowType       | linked trader id (0: the logged-in trader)          |
// | account          | linked account                                     |
// | chart.symbol     | link text shown after " - linked as " in the title |
// | symbol           | the window's symbol                                |
// | alwaysOnTop      | the "Always on Top" flag                            |
// | linkId           | the symbol link group                              |
//
// Threads: OnMessage (network thread, session lock held) reads only the quote state below under the
// window's own lock, sets the value boxes (safe from any thread) and hands price-edit texts to the
// interface thread through one post (latest texts win). Everything else runs on the interface thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/CArrowBox.h"
#include "controls/CColorButton.h"
#include "controls/CLinkBtn.h"
#include "controls/CTextBox.h"
#include "protocol/OrderRecords.h"
#include "session/CBaseDlg.h"
#include "settings/CColorMap.h"
#include "controls/CCharFilterEdit.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/model/CPendingPriceEdits.h"

class CComboBox;
class CEdit;
class CScrollBar;
class CStockCache;
struct CMsgSymbolData;

class COrderEntry : public CBaseDlg {
public:
    // Posted to itself by the network thread: the latest price-edit texts are waiting.
    static constexpr UINT WM_APPLY_PRICE_EDITS = WM_USER + 271;

    COrderEntry(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~COrderEntry() override;

    // ---- the setters other windows call (interface thread, open window) ----
    // Loads a symbol. Hides the base's current-symbol broadcast on purpose: a broadcast reaching the
    // window through CBaseDlg does not change the ticket.
    void SetSymbol(std::string_view symbol);
    void SetSide(BOOL sell);
    void SetPrices(float limit, float stop);
    void SetShares(int shares);
    void SetDestination(const std::string& name, int code, int includeSdot);
    void SetOrderType(int type);
    void SetOrderTypeSet(int update);
    void SetTimeInForce(int destination, int timeInForce);
    void SetLinkedTitle(const std::string& text);
    // The order being replaced in order-update mode; callers assign it after switching modes.
    int32_t m_nReplacedOrderId = 0;
    // The order as the opening window had it. The session follows only the trader's own orders; an
    // order of another trader (a trader view's linked trader) is replaced as it was shown.
    std::optional<CMsgOrder> m_replacedOrder;
    // Set while the window re-runs the side logic after init and Enter; callers of an update clear it.
    BOOL m_bFillPricesOnSideChange = FALSE;

    // ---- state readers (tests and callers) ----
    bool IsUpdateMode() const { return m_bUpdateMode; }
    std::string GetSymbol() const;
    int GetPendingInsideSide() const;
    bool IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    Corvantis::CColorButton& SubmitButton() { return m_submit; }
    CTextBox& ValueBox(UINT id);

    // ---- CBaseDlg ----
    void OnMessage(const CMessage* message) override;
    bool AcceptsMessage(int32_t type) override;
    int OnKey(UINT key, UINT keyData, UINT modifiers) override;
    // The ticket takes its keys as the Level 2 window does (quick lots, price and size steps).
    unsigned long KeyContext() const override { return KEY_CONTEXT_LEVEL2; }
    void LinkSymbol(const std::string& symbol) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Handlers (public for the tests that press them).
    void OnSideChanged();
    void OnDestinationChanged();
    void OnTypeChanged();
    void OnSubmit();
    void OnRealTimeChanged();
    void OnAlwaysOnTop();
    // A click on one of the six value boxes (by id).
    void OnValueBoxClicked(UINT id);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    // The quote state the network thread reads (under m_quoteLock).
    struct QuoteState {
        std::string symbol;
        bool nasdaq = false;
        bool quoteLoaded = false;
        int pendingSide = 2;          // 2 nothing pending, 0 buy, 1 sell
        bool realTime = false;
        bool bidAsk = true;
        double offset = 0;
        bool offsetRefused = false;   // the offset field refuses its text: real-time prices stop
        bool sellSide = true;
        int precision = 2;
        bool primaryOnly = true;
        bool passiveStyle = false;
        // An update's price typed or stepped by the trader: the market no longer writes it.
        bool priceTyped = false;
        // The colour scheme as it was when the symbol was loaded (prints are coloured from it); a
        // copy, since the settings sheet may change the session's own scheme meanwhile.
        std::shared_ptr<const CColorMap> colors;
    };

    CComboBox* Combo(UINT id) const;
    CEdit* Edit(UINT id) const;
    std::string Text(UINT id) const;
    void EnableControl(UINT id, bool enable);
    void EnableWithSpins(UINT id, bool enable);

    void RunSideLogic();
    void RunDestinationLogic(int destination);
    void RunTypeLogic();
    void ApplyReserveRule();
    void FillDurations(int destination, int select);
    void FillDestinations(int code, bool byCode, bool includeSdot);
    void UpdateTitle(bool updateMode);
    void SetSubmitFace(const std::string& sideText);
    void SubmitNew();
    void SubmitUpdate();
    void Close();
    void Beep();
    // The edit that holds the focus (0 none).
    UINT FocusId() const;

    // Quote display; 'state' is a copy taken under the lock. Returns whether the symbol was cached.
    bool LoadQuote(const QuoteState& state, CStockCache* cache);
    void ShowLevel1(const QuoteState& state, float bid, float ask, int tick, CStockCache* cache);
    void FillInsidePrice(int side, CStockCache* cache, const std::string& symbol);
    void RealTimeStep(const QuoteState& state);
    void PostPriceEdits(const std::string& limit, const std::string& stop);
    // Interface thread: both price edits written by the window.
    void WritePriceEdits(const std::string& limit, const std::string& stop);
    // The number fields whose edit dropped a typed key since it was last entered or written.
    // What the number field `id` answers.
    FIELD_READING Number(UINT id) const;
    void ApplyPriceEdits();
    QuoteState CopyQuoteState() const;
    void ReadSettingsIntoQuoteState();

    bool OnEditChar(CCharFilterEdit& edit, UINT ch);
    // The trader typed or stepped a price edit: in an update the market stops writing it.
    void NotePriceTyped();

    // ---- controls ----
    CCharFilterEdit m_symbolEdit, m_limitEdit, m_stopEdit, m_offsetEdit, m_scaleCountEdit, m_scaleDiffEdit;
    CCharFilterEdit m_sizeEdit, m_reserveEdit;
    Corvantis::CColorButton m_submit;
    CLinkBtn m_link;
    CArrowBox m_arrow;
    // A value box that tells the window of a left click (the window copies its price).
    class CPriceBox : public CTextBox {
    public:
        CPriceBox() : CTextBox(1, 6) {}
        void OnLButtonDown(UINT flags, POINT point) override;
    };
    CPriceBox m_last, m_bid, m_ask, m_close, m_low, m_high;
    CTextBox m_labels[6] = {CTextBox(1, 6), CTextBox(1, 6), CTextBox(1, 6), CTextBox(1, 6), CTextBox(1, 6), CTextBox(1, 6)};

    // ---- window state (interface thread) ----
    bool m_bClearSymbolOnNextKey = true;
    bool m_bAlwaysOnTop = false;
    bool m_bUpdateMode = false;
    int m_nUpdateOrderType = 0;
    int m_nScaleCount = 0;
    bool m_bLimitEnabled = true, m_bStopEnabled = true;
    int32_t m_nLinkedTraderId = 0;
    std::string m_strLinkText;
    std::string m_strLinkedAccount;
    // The numeric edits (by id) into which a typed character was refused since the trader last
    // entered them; the submit refuses them whole.

    // ---- shared with the network thread ----
    mutable std::mutex m_quoteLock;
    QuoteState m_quote;
    CPendingPriceEdits m_pendingEdits;
};
