// Feeds arbitrary server records of the risk monitor to its book, as the window does with what its queue
// and the session hand it: accounts (208), risk limits (209), trader record lists (231, through the
// entries the list vouches for), exposure (232, 233) and risk figures (234), mixed with the view's
// switches and the totals the window asks for after them. Record ids come from a small table so
// traders, branches and the server's total records meet.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-2: what (a record type or a view
// step), bits 3-4: the record id from the table, bit 5: the view's switch for the step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/risk/model/CRiskBook.h"

namespace {

constexpr int32_t kTypes[] = {M_ACCOUNT, M_RISK, M_RECORD_LIST, M_PNL_EXPOSURE, M_RISK_PNL_EXPOSURE, M_RISK_PNL};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
// Traders, a branch record's id range and a total record's, as the server numbers them.
constexpr int32_t kIds[] = {7, 8, 900001, -1};

// Reads what the view would draw, so the fields handed over are touched.
class CountingSink : public IRiskRowSink {
public:
    void UpdateGridItems(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch, int group,
                         bool) override
    {
        Touch(old), Touch(trader), Touch(branch), sum += group;
    }
    void UpdateEquityRows(const RISK_RECORD& old, const RISK_RECORD& trader, RISK_RECORD& branch, bool) override
    {
        Touch(old), Touch(trader), Touch(branch);
    }
    void ShowTraderListItem(RISK_RECORD& branch, RISK_RECORD& trader) override { Touch(branch), Touch(trader); }
    void DeleteTraderRow(uint32_t id) override { sum += id; }
    void EnableFilterControls(bool enable) override { sum += enable; }
    void TraderLimitChanged(uint32_t id, float) override { sum += id; }
    void MarkDataChanged() override { ++sum; }
    uint64_t sum = 0;

private:
    void Touch(const RISK_RECORD& r) { sum += r.branch.size() + r.name.size() + r.account.size(); }
};

void ViewStep(CRiskBook& book, unsigned which, bool flag)
{
    switch (which) {
    case 0:
        book.view.grouped = flag;
        book.UpdateServerTotalsMode();
        break;
    case 1:
        book.view.allBranches = flag;
        book.view.branch = flag ? "All" : "1";
        book.RefreshSelectedBranch(book.view.branch);
        break;
    default:
        book.view.exceededOnly = flag;
        book.view.hideInactive = !flag;
        book.CalculateTotals(flag);
        book.CalculateBranchTotals();
        book.SeedBranchRecords();
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CountingSink sink;
    CRiskBook book(&sink);
    // Frames are read from word-aligned storage, as the socket hands them over.
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytesIn, std::size_t length) {
        const unsigned what = op & 7;
        const bool flag = (op >> 5) & 1;
        if (what < kTypeCount) {
            // A frame of the step's bytes (at least the header), the record id from the table.
            std::size_t bytes = 0;
            uint8_t* frame = BuildRecordFrame(storage, bytesIn, length, kUserMessageSize, kTypes[what], bytes);
            std::memcpy(frame + 32, &kIds[(op >> 3) & 3], 4);
            if (kTypes[what] == M_RECORD_LIST) {
                if (bytes >= static_cast<std::size_t>(kRecordListHeadSize)) {
                    const auto* list = reinterpret_cast<const CMsgRecordList*>(frame);
                    for (int32_t i = 0; i < list->UsableCount(); ++i)
                        book.UpdateTraderListItem(*list->Entry(i));
                }
            } else {
                book.OnFrame(frame, static_cast<uint32_t>(bytes));
            }
        } else {
            ViewStep(book, what - static_cast<unsigned>(kTypeCount), flag);
        }
    });
    book.CalculateTotals(true);
    return 0;
}
