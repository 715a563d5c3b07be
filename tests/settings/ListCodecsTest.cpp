/*
 * Checks the conversions between settings in memory and the one-line texts a profile stores: comma
 * lists, name and number maps, market filters, price alerts and basket slots, along with the
 * tables of colour schemes. The codecs build on each other: price alerts become a flat list of
 * texts that JoinVector turns into one line, and basket slots go through a CIniStore with their
 * items joined the same way. Outputs often start with stale content, to show that a conversion
 * replaces what the caller passed in.
 */
#include "settings/ListCodecs.h"

#include <cstring>

#include <gtest/gtest.h>

#include "settings/BasketSlots.h"
#include "settings/CIniStore.h"
#include "settings/ColorScheme.h"
#include "settings/PriceAlert.h"

namespace {

TEST(ListCodecs, SplitFollowsTheFieldParser)
{
    // A comma ends an element instead of starting the next one, so "A,B" and "A,B," are equal and
    // a trailing comma adds no empty element. Empty elements at the start or in the middle are
    // kept.
    const std::pair<const char*, STRING_VECTOR> cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A,B", {"A", "B"}},
        {"A,B,", {"A", "B"}},
        {"A,,B", {"A", "", "B"}},
        {",A", {"", "A"}},
        {"X,Y,", {"X", "Y"}},
        {"a;b|c,d e,", {"a;b|c", "d e"}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        STRING_VECTOR vector{"stale"};
        SplitToVector(text, vector);
        EXPECT_EQ(vector, expected);
        STRING_LIST list{"stale"};
        SplitToList(text, list);
        EXPECT_EQ(STRING_VECTOR(list.begin(), list.end()), expected);
    }
}

TEST(ListCodecs, JoinAndSplitAreInverseForElementsWithoutComma)
{
    const STRING_VECTOR items{"MSFT", "", "BRK.B", "a;b|c"};
    std::string text = "stale";
    JoinVector(items, text);
    // A comma follows each element, the last one included; that is how an empty element at the end
    // can survive the split.
    EXPECT_EQ(text, "MSFT,,BRK.B,a;b|c,");
    STRING_VECTOR back;
    SplitToVector(text, back);
    EXPECT_EQ(back, items);

    JoinVector({}, text);
    EXPECT_EQ(text, "");
    // An element with a comma inside is written as it is and would split into two, X and Y.
    JoinList({"X,Y"}, text);
    EXPECT_EQ(text, "X,Y,");
}

TEST(ListCodecs, IntMapReadsPairsAndDropsALoneName)
{
    INT_MAP map{{"old", 1}};
    SplitToIntMap("MMA,255,MMB,65280,", map);
    EXPECT_EQ(map, (INT_MAP{{"MMA", 255}, {"MMB", 65280}}));
    // The name MMB has no number after it and is dropped. The map is emptied first, so the MMB
    // read by the call before does not linger.
    SplitToIntMap("MMA,255,MMB", map);
    EXPECT_EQ(map, (INT_MAP{{"MMA", 255}}));
    // X comes twice and ends up as -3; "12z" reads as 12, up to the first character that is no
    // digit.
    SplitToIntMap("X,abc,X,-3,Y,12z,", map);
    EXPECT_EQ(map, (INT_MAP{{"X", -3}, {"Y", 12}}));

    std::string text;
    JoinIntMap(INT_MAP{{"MMB", 65280}, {"MMA", -1}}, text);
    EXPECT_EQ(text, "MMA,-1,MMB,65280,");
}

CMsgMarketFilter PatternFilter()
{
    CMsgMarketFilter filter;
    auto* bytes = reinterpret_cast<unsigned char*>(&filter);
    // The first 40 bytes stay as constructed. From there on i * 7 is cut to a byte, and as 7 is
    // odd, 256 bytes in a row take each value once.
    for (size_t i = 40; i < sizeof filter; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);  // every value, zeros and "~" included
    bytes[100] = '~';
    bytes[101] = 0;
    return filter;
}

TEST(ListCodecs, MarketFilterTextCarriesEveryByteThroughAProfileLine)
{
    // Placed byte for byte: a copy of a record takes only its criteria in force.
    std::vector<CMsgMarketFilter> filters(2);
    const CMsgMarketFilter pattern = PatternFilter();
    std::memcpy(static_cast<void*>(&filters[0]), &pattern, sizeof pattern);
    std::string text;
    FiltersToText(filters, text);
    // 1073 characters are two for each of the 536 bytes and one more. The second record in the
    // vector adds nothing to the text.
    EXPECT_EQ(text.size(), 2 * 536 + 1u);

    // Through a stored line and back.
    CIniStore store;
    store.PutString("User settings", "Market Data Filters", text);
    CIniStore reread;
    reread.LoadText(store.SaveText());
    std::string stored;
    reread.GetString("User settings", "Market Data Filters", stored);

    std::vector<CMsgMarketFilter> back;
    TextToFilters(stored, back);
    ASSERT_EQ(back.size(), 1u);  // only the first record is kept
    EXPECT_EQ(std::memcmp(&back[0], &filters[0], 536), 0);

    FiltersToText({}, text);
    EXPECT_EQ(text, "");
}

TEST(ListCodecs, MarketFilterReadsTheOlderFormAndIgnoresShortTexts)
{
    // Older form: each byte as one character followed by "~", then ";". Bytes past the last field
    // keep the record's own defaults.
    std::string old;
    // This gives 536 * 2 characters and the ";", 1073 in all, the same length as the newer form.
    // The reader cannot go by length to tell the two apart.
    for (int i = 0; i < 536; ++i) {
        old += static_cast<char>('A' + i % 26);
        old += '~';
    }
    old += ';';
    std::vector<CMsgMarketFilter> filters;
    TextToFilters(old, filters);
    ASSERT_EQ(filters.size(), 1u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&filters[0]);
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[535], 'A' + 535 % 26);

    std::string fewFields(600, 'Q');  // one field only: byte 0 set, the rest constructed
    TextToFilters(fewFields, filters);
    const CMsgMarketFilter fresh;
    // Without a "~" the 600 characters are a single field, whose first character sets byte 0. The
    // bytes after it equal those of a newly constructed record.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&filters[0])[0], 'Q');
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&filters[0]) + 1,
                          reinterpret_cast<const char*>(&fresh) + 1, 535), 0);

    const std::vector<CMsgMarketFilter> kept{PatternFilter()};
    filters.clear();
    filters.push_back(kept[0]);
    // One character short of 536 the text is ignored as a whole, and the filters the caller had
    // stay. Copying a record may not carry every byte, so the comparison is with kept[0], itself a
    // copy.
    TextToFilters(std::string(535, 'A'), filters);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(std::memcmp(&filters[0], &kept[0], 536), 0);
}

TEST(ColorSchemes, EverySchemeFillsEveryItem)
{
    CColorMap pro, soft, original, seven;
    BuildColorScheme(0, pro);
    BuildColorScheme(1, soft);
    BuildColorScheme(2, original);
    // A scheme number without colours of its own, here 7, builds the same map as scheme 2.
    BuildColorScheme(7, seven);
    EXPECT_EQ(original.GetCount(), COLOR_TYPE_COUNT);
    EXPECT_EQ(seven, original);

    COLORREF c = 0;
    EXPECT_TRUE(pro.Lookup(COLOR_INET_FOREGROUND, c));
    // A COLORREF holds blue, green and red from the high byte to the low one: 0x008000 is green,
    // 0x00FFFF yellow, and 0xCBC0FF has its red at full, which makes it pink.
    EXPECT_EQ(c, 0x008000u);
    EXPECT_TRUE(original.Lookup(COLOR_INET_FOREGROUND, c));
    EXPECT_EQ(c, 0xFFFFFFu);
    EXPECT_TRUE(pro.Lookup(COLOR_DEFAULT_BACKGROUND, c));
    EXPECT_EQ(c, 0xE0E0E0u);
    EXPECT_TRUE(soft.Lookup(COLOR_PRICE_LEVEL_1, c));
    EXPECT_EQ(c, 0x00FFFFu);
    EXPECT_TRUE(soft.Lookup(COLOR_QUOTE_SLOW_LIST, c));
    EXPECT_EQ(c, 0xCBC0FFu);

    // Entries of other item numbers stay; a missing item leaves the output alone.
    CColorMap custom;
    custom.SetAt(50, 1);
    BuildColorScheme(0, custom);
    EXPECT_EQ(custom.GetCount(), COLOR_TYPE_COUNT + 1);
    c = 77;
    EXPECT_FALSE(CColorMap().Lookup(3, c));
    EXPECT_EQ(c, 77u);
}

TEST(ColorSchemes, ItemAndSchemeNames)
{
    const std::pair<int, const char*> items[] = {
        {0, "1st Price Level"}, {13, "7th Price Level Text"}, {14, "INET Foreground"},
        {16, "ARCA Foreground"}, {45, "Quote Slow on Bid&Ask (Slow List)"}, {46, ""}, {-1, ""},
    };
    for (const auto& [item, name] : items) {
        // Items run from 0 to 45. Outside that range the text is emptied and not left as "stale",
        // whereas an unknown scheme number gives a null pointer that callers have to test for.
        std::string text = "stale";
        GetColorItemName(item, text);
        EXPECT_EQ(text, name) << item;
    }
    EXPECT_STREQ(GetColorSchemeName(0), "Pro");
    EXPECT_STREQ(GetColorSchemeName(3), "Custom");
    EXPECT_EQ(GetColorSchemeName(4), nullptr);
    EXPECT_EQ(GetColorSchemeName(-1), nullptr);
}

TEST(PriceAlertTexts, FiveTextsPerAlertWithASymbol)
{
    const PRICE_ALERT_LIST alerts{
        {"MSFT", 0.0f, 12.5f, 1, 0, "breakout"},
        {"", 1.0f, 2.0f, 0, 0, "no symbol"},
        {"IBM", 99.999f, 0.0f, 2, 1, ""},
    };
    STRING_VECTOR texts{"stale"};
    PriceAlertsToTexts(alerts, texts);
    // The order is symbol, below, above, trigger kind, comment. Prices are cut to two decimals and
    // not rounded, so 99.999 becomes "99.99", and a zero price is the bare "0". The alert without
    // a symbol is skipped.
    EXPECT_EQ(texts, (STRING_VECTOR{"MSFT", "0", "12.50", "1", "breakout", "IBM", "99.99", "0", "2", ""}));

    std::string joined;
    JoinVector(texts, joined);
    STRING_VECTOR split;
    SplitToVector(joined, split);
    PRICE_ALERT_LIST back(1);
    PriceAlertsFromTexts(split, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].symbol, "MSFT");
    EXPECT_EQ(back[0].above, 12.5f);
    EXPECT_EQ(back[0].comment, "breakout");
    EXPECT_EQ(back[1].symbol, "IBM");
    EXPECT_FLOAT_EQ(back[1].below, 99.99f);
    EXPECT_EQ(back[1].triggerKind, 2);
    EXPECT_EQ(back[1].fired, 0);  // not stored
    EXPECT_EQ(back[1].comment, "");
}

TEST(PriceAlertTexts, AnEmptyFieldEndsItsGroup)
{
    PRICE_ALERT_LIST alerts;
    // The first group loses its above price; reading goes on after the empty text.
    PriceAlertsFromTexts({"AAA", "1", "", "BBB", "2", "3", "0", "c", "CCC", "1"}, alerts);
    // AAA takes 1 as its below price, meets the empty text and is dropped. BBB then fills all five
    // fields, and CCC runs out of texts after its price. Only the comment may be empty, as the IBM
    // alert above shows.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].symbol, "BBB");
    EXPECT_EQ(alerts[0].below, 2.0f);
    EXPECT_EQ(alerts[0].comment, "c");
}

TEST(BasketSlotSections, SlotsRoundTripAndEndAtTheFirstGap)
{
    // The slot in the middle is left as constructed and still has to get a section, because
    // reading stops at the first missing one and would lose the third slot.
    BASKET_SLOT_ARRAY slots(3);
    slots[0].windowType = 1040;
    std::strcpy(slots[0].name, "Tech basket");
    slots[0].account = "ACC1";
    slots[0].items = {"MSFT", "", "IBM"};
    slots[0].settings = "Sym,60;";
    std::strcpy(slots[2].name, "Third");

    CIniStore store;
    SaveBasketSlots(store, "Basket Order Manager", slots);
    std::string text;
    store.GetString("Basket Order Manager\\Basket 01", "Stock Sorter List", text);
    EXPECT_EQ(text, "MSFT,,IBM,");

    // The array starts with one slot, to show that loading replaces the content and does not
    // append to it.
    BASKET_SLOT_ARRAY back{BASKET_ORDER_MANAGER()};
    EXPECT_TRUE(LoadBasketSlots(store, "Basket Order Manager", back, nullptr));
    EXPECT_EQ(back, slots);

    // A gap ends the slots; a slot without some keys gets their initial values.
    CIniStore gap;
    gap.LoadText("[Basket Order Manager\\Basket 01]Window ID=7\r\n"
                 "[Basket Order Manager\\Basket 03]Window ID=9\r\n");
    LoadBasketSlots(gap, "Basket Order Manager", back, nullptr);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], (BASKET_ORDER_MANAGER{7, {}, "", {}, ""}));

    // A name longer than its field is cut to 31 characters.
    CIniStore longName;
    longName.LoadText("[B\\Basket 01]Window's symbol=" + std::string(40, 'N') + "\r\n");
    LoadBasketSlots(longName, "B", back, nullptr);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::string(back[0].name), std::string(31, 'N'));
}

}  // namespace
