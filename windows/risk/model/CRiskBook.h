#pragma once
// The risk monitor's records: one per trader (and the server's branch and total records), one per
// branch, the two totals blocks, the view's switches and the visibility tests. Messages and
// trader-list entries change the records here; what must be redrawn goes to the view (IRiskRowSink).
// No lock: the window uses it on the interface thread only (messages of other traders arrive through
// its queue, its own trader's through a posted copy).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "windows/risk/model/IRiskRowSink.h"
#include "windows/risk/model/RiskRecord.h"

struct CMsgRisk;

// The switches that decide which records reach a row or a branch.
struct RISK_VIEW {
    bool grouped = false;        // "Group by Branch"
    bool allBranches = true;     // the branch combo shows "All"
    std::string branch = "All";  // the selected branch
    int groupFilter = 0;         // trader group, 0 none
    bool exceededOnly = false;
    bool hideInactive = false;
    bool ignoreDisabled = false;
};

class CRiskBook {
public:
    explicit CRiskBook(IRiskRowSink* sink = nullptr) : m_sink(sink) {}

    using TraderMap = std::map<uint32_t, std::unique_ptr<RISK_RECORD>>;
    using BranchMap = std::map<std::string, std::unique_ptr<RISK_RECORD>>;

    RISK_VIEW view;
    bool serverSentTotals = true;  // the trader list holds a total record
    bool serverTotals = true;      // serverSentTotals and no group filter
    RISK_TOTALS totals;
    RISK_TOTALS branchTotals;

    const TraderMap& Traders() const { return m_traders; }
    const BranchMap& Branches() const { return m_branches; }
    RISK_RECORD* FindTrader(uint32_t id);
    RISK_RECORD* FindBranch(const std::string& branch);
    void Clear();

    bool GroupedServer() const { return serverTotals && view.grouped; }
    void UpdateServerTotalsMode() { serverTotals = serverSentTotals && view.groupFilter == 0; }

    // ---- messages (the record id is the user id word) ----
    void OnAccount(const CMsgAccount& message);
    void OnRisk(const CMsgRisk& message);
    void OnPnlExposure(const CMsgPnlExposure& message);
    void OnRiskPnlExposure(const CMsgRiskPnlExposure& message);
    void OnRiskPnl(const CMsgRiskPnl& message);
    void UpdateTraderListItem(const LIST_ENTRY_RECORD& entry);
    // A received frame of `length` bytes (any address): 208, 209, 232, 233 or 234 goes to its handler
    // when the frame holds every field read (bytes past a shorter record read as 0). False for other
    // types and frames too short.
    bool OnFrame(const uint8_t* data, uint32_t length);

    // ---- branch step ----
    void UpdateBranchItem(const RISK_RECORD& old, RISK_RECORD& trader, int group, bool redraw);
    void UpdateBranchEquity(const RISK_RECORD& old, RISK_RECORD& trader, bool redraw);

    // ---- visibility tests (true: the record is admitted) ----
    bool PassesBranch(const RISK_RECORD& r) const { return view.allBranches || r.branch == view.branch; }
    bool PassesGroup(const RISK_RECORD& r) const;
    bool PassesExceeded(const RISK_RECORD& r) const { return !view.exceededOnly || HasExceededMaxLoss(r); }
    // Inactive and disabled, with the grouped view's branch exceptions.
    bool PassesInactive(const RISK_RECORD& r, bool checkFlag) const;
    bool PassesDisabled(const RISK_RECORD& r, bool checkFlag) const;
    bool BranchActive(const std::string& branch, bool checkFlag) const;
    bool BranchAdmitted(const std::string& branch, bool checkFlag) const;

    // ---- totals ----
    void CalculateTotals(bool checkFlag);
    void CalculateBranchTotals();
    void ResetBranchTotals();
    // Server branch records give their figures to the branch rows of the same number.
    void SeedBranchRecords();
    bool Seeded() const { return m_seeded; }
    bool SetBranchTotals(const RISK_RECORD& branch);
    // The selected branch's server figures into branchTotals (seeding first when none ran yet).
    void RefreshSelectedBranch(const std::string& branch);
    // Totals from the server's selected branch record rather than m_Totals.
    bool ShowsBranchTotals() const
    {
        return serverTotals && !view.allBranches && !view.branch.empty() && view.branch != "All";
    }

private:
    RISK_RECORD& FindOrAdd(uint32_t id);
    RISK_RECORD& BranchOf(const std::string& branch);
    // Server-totals bookkeeping shared by the handlers: false when a total record took the figures.
    bool ServerRecordStep(RISK_RECORD& record, int messageType);
    void BranchStep(const RISK_RECORD& old, RISK_RECORD& trader, RISK_RECORD& branch, int group);
    void Changed()
    {
        if (m_sink)
            m_sink->MarkDataChanged();
    }

    IRiskRowSink* m_sink;
    TraderMap m_traders;
    BranchMap m_branches;
    RISK_RECORD m_scratch;
    bool m_seeded = false;
};
