// A text that fills its field without its zero breaks the wire's convention, but costs nothing: the
// frame that holds it is delivered whole and read within its fields, the stream behind it goes on, and a
// list whose entries are looked at on the way says once where the text was. A record of another kind
// in a list's place still fails the connection over.

#include <gtest/gtest.h>

#include <asio.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LinkTestFrames.h"
#include "protocol/CMsgCommodityResponse.h"
#include "protocol/CWebSocket.h"
#include "protocol/CommodityList.h"
#include "protocol/DataRecords.h"
#include "protocol/NewsRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/ServiceRecords.h"

using namespace linktest;

namespace linkfulltextstest {

class Reader : public CWebSocket
{
public:
    explicit Reader(asio::io_context& io) : CWebSocket(io, 0x500000, 0) {}
    std::vector<Bytes> frames;
    std::vector<std::string> errors;
    std::vector<std::string> logs;

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage* message) override
    {
        const auto* p = reinterpret_cast<const uint8_t*>(message);
        frames.emplace_back(p, p + message->size);
    }
    void OnError(const char* text, int) override { errors.emplace_back(text); }
    void OnLog(const char* text) override { logs.emplace_back(text); }
};

int32_t TypeOf(const Bytes& frame)
{
    int32_t type;
    std::memcpy(&type, frame.data() + 8, 4);
    return type;
}

// Fills the field at [at, at + length) with `text`, which is exactly that long: no zero.
void Fill(Bytes& frame, size_t at, const std::string& text)
{
    ASSERT_LE(at + text.size(), frame.size());
    std::memcpy(frame.data() + at, text.data(), text.size());
}

std::string TextAt(const Bytes& frame, size_t at, size_t length)
{
    return std::string(FieldText(reinterpret_cast<const char*>(frame.data() + at), length));
}

template <class Record>
Bytes RecordFrame(Record record, int32_t type)
{
    record.size = sizeof(record);
    record.type = type;
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(record));
}

const std::string kName32 = "Alexandra Konstantinopoulou-Smit";   // a trader's name of 32 characters
const std::string kOption16 = "MSFT C0119 127.5";                 // an option symbol of 16
const std::string kItem16 = "ESZ6|Dec 26 E-mi";                   // a commodity item of 16
const std::string kSymbol16 = "BRK.A.WI.XNYS.PR";                 // a symbol of 16

struct Row {
    const char* name;
    Bytes frame;
    size_t fullAt;                                   // where the first full text starts
    bool logged;                                     // a list whose entries are looked at on the way
    std::function<void(const Bytes&)> readsWhole;    // what a reader of the delivered frame gets
};

CP_WIRE_OFFSET_CHECKS_BEGIN

std::vector<Row> Rows()
{
    std::vector<Row> rows;

    // The Risk Monitor's trader list: the second of four traders has every text full.
    {
        Bytes f = TraderList(4);
        const size_t e = kRecordListHeadSize + sizeof(LIST_ENTRY_RECORD);
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, shortText), "BR07");
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, text4), "TRADERLOGIN000000001");
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, text24), "ACCOUNT-000000000042");
        Fill(f, e + offsetof(LIST_ENTRY_RECORD, text52), kName32);
        rows.push_back({"trader list, every text of a trader full", f, e, true, [](const Bytes& got) {
                            const auto* list = reinterpret_cast<const CMsgRecordList*>(got.data());
                            ASSERT_EQ(list->UsableCount(), 4);
                            EXPECT_EQ(FieldText(list->Entry(1)->text52), kName32);
                            EXPECT_EQ(FieldText(list->Entry(1)->shortText), "BR07");
                            EXPECT_EQ(FieldText(list->Entry(1)->text4), "TRADERLOGIN000000001");
                            EXPECT_EQ(FieldText(list->Entry(2)->text4), "TRADER00002") << "the trader behind it";
                        }});
    }
    // The last trader's name full: the frame ends right behind it.
    {
        Bytes f = TraderList(3);
        const size_t at = kRecordListHeadSize + 2 * sizeof(LIST_ENTRY_RECORD) + offsetof(LIST_ENTRY_RECORD, text52);
        Fill(f, at, kName32);
        rows.push_back({"trader list, the last name full", f, at, true, [](const Bytes& got) {
                            const auto* list = reinterpret_cast<const CMsgRecordList*>(got.data());
                            ASSERT_EQ(list->UsableCount(), 3);
                            EXPECT_EQ(FieldText(list->Entry(2)->text52), kName32);
                        }});
    }
    // An option chain whose second of three items is a 16-character option symbol.
    {
        Bytes f(sizeof(CMsgOptionResponseHead), 0);
        Fill(f, offsetof(CMessage, symbol), "MSFT");
        for (const std::string& option : {std::string("MSFT C0119 125"), kOption16, std::string("MSFT P0119 130")}) {
            Bytes item(16, 0);
            std::memcpy(item.data(), option.data(), option.size());
            Append(f, item);
        }
        const int32_t words[] = {0, static_cast<int32_t>(f.size()), M_OPTION_RESPONSE};
        std::memcpy(f.data(), words, sizeof(words));
        const int32_t counts[] = {3, 3, 16};
        std::memcpy(f.data() + offsetof(CMsgOptionResponseHead, itemsCarried), counts, sizeof(counts));
        rows.push_back({"option chain, an option symbol of 16 characters", f, kOptionItemsOffset + 16, true,
                        [](const Bytes& got) {
                            EXPECT_EQ(TextAt(got, kOptionItemsOffset + 16, 16), kOption16);
                            EXPECT_EQ(TextAt(got, kOptionItemsOffset + 32, 16), "MSFT P0119 130");
                        }});
    }
    // A commodity list whose first item, root and contract are all full.
    {
        CMsgCommodityResponse list;
        list.subKind = 1;
        list.AllocateItems(3);
        for (const char* item : {"placeholder", "NQZ6|Dec 26", "CCH7|Mar 27"})
            list.AddItem(item);
        std::unique_ptr<char[]> bytes(list.Serialize());
        Bytes f(bytes.get(), bytes.get() + CMsgCommodityResponse::kHeadSize + 3 * 16);
        Fill(f, CMsgCommodityResponse::kHeadSize, kItem16);
        Fill(f, offsetof(CMessage, symbol), kSymbol16);
        rows.push_back({"commodity list, an item of 16 characters", f, CMsgCommodityResponse::kHeadSize, true,
                        [](const Bytes& got) {
                            COMMODITY_LIST read;
                            ASSERT_TRUE(ReadCommodityList(got.data(), got.size(), read));
                            EXPECT_EQ(read.items, (std::vector<std::string>{kItem16, "NQZ6|Dec 26", "CCH7|Mar 27"}));
                            EXPECT_EQ(read.symbol, kSymbol16);
                        }});
    }
    // A headline whose symbol, time, story id, headline and synopsis all fill their fields.
    {
        CMsgNewsHeadline h{};
        h.source = 1;
        Bytes f = RecordFrame(h, M_NEWS_HEADLINE);
        Fill(f, offsetof(CMessage, symbol), kSymbol16);
        Fill(f, offsetof(CMsgNewsHeadline, dateTime), "12/15/2026 09:31:07 ");
        Fill(f, offsetof(CMsgNewsHeadline, storyId), std::string(40, 'S'));
        Fill(f, offsetof(CMsgNewsHeadline, headline), std::string(260, 'H'));
        Fill(f, offsetof(CMsgNewsHeadline, synopsis), std::string(260, 'Y'));
        rows.push_back({"headline, every text full", f, offsetof(CMessage, symbol), false, [](const Bytes& got) {
                            CMsgNewsHeadline read;
                            std::memcpy(static_cast<void*>(&read), got.data(), sizeof(read));
                            EXPECT_EQ(read.Symbol(), kSymbol16);
                            EXPECT_EQ(FieldText(read.headline), std::string(260, 'H'));
                            EXPECT_EQ(FieldText(read.synopsis), std::string(260, 'Y'));
                        }});
    }
    // A market sorter's entry and a quote whose symbols fill their fields.
    {
        Bytes f = RecordFrame(CMsgTopMover(), M_SORTER_ENTRY);
        Fill(f, offsetof(CMessage, symbol), kSymbol16);
        rows.push_back({"sorter entry, a symbol of 16 characters", f, offsetof(CMessage, symbol), false,
                        [](const Bytes& got) { EXPECT_EQ(TextAt(got, offsetof(CMessage, symbol), 16), kSymbol16); }});
        Bytes q = RecordFrame(CMsgLevel1(), M_LEVEL1);
        Fill(q, offsetof(CMessage, symbol), kSymbol16);
        rows.push_back({"quote, a symbol of 16 characters", q, offsetof(CMessage, symbol), false,
                        [](const Bytes& got) { EXPECT_EQ(TextAt(got, offsetof(CMessage, symbol), 16), kSymbol16); }});
    }
    return rows;
}

// A head of 11,000 traders whose body was lost: the order connection's executions follow it.
Bytes HeadWithoutItsBody()
{
    Bytes head = TraderList(0);
    const int32_t claimed = static_cast<int32_t>(kRecordListHeadSize + 11000 * sizeof(LIST_ENTRY_RECORD));
    const int32_t count = 11000;
    std::memcpy(head.data() + 4, &claimed, 4);
    std::memcpy(head.data() + offsetof(CMsgRecordList, count), &count, 4);
    for (int i = 0; i < 40; ++i) {
        CMsgExecution fill;
        fill.SetSymbol("MSFT");
        fill.quantity = 100;
        fill.price = 20.5f;
        Append(head, RecordFrame(fill, M_EXECUTION));
    }
    return head;
}

CP_WIRE_OFFSET_CHECKS_END

// Each record whose texts may fill their fields, with such a text, in one read, a read per frame and
// reads of a few bytes: it is delivered whole and read within its fields, the quote behind it follows,
// nothing fails, and a list looked at entry by entry gives one log line naming where the text is.
TEST(LinkFullTexts, AFrameWithATextWithoutItsZeroIsDeliveredAndTheStreamGoesOn)
{
    Bytes after = MakeFrame(M_LEVEL1, sizeof(CMsgLevel1), 1, "IBM");
    for (const Row& row : Rows()) {
        const int32_t type = TypeOf(row.frame);
        for (size_t read : {size_t{1}, size_t{7}, row.frame.size(), size_t{1} << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", reads of " + std::to_string(read));
            asio::io_context io;
            Reader r(io);
            r.SetName("Data");
            Bytes wire = row.frame;
            Append(wire, after);
            for (size_t at = 0; at < wire.size(); at += read)
                r.Feed(wire.data() + at, std::min(read, wire.size() - at));
            EXPECT_EQ(r.errors, std::vector<std::string>{});
            ASSERT_EQ(r.frames.size(), 2u);
            EXPECT_EQ(r.frames[0], row.frame) << "delivered as it came";
            EXPECT_EQ(r.frames[1], after);
            row.readsWhole(r.frames[0]);
            const std::string line = "Socket Data: a frame of type " + std::to_string(type) + " (" +
                                     std::to_string(row.frame.size()) + " bytes) holds at byte " +
                                     std::to_string(row.fullAt) +
                                     " a text that fills its field without its zero: read within its field";
            EXPECT_EQ(r.logs, row.logged ? std::vector<std::string>{line} : std::vector<std::string>{});
        }
    }
}

// The note belongs to its frame: the same list sent sound right behind it logs nothing more.
TEST(LinkFullTexts, TheNoteOfAFullTextIsOncePerFrame)
{
    Bytes full = TraderList(3);
    for (int i = 0; i < 3; ++i)
        Fill(full, kRecordListHeadSize + i * sizeof(LIST_ENTRY_RECORD) + offsetof(LIST_ENTRY_RECORD, text52), kName32);
    asio::io_context io;
    Reader r(io);
    Bytes wire = full;
    Append(wire, TraderList(3));
    Append(wire, full);
    r.Feed(wire.data(), wire.size());
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    EXPECT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.logs.size(), 2u) << "one line for each list with full names";
}

// What a full text may not hide: a control character in a full field, or the live stream where a list's
// body should be, still stops the stream at the first entry that can't be one.
TEST(LinkFullTexts, AnEntryThatIsNoTextStillStopsTheStream)
{
    Bytes list = TraderList(3);
    std::string name = kName32;
    name[31] = '\x1b';
    Fill(list, kRecordListHeadSize + sizeof(LIST_ENTRY_RECORD) + offsetof(LIST_ENTRY_RECORD, text52), name);
    const Bytes stream = HeadWithoutItsBody();
    for (const Bytes* wire : {static_cast<const Bytes*>(&list), &stream}) {
        asio::io_context io;
        Reader r(io);
        r.Feed(wire->data(), wire->size());
        EXPECT_EQ(r.errors, std::vector<std::string>{"Can't decode a message of type 231"});
        EXPECT_TRUE(r.frames.empty());
    }
}

}  // namespace
