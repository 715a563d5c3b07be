#pragma once
// The click sheet's second page ("Two Sided Trading"): a bid and an offer order in the owner's symbol,
// submitted together, followed through the order updates, marked in the book lists and moved by
// cancel/replace. The per-side state is shared with the owner's message handling: every command
// reads and changes it under the owner's lock and sends after releasing it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "windows/orderentry/CClickSheetPage.h"
#include "windows/orderentry/model/CTwoSidedState.h"

class CComboBox;
class IClickSheetOwner;

class CTwoSidedEntry : public CClickSheetPage {
public:
    static constexpr UINT kTemplateId = 225;
    // Posted by the network thread: enable a side's destination box (wParam 0 bid, 1 offer).
    static constexpr UINT WM_ENABLE_DESTINATION = WM_USER + 225;

    explicit CTwoSidedEntry(IClickSheetOwner* owner);
    ~CTwoSidedEntry() override;

    void SetBidPrice(float price);
    void SetAskPrice(float price);
    void OnOrderUpdate(const CMsgOrder& order);   // owner's lock held
    void MarkTwoSidedOrders();                     // owner's lock held
    void FillRoutes();

    // The 14 commands.
    void OnBestBidOffer();
    void OnSubmit();
    void OnRefresh();
    void OnCancelAll();
    void OnBothUp();
    void OnBothDown();
    void OnBidUp();
    void OnBidDown();
    void OnOfferUp();
    void OnOfferDown();
    void OnTogether();
    void OnApart();
    void OnAddBid();
    void OnAddOffer();
    void OnHideSheet();

    // A copy of the state (tests, benchmarks), taken under the owner's lock.
    CTwoSidedState GetState() const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    using Command = TWO_SIDED_PLAN (CTwoSidedState::*)(const TWO_SIDED_BOXES&);
    TWO_SIDED_BOXES ReadBoxes() const;
    void Run(const std::function<TWO_SIDED_PLAN(CTwoSidedState&, const TWO_SIDED_BOXES&)>& command);
    void RunPlan(TWO_SIDED_PLAN& plan);
    void MarkLocked(bool clearFirst);

    CTwoSidedState m_State;   // owner's lock
    std::atomic<bool> m_enablePosted[2] = {false, false};   // bid, offer: one post each waits at most
};
