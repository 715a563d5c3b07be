/*
 * Keeps trader and branch risk records current from server frames and trader-list entries, and
 * fills the totals from them. A message handler finds or adds the record, saves its prior state in
 * m_scratch, applies the message, runs ServerRecordStep, then lets UpdateBranchItem or
 * UpdateBranchEquity filter the change and carry it to the branch record and the sink. With
 * serverTotals on, totals and branch figures come from the server's own records; with it off,
 * branches move by old-to-new differences and the Calculate methods sum the admitted records. Both
 * maps own their records through pointers, so a record keeps its address until Clear.
 */
#include "windows/risk/model/CRiskBook.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "protocol/OrderRecords.h"
#include "windows/risk/model/RiskWire.h"
#include "windows/risk/model/RiskTexts.h"

namespace {

// Bytes a risk-limits record must hold: through its opening equity.
constexpr uint32_t kRiskLimitsNeeded = 212;

// The record of a received frame when it holds every field read: the bytes beyond the frame (the
// padding of a 270-byte 233) read as 0.
template <class T>
bool ReadRecord(const uint8_t* data, uint32_t length, uint32_t needed, T& out)
{
    // The two sizes do different work: a 211-byte risk-limits frame fails against the 212 needed,
    // while a frame longer than the record is cut to sizeof(T), so the copy stays inside out.
    if (length < needed)
        return false;
    std::memset(static_cast<void*>(&out), 0, sizeof(T));
    std::memcpy(static_cast<void*>(&out), data, std::min<size_t>(length, sizeof(T)));
    return true;
}

}  // namespace

bool CRiskBook::OnFrame(const uint8_t* data, uint32_t length)
{
    if (!data || length < static_cast<uint32_t>(kMessageHeaderSize))
        return false;
    int32_t type = 0;
    std::memcpy(&type, data + 8, sizeof(type));  // the header's type word
    switch (type) {
    case M_ACCOUNT: {
        CMsgAccount m;
        if (!ReadRecord(data, length, sizeof(CMsgAccount), m))
            return false;
        OnAccount(m);
        return true;
    }
    case M_RISK: {
        CMsgRisk m;
        if (!ReadRecord(data, length, kRiskLimitsNeeded, m))
            return false;
        OnRisk(m);
        return true;
    }
    case M_PNL_EXPOSURE: {
        CMsgPnlExposure m;
        if (!ReadRecord(data, length, kMinPnlExposureSize, m))
            return false;
        OnPnlExposure(m);
        return true;
    }
    case M_RISK_PNL_EXPOSURE: {
        CMsgRiskPnlExposure m;
        if (!ReadRecord(data, length, kMinRiskPnlExposureSize, m))
            return false;
        OnRiskPnlExposure(m);
        return true;
    }
    case M_RISK_PNL: {
        CMsgRiskPnl m;
        if (!ReadRecord(data, length, sizeof(CMsgRiskPnl), m))
            return false;
        OnRiskPnl(m);
        return true;
    }
    default:
        return false;
    }
}

RISK_RECORD* CRiskBook::FindTrader(uint32_t id)
{
    auto it = m_traders.find(id);
    return it == m_traders.end() ? nullptr : it->second.get();
}

RISK_RECORD* CRiskBook::FindBranch(const std::string& branch)
{
    auto it = m_branches.find(branch);
    return it == m_branches.end() ? nullptr : it->second.get();
}

void CRiskBook::Clear()
{
    m_branches.clear();
    m_traders.clear();
}

// A new slot is filled at once, so code that walks the map can dereference each record without a
// null test. The record's own id isn't written here, which is why OnRisk and CalculateTotals test
// it for 0.
RISK_RECORD& CRiskBook::FindOrAdd(uint32_t id)
{
    std::unique_ptr<RISK_RECORD>& slot = m_traders[id];
    if (!slot)
        slot = std::make_unique<RISK_RECORD>();  // silent until the trader list names it
    return *slot;
}

RISK_RECORD& CRiskBook::BranchOf(const std::string& branch)
{
    std::unique_ptr<RISK_RECORD>& slot = m_branches[branch];
    if (!slot) {
        slot = std::make_unique<RISK_RECORD>();
        slot->branch = branch;
    }
    return *slot;
}

// A total record goes straight into totals, and the false return stops the handler before the
// branch step, so the total isn't treated as a member of a branch. A branch record is marked and
// carries on.
bool CRiskBook::ServerRecordStep(RISK_RECORD& record, int messageType)
{
    if (!serverTotals)
        return true;
    if (RiskKind(record.id) == RISK_KIND_TOTAL) {
        WriteServerTotals(totals, record, messageType);
        Changed();
        return false;
    }
    if (RiskKind(record.id) == RISK_KIND_BRANCH)
        MarkServerBranchRecord(record);
    return true;
}

// ---- messages ----

void CRiskBook::OnAccount(const CMsgAccount& m)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(m.userId));
    // Copied before the message is applied, because the branch step needs both states. All message
    // handlers share this one copy, so a sink that fed in another message during its callback
    // would overwrite the old state still in use.
    m_scratch = r;
    ApplyAccountMessage(r, m);
    if (!ServerRecordStep(r, M_ACCOUNT))
        return;
    UpdateBranchItem(m_scratch, r, RISK_GROUP_ACCOUNT, true);
}

void CRiskBook::OnRisk(const CMsgRisk& m)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(m.userId));
    m_scratch = r;
    // Opening equity waits until the record has an id. A stored 25000 against a received 25000.005
    // differs by less than 0.01 and is left alone.
    if (r.id != 0) {
        // Rounding noise neither redraws the row nor reaches the session's list.
        if (std::abs(static_cast<double>(r.openingEquity) - m.openingEquity) >= 0.01) {
            r.openingEquity = static_cast<float>(m.openingEquity);
            // Rebuilt from its parts: a total P&L of -500 and a new opening equity of 30000 give
            // 29500.
            r.accountEquity = r.totalPnl + r.openingEquity;
            if (m_sink)
                m_sink->TraderLimitChanged(r.id, r.openingEquity);
        }
        if (!ServerRecordStep(r, M_RISK))
            return;
    }
    // Outside the id test, so a record without an id still keeps its loss limit, and ahead of the
    // branch update, whose filters look at the new state.
    r.maxLoss = static_cast<float>(m.maxGrossLoss);
    UpdateBranchEquity(m_scratch, r, true);
}

void CRiskBook::OnPnlExposure(const CMsgPnlExposure& m)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(m.userId));
    m_scratch = r;
    ApplyPnlExposureMessage(r, m);
    if (!ServerRecordStep(r, M_PNL_EXPOSURE))
        return;
    UpdateBranchItem(m_scratch, r, RISK_GROUP_EXPOSURE, true);
}

void CRiskBook::OnRiskPnlExposure(const CMsgRiskPnlExposure& m)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(m.userId));
    m_scratch = r;
    ApplyRiskPnlExposureMessage(r, m);
    if (!ServerRecordStep(r, M_RISK_PNL_EXPOSURE))
        return;
    UpdateBranchItem(m_scratch, r, RISK_GROUP_RISK_PNL_EXPOSURE, true);
}

void CRiskBook::OnRiskPnl(const CMsgRiskPnl& m)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(RiskPnlRecordId(m)));
    m_scratch = r;
    ApplyRiskPnlMessage(r, m);
    if (!ServerRecordStep(r, M_RISK_PNL))
        return;
    // The selected branch's own server record also feeds branchTotals, which is separate from its
    // branch row.
    if (serverTotals && RiskKind(r.id) == RISK_KIND_BRANCH && r.branch == view.branch)
        SetBranchTotals(r);
    UpdateBranchItem(m_scratch, r, RISK_GROUP_RISK_PNL, true);
}

void CRiskBook::UpdateTraderListItem(const LIST_ENTRY_RECORD& entry)
{
    RISK_RECORD& r = FindOrAdd(static_cast<uint32_t>(ListEntryRecordId(entry)));
    ApplyListEntry(r, entry);
    // Switched on before ServerRecordStep, so the entry that first reveals server totals already
    // fills them.
    if (!serverSentTotals && RiskKind(r.id) == RISK_KIND_TOTAL) {
        serverSentTotals = true;
        serverTotals = true;
        if (m_sink)
            m_sink->EnableFilterControls(!(serverTotals && view.grouped));
    }
    if (!ServerRecordStep(r, M_RECORD_LIST))
        return;
    if (r.branch.empty() || !PassesBranch(r))
        return;
    // Asked before BranchOf, which adds a missing record and would make the answer true every
    // time.
    const bool existed = FindBranch(r.branch) != nullptr;
    RISK_RECORD& b = BranchOf(r.branch);
    if (existed && !serverTotals)
        b.account = r.account;
    b.id = r.id;
    b.name = r.name;
    b.login = r.login;
    b.status = r.status;
    if (serverTotals) {
        if (RiskKind(r.id) == RISK_KIND_TOTAL)
            return;
        if (RiskKind(r.id) == RISK_KIND_BRANCH) {
            MarkServerBranchRecord(b);
            b.openingEquity = r.openingEquity;
            b.accountEquity = r.accountEquity;
        }
    } else {
        b.description.clear();
        b.openingEquity += r.openingEquity;
        b.accountEquity += r.accountEquity;
    }
    if (m_sink)
        m_sink->ShowTraderListItem(b, r);
}

// ---- branch step ----

void CRiskBook::BranchStep(const RISK_RECORD& old, RISK_RECORD& trader, RISK_RECORD& b, int group)
{
    // Without server totals the branch moves by the trader's difference: a figure going from 100
    // to 130 adds 30, with no rescan of the other traders. With them, only a branch record whose
    // number equals the branch text's leading number is copied, such as 12 for "12"; a plain
    // trader's change leaves the copied figures alone.
    if (!serverTotals)
        ApplyRiskDelta(b, old, trader, group);
    else if (RiskKind(trader.id) == RISK_KIND_BRANCH &&
             static_cast<long>(RiskNumber(trader.id)) == std::strtol(b.branch.c_str(), nullptr, 10))
        CopyRiskGroup(b, trader, group);
    ClampBranchFigures(b);
}

void CRiskBook::UpdateBranchItem(const RISK_RECORD& old, RISK_RECORD& trader, int group, bool redraw)
{
    if (trader.branch.empty())
        return;
    // A trader back under its loss limit loses its row. The ungrouped view is then done, but the
    // grouped one goes on because the branch figures still need the change.
    if (view.exceededOnly && group == RISK_GROUP_RISK_PNL && HasExceededMaxLoss(old) && !HasExceededMaxLoss(trader)) {
        if (m_sink)
            m_sink->DeleteTraderRow(trader.id);
        if (!view.grouped)
            return;
    }
    if (!PassesBranch(trader) || !PassesGroup(trader))
        return;
    if (!view.grouped && !PassesExceeded(trader))
        return;
    if (!(serverTotals && view.grouped) && !PassesInactive(trader, redraw))
        return;
    if (!PassesDisabled(trader, redraw))
        return;
    // Reached only after the filters, so a rejected record doesn't create a branch.
    RISK_RECORD& b = BranchOf(trader.branch);
    BranchStep(old, trader, b, group);
    if (m_sink)
        m_sink->UpdateGridItems(old, trader, b, group, redraw);
}

void CRiskBook::UpdateBranchEquity(const RISK_RECORD& old, RISK_RECORD& trader, bool redraw)
{
    if (trader.branch.empty())
        return;
    // Unlike in UpdateBranchItem, the update ends here in the grouped view too, and the exceeded
    // test below applies to both views.
    if (view.exceededOnly && HasExceededMaxLoss(old) && !HasExceededMaxLoss(trader)) {
        if (m_sink)
            m_sink->DeleteTraderRow(trader.id);
        return;
    }
    if (!PassesBranch(trader) || !PassesGroup(trader) || !PassesExceeded(trader) || !PassesInactive(trader, true) ||
        !PassesDisabled(trader, true))
        return;
    RISK_RECORD& b = BranchOf(trader.branch);
    BranchStep(old, trader, b, RISK_GROUP_EQUITY);
    if (m_sink)
        m_sink->UpdateEquityRows(old, trader, b, redraw);
}

// ---- visibility ----

bool CRiskBook::PassesGroup(const RISK_RECORD& r) const
{
    return view.groupFilter == 0 || MatchesGroupFilter(r.account, view.groupFilter);
}

bool CRiskBook::PassesInactive(const RISK_RECORD& r, bool checkFlag) const
{
    if (!view.hideInactive || IsActiveRecord(r))
        return true;
    // An inactive trader still passes in the grouped view while its branch is active, since the
    // row shown is the branch's.
    return view.grouped && BranchActive(r.branch, checkFlag);
}

bool CRiskBook::PassesDisabled(const RISK_RECORD& r, bool checkFlag) const
{
    if (!view.ignoreDisabled || r.status == 2)
        return true;
    return view.grouped && BranchAdmitted(r.branch, checkFlag);
}

bool CRiskBook::BranchActive(const std::string& branch, bool checkFlag) const
{
    // With checkFlag the stored branch record answers, and a branch without one counts as
    // inactive. Without it the traders themselves are scanned, which needs no branch record.
    if (checkFlag) {
        auto it = m_branches.find(branch);
        return it != m_branches.end() && IsActiveRecord(*it->second);
    }
    for (const auto& [id, r] : m_traders)
        if (r->branch == branch && IsActiveRecord(*r))
            return true;
    return false;
}

bool CRiskBook::BranchAdmitted(const std::string& branch, bool checkFlag) const
{
    // With checkFlag the branch record only has to exist; the scan asks for at least one trader of
    // status 2.
    if (checkFlag)
        return m_branches.count(branch) != 0;
    for (const auto& [id, r] : m_traders)
        if (r->branch == branch && r->status == 2)
            return true;
    return false;
}

// ---- totals ----

void CRiskBook::CalculateTotals(bool checkFlag)
{
    // In this mode WriteServerTotals fills totals, and a local sum would replace the server's
    // figures.
    if (serverTotals)
        return;
    totals = RISK_TOTALS{};
    for (const auto& [id, r] : m_traders) {
        // A record the trader list never named shows nowhere, so it counts nowhere either.
        if (r->id == 0 || RiskKind(r->id) != RISK_KIND_TRADER)
            continue;
        if (view.ignoreDisabled && r->status != 2 && !(view.grouped && BranchAdmitted(r->branch, checkFlag)))
            continue;
        if (view.hideInactive && !IsActiveRecord(*r)) {
            auto b = m_branches.find(r->branch);
            if (!(view.grouped && b != m_branches.end() && IsActiveRecord(*b->second)))
                continue;
        }
        if (view.exceededOnly && !HasExceededMaxLoss(*r))
            continue;
        if (!view.allBranches && r->branch != view.branch)
            continue;
        if (view.groupFilter != 0 && !MatchesGroupFilter(r->account, view.groupFilter))
            continue;
        AddToRiskTotals(totals, *r);
    }
}

void CRiskBook::CalculateBranchTotals()
{
    if (serverTotals)
        return;
    totals = RISK_TOTALS{};
    for (const auto& [text, b] : m_branches) {
        if (view.hideInactive && !IsActiveRecord(*b))
            continue;
        if (!view.allBranches && text != view.branch)
            continue;
        AddToRiskTotals(totals, *b);
    }
}

void CRiskBook::ResetBranchTotals()
{
    if (serverTotals)
        return;
    // Zeroed in place instead of clearing the map, so pointers to branch records stay valid.
    for (auto& [text, b] : m_branches)
        ZeroRiskFigures(*b);
}

void CRiskBook::SeedBranchRecords()
{
    // Set even when nothing matches, so RefreshSelectedBranch doesn't seed again on each call.
    m_seeded = true;
    for (auto& [text, b] : m_branches) {
        if (text.empty())
            continue;
        // Matching is by number, so the text "007" finds number 7; a text without leading digits
        // gives 0.
        const long number = std::strtol(text.c_str(), nullptr, 10);
        for (const auto& [id, r] : m_traders) {
            if (RiskKind(r->id) != RISK_KIND_BRANCH || static_cast<long>(RiskNumber(r->id)) != number)
                continue;
            // An all-zero server record leaves the branch's present figures alone. The search ends
            // at the first record with that number either way.
            if (!RiskFiguresAllZero(*r))
                CopyRiskFigures(*b, *r);
            break;
        }
    }
}

bool CRiskBook::SetBranchTotals(const RISK_RECORD& branch)
{
    const bool changed = SetRiskBranchTotals(branchTotals, branch);
    if (changed)
        Changed();
    return changed;
}

void CRiskBook::RefreshSelectedBranch(const std::string& branch)
{
    if (!m_seeded)
        SeedBranchRecords();
    // With no branch chosen or found, branchTotals keeps its former figures.
    if (m_branches.empty() || branch.empty())
        return;
    if (const RISK_RECORD* b = FindBranch(branch))
        SetBranchTotals(*b);
}
