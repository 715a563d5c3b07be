#pragma once
// The trader view's pages in a pop-up property sheet that the view keeps placed over its client area
// below the P&L bar. The sheet hands each order-side message to the pages that show it.

#include <memory>
#include <string>

#include "platform/ui/CPropertySheet.h"
#include "protocol/OrderRecords.h"

class CTraderView;
class CTraderViewAll;
class CTraderViewBase;
class CTraderViewCancels;
class CTraderViewExecutions;
class CTraderViewLocates;
class CTraderViewOrders;
class CTraderViewPositions;

class CTraderViewSheet : public CPropertySheet {
public:
    CTraderViewSheet(CTraderView* owner, CWnd* parent, bool linked);
    ~CTraderViewSheet() override;

    BOOL OnInitDialog() override;
    void Reposition();
    void SetPageTitle(int index, const std::string& text);
    int OnKey(BYTE key, UINT keyData, WORD modifiers);
    void ClearPages();
    void RelayoutPages();
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y);
    // Every page made takes the sheet's size less 20 by 40, shown or not.
    void FitPages();

    // Network thread.
    void OnOrderMessage(const CMsgOrder& order);
    void OnCancelMessage(const CMsgCancel& cancel);
    void OnRejectMessage(const CMsgReject& reject);
    void OnExecutionMessage(const CMsgExecution& execution);
    void OnPositionMessage(const CMsgPosition& position);

    CTraderViewCancels* GetCancelsPage() const { return m_pCancels.get(); }
    CTraderViewOrders* GetOrdersPage() const;
    CTraderViewExecutions* GetExecutionsPage() const;
    CTraderViewLocates* GetLocatesPage() const;
    CTraderViewPositions* GetPositionsPage() const { return m_pPositions.get(); }
    CTraderViewAll* GetAllPage() const { return m_pAll.get(); }
    // The pages in sheet order (slots of pages not built yet stay empty).
    CTraderViewBase* GetPageAt(int index) const;
    // The page of a slot (TraderSheetSlot), null when absent.
    CTraderViewBase* GetSlot(int slot) const;

protected:
    void OnDestroy() override;

private:
    CTraderView* m_pOwner;
    bool m_bLinked;
    // Delivers a record to the live pages of its route, in route order.
    template <class Record, class Fn>
    void Route(const Record& record, Fn deliver);

    // Slots for the Orders, Executions, Positions, All and Locates pages.
    std::unique_ptr<CTraderViewBase> m_pOrders;
    std::unique_ptr<CTraderViewBase> m_pExecutions;
    std::unique_ptr<CTraderViewCancels> m_pCancels;
    std::unique_ptr<CTraderViewPositions> m_pPositions;
    std::unique_ptr<CTraderViewAll> m_pAll;
    std::unique_ptr<CTraderViewBase> m_pLocates;
};
