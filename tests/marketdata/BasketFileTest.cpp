// The basket file reader, validation and writer of the basket store, and the folder load.

#include "tests/marketdata/BasketFixture.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/windows/common/EncodedListFiles.h"
#include "tests/windows/common/ForeignListFiles.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "tests/marketdata/FakeCombo.h"

namespace {

// Only ever handed over as a name: ReadBasketText gets the file's text as its first argument, so
// this path matters just for the fault messages that quote it.
const char* kPath = "C:\\Baskets\\ABC.bsk";

// Makes symbol lines with distinct names, S0, S1 and so on, so a long list can reach the count
// limit without running into the duplicate check first.
std::string Symbols(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "S" + std::to_string(i) + "\t10\r\n";
    return text;
}

// Puts kPath where the first "%s" stands. A pattern without "%s" comes back unchanged, so
// validation faults that name no file, and the empty string for "loads", can go through the same
// call.
std::string Fill(const std::string& pattern)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, kPath);
    return out;
}

}  // namespace

// Each row is a whole basket text with the one message it must give. The rows run from the first
// keyword down through the sections, then on to the validation faults, which only show once the
// text has been read completely.
TEST_F(BasketStoreTest, ReaderAndValidationFaultsInOrder)
{
    // Later than the start day of 01/15/2024 that the other tests rely on, so the date is kept and
    // never the cause of a fault in these rows.
    const std::string future = "06/21/2024";
    // The first two rows cut six characters, the length of "[Name]", from this text and put
    // another first keyword in front of the rest. The lower-case name "abc" is part of a row that
    // must load.
    const std::string good = BasketText("abc", future, {"IBM\t100"});
    struct Row {
        const char* what;
        std::string text;
        std::string fault;  // empty: the basket loads
        // Rows that leave this out are checked against a limit of 100. One row raises it to 101 to
        // show that the same 101 shares are then accepted.
        uint32_t maxShares = 100;
    };
    // Limits are tested from both sides: 200 symbols load and 201 do not, 0.5 shares pass and 0.4
    // count as 0, 100 shares pass and 101 do not. A DRM basket with 5000 shares loads although the
    // limit is 100. Symbols compare without regard to case, so "IBM" and "ibm" are duplicates,
    // reported as IBM. Line numbers in the messages count from the first symbol line, not from the
    // top of the file.
    const Row rows[] = {
        {"lower-case keyword", "[name]" + good.substr(6), ""},
        {"first line Name", "Name" + good.substr(6), "Missing \"[Name]\" keyword in basket file \"%s\""},
        {"no name", "[Name]\r\n[Ratio]\r\n1\r\n", "Missing basket name in basket file \"%s\""},
        {"no ratio keyword", "[Name]\r\nABC\r\nRatio\r\n", "Missing \"[Ratio]\" keyword in basket file \"%s\""},
        {"ratio missing", "[Name]\r\nABC\r\n[Ratio]\r\n\r\n", "Missing ratio in basket file \"%s\""},
        {"index missing", "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\n[DRM]\r\n", "Missing index in basket file \"%s\""},
        {"no DRM value", "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]",
         "Missing DRM and DRM Base in basket file \"%s\""},
        {"short date", BasketText("ABC", "1/5/2025", {"IBM\t100"}), "Invalid expiration date in basket file \"%s\""},
        {"no date", BasketText("ABC", "", {}), "Missing expiration date in basket file \"%s\""},
        {"no ABPMV", BasketText("ABC", future, {}, "0\t0", ""), "Missing ABPMV in basket file \"%s\""},
        {"bad symbol header", "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n" + future +
                                  "\r\n[ABPMV]\r\n0\r\nSymbols\r\n",
         "Missing \"[Symbol\tShares]\" keyword in basket file \"%s\""},
        {"ends after ABPMV", "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n" + future +
                                 "\r\n[ABPMV]\r\n0", ""},
        {"empty line as symbol header",
         "[Name]\r\nABC\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n" + future +
             "\r\n[ABPMV]\r\n0\r\n\r\nIBM,100\r\n", ""},
        {"blank inside symbol", BasketText("ABC", future, {"IB M\t100"}),
         "Bad or missing shares in line 1 (basket file \"%s\", symbol \"IB\")"},
        {"two tabs", BasketText("ABC", future, {"IBM\t\t100"}),
         "Bad or missing shares in line 1 (basket file \"%s\", symbol \"IBM\")"},
        {"bad symbol character", BasketText("ABC", future, {"IBM\t100", "MS$FT 5"}),
         "Bad or missing symbol in line 2 (basket file \"%s\")"},
        {"empty line among symbols", BasketText("ABC", future, {"IBM\t100", "", "MSFT\t5"}),
         "Bad or missing symbol in line 2 (basket file \"%s\")"},
        {"second line end at the end", BasketText("ABC", future, {"IBM\t100"}) + "\r\n",
         "Bad or missing symbol in line 2 (basket file \"%s\")"},
        {"200 symbols", BasketText("ABC", future, {}) + Symbols(200), ""},
        {"201 symbols", BasketText("ABC", future, {}) + Symbols(201),
         "Bad basket: Basket exceeds maximum allowed number of stocks \"%s\""},
        {"IBM twice", BasketText("ABC", future, {"IBM\t100", "MSFT\t1", "ibm\t5"}), "Found duplicate symbols: IBM."},
        {"0.4 shares", BasketText("ABC", future, {"IBM\t0.4"}), "Shares cannot be 0 (Basket ABC, Symbol IBM)"},
        {"0.5 shares", BasketText("ABC", future, {"IBM\t0.5"}), ""},
        {"101 over Max Shares", BasketText("ABC", future, {"IBM\t101"}),
         "Number of shares can not exceed 100 (Basket ABC, Symbol IBM)"},
        {"100 at Max Shares", BasketText("ABC", future, {"IBM\t100"}), ""},
        {"101 under Max Shares 101", BasketText("ABC", future, {"IBM\t101"}), "", 101},
        {"DRM 5000 not checked", BasketText("ABC", future, {"IBM\t5000"}, "1\t1000", "4"), ""},
        {"DRM without ABPMV", BasketText("ABC", future, {"IBM\t5"}, "1\t1000", "0"),
         "DRM Base and ABPMV cannot be 0 for a DRM Basket (Basket ABC)"},
        {"ratio too small", BasketText("ABC", future, {"IBM\t1"}, "0\t0", "0", "0.005"), "Invalid Ratio (Basket ABC)"},
        {"index too long", BasketText("ABC", future, {"IBM\t1"}, "0\t0", "0", "1", "ABCDEFGH"),
         "Index name cannot exceed 7 characters (Basket ABC)"},
        {"name too long", BasketText("ABCDEFGHIJKLMNOPQRSTU", future, {"IBM\t1"}),
         "Basket name (Basket ABCDEFGHIJKLMNOPQRSTU) cannot exceed 20 characters"},
        {"huge shares", BasketText("ABC", future, {"IBM\t99999999999999999999"}),
         "Number of shares can not exceed 100 (Basket ABC, Symbol IBM)"},
    };
    for (const Row& row : rows) {
        // Set for every row, so the row with 101 does not pass its limit on to the rows after it.
        m_host.maxShares = row.maxShares;
        CBasket basket;
        const BOOL loaded = m_store.ReadBasketText(row.text, kPath, &basket);
        EXPECT_EQ(loaded != FALSE, row.fault.empty()) << row.what << ": " << basket.m_strError;
        // Checked for loading rows too: their fault is empty, so a successful read must leave
        // m_strError empty.
        EXPECT_EQ(basket.m_strError, Fill(row.fault)) << row.what;
    }
    EXPECT_TRUE(m_host.boxes.empty()) << "file mode shows no box";
    // Files of other kinds fail at their first line.
    for (const foreignfiles::FILE_CASE& c : foreignfiles::ForeignTo("")) {
        CBasket basket;
        EXPECT_FALSE(m_store.ReadBasketText(c.bytes, kPath, &basket)) << c.what;
        EXPECT_EQ(basket.m_strError, Fill("Missing \"[Name]\" keyword in basket file \"%s\"")) << c.what;
    }
}

// Compares baskets through FormatBasketFile instead of field by field: if two baskets write the
// same file text, the encoding made no difference to what was read.
TEST_F(BasketStoreTest, BasketsSavedInOtherEncodingsReadAsTheirTextOrAreRefused)
{
    // The symbol lines use both separators, a tab and a comma, so both have to survive the
    // decoding. The date is the start day, which is kept as it stands.
    const std::string text = BasketText("ABC", "01/15/2024", {"IBM\t100", "GE,50"});
    CBasket plain;
    ASSERT_TRUE(m_store.ReadBasketText(text, kPath, &plain)) << plain.m_strError;
    for (const encodedfiles::FORM& form : encodedfiles::FormsOf(text)) {
        CBasket basket;
        ASSERT_TRUE(m_store.ReadBasketText(form.bytes, kPath, &basket)) << form.what << ": " << basket.m_strError;
        EXPECT_EQ(m_store.FormatBasketFile(&basket), m_store.FormatBasketFile(&plain)) << form.what;
    }
    for (const encodedfiles::FORM& form : encodedfiles::FormsBeyondLatin1(text)) {
        CBasket basket;
        EXPECT_FALSE(m_store.ReadBasketText(form.bytes, kPath, &basket)) << form.what;
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // beginning of the message and leaves its ending open.
        EXPECT_EQ(basket.m_strError.rfind(Fill("Basket file \"%s\" is UTF-"), 0), 0u) << basket.m_strError;
        // A refused text must not leave part of its symbols behind in the basket.
        EXPECT_TRUE(basket.m_mapSymbols.empty()) << form.what;
    }
}

// A date in the full ten-character form is replaced when it is impossible or past, and the basket
// still loads. This differs from "1/5/2025" in the fault table, which is refused.
TEST_F(BasketStoreTest, FileModeReplacesBadOrPastDatesWithTheStartTime)
{
    // An impossible month and day, a date years back, and the day just before the start day, which
    // is the nearest date that still counts as past.
    for (const char* date : {"13/45/2025", "01/01/2020", "01/14/2024"}) {
        CBasket basket;
        ASSERT_TRUE(m_store.ReadBasketText(BasketText("ABC", date, {"IBM\t1"}), kPath, &basket)) << date;
        EXPECT_EQ(basket.m_dtExpiration, GetBasketStartTime()) << date;
    }
    CBasket today;
    ASSERT_TRUE(m_store.ReadBasketText(BasketText("ABC", "01/15/2024", {"IBM\t1"}), kPath, &today));
    // The kept date is midnight of the start day, earlier than the start time of 10:30. The test
    // for "past" must therefore compare days, not moments, or a basket expiring today would have
    // its date replaced.
    EXPECT_EQ(today.m_dtExpiration, BASKET_TIME::Date(2024, 1, 15)) << "the start day itself is not in the past";
}

// FALSE as the second argument selects dialog mode, where faults go to the host's boxes. The same
// basket is checked three times with only the date changed.
TEST_F(BasketStoreTest, DialogModeShowsTheFaultInABoxAndStopsBeforeTheShares)
{
    CBasket basket;
    basket.m_strName = "OPENPOSITIONS";
    basket.m_strRatio = "100";
    basket.m_strIndex = "1";
    basket.AddSymbol("IBM", 0);           // 0 shares: only a file-mode check
    basket.m_arrDuplicates.push_back("X");  // likewise
    // No expiration date has been set yet, so the one a new CBasket starts with has to pass as
    // well.
    EXPECT_TRUE(m_store.ValidateBasket(&basket, FALSE));
    EXPECT_TRUE(m_host.boxes.empty());

    basket.m_dtExpiration = BASKET_TIME::Date(2024, 1, 14);
    EXPECT_FALSE(m_store.ValidateBasket(&basket, FALSE));
    // February 2024 has 29 days. The date type must keep this as an invalid date, because rolling
    // it over to 1 March would give a future date that passes.
    basket.m_dtExpiration = BASKET_TIME::Date(2024, 2, 30);
    EXPECT_FALSE(m_store.ValidateBasket(&basket, FALSE));
    // One box for each failed call, in call order. The whole list is compared, so an extra box for
    // the shares or the duplicates would fail here.
    EXPECT_EQ(m_host.boxes, (std::vector<std::string>{"Expiration Date cannot be in the past (Basket OPENPOSITIONS)",
                                                       "Invalid Expiration Date (Basket OPENPOSITIONS)"}));
}

// Goes through a real file both ways, once as a plain and once as a DRM basket, and checks the
// written text as well as the fields read back.
TEST_F(BasketStoreTest, WrittenBasketsReadBackUnchanged)
{
    for (bool drm : {false, true}) {
        CBasket basket;
        basket.m_strName = "ROUND";
        // The ratio is held as text and as a number, and both are set by hand because no reader
        // has filled this basket. The text must come back as "2.50", not shortened to "2.5".
        basket.m_strRatio = "2.50";
        basket.m_dRatio = 2.5;
        basket.m_strIndex = "NDX";
        basket.m_bDRM = drm ? 1 : 0;
        // 2500.125 is exact in a float, so the six decimals in the file are predictable:
        // 2500.125000.
        basket.m_fDRMBase = drm ? 2500.125f : 0.0f;
        basket.m_nABPMV = drm ? 7 : 0;
        basket.m_dtExpiration = BASKET_TIME::Date(2024, 3, 5);
        basket.AddSymbol("IBM", 12.5);
        basket.AddSymbol("BRK.B", 3);
        const std::string path = (m_folder / "ROUND.bsk").string();
        ASSERT_TRUE(m_store.WriteBasketFile(path, &basket)) << basket.m_strError;
        const std::string text = ReadFile("ROUND.bsk");
        EXPECT_NE(text.find(drm ? "[DRM]\r\n1\t2500.125000\r\n" : "[DRM]\r\n0\t0.000000\r\n"), std::string::npos) << text;
        // Month and day are padded with zeros. The reader refuses a short date such as "1/5/2025",
        // so an unpadded date would make a file that cannot be loaded again.
        EXPECT_NE(text.find("[Date]\r\n03/05/2024\r\n[ABPMV]\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("IBM\t12.50\r\n"), std::string::npos) << text;

        CBasket back;
        ASSERT_TRUE(m_store.ReadBasketFile(path, &back)) << back.m_strError;
        EXPECT_EQ(back.m_strName, "ROUND");
        EXPECT_EQ(back.m_strRatio, "2.50");
        EXPECT_EQ(back.m_strIndex, "NDX");
        EXPECT_EQ(back.m_bDRM, basket.m_bDRM);
        EXPECT_FLOAT_EQ(back.m_fDRMBase, basket.m_fDRMBase);
        EXPECT_EQ(back.m_dtExpiration, basket.m_dtExpiration);
        EXPECT_EQ(back.m_nABPMV, basket.m_nABPMV);
        ASSERT_EQ(back.m_mapSymbols.size(), 2u);
        for (const char* symbol : {"IBM", "BRK.B"}) {
            ASSERT_NE(back.GetShares(symbol), nullptr) << symbol;
            EXPECT_DOUBLE_EQ(back.GetShares(symbol)->dQuantity, basket.GetShares(symbol)->dQuantity) << symbol;
            EXPECT_DOUBLE_EQ(back.GetShares(symbol)->dDRMShares, basket.GetShares(symbol)->dDRMShares) << symbol;
        }
        EXPECT_EQ(m_store.FormatBasketFile(&back), text) << "written again, the same bytes";
    }
}

// Makes the save fail at three points: creating the temporary copy, filling it, and creating it in
// a read-only folder. The target must hold its old bytes each time, which works because the new
// text goes to KEEP.bsk.tmp first.
TEST_F(BasketStoreTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    CBasket basket;
    basket.m_strName = "KEEP";
    basket.m_strRatio = "1";
    basket.m_strIndex = "SPX";
    // Fifty lines of at least 12 bytes, such as "SYM0\t10.00\r\n", come to over 600 bytes, far
    // beyond the 64-byte limit set below.
    for (int i = 0; i < 50; ++i)
        basket.AddSymbol("SYM" + std::to_string(i), 10);
    const std::string path = (m_folder / "KEEP.bsk").string();
    const std::string old = "old basket bytes\r\n";
    WriteFile("KEEP.bsk", old);

    // The temporary copy cannot be made.
    std::filesystem::create_directory(m_folder / "KEEP.bsk.tmp");
    // A directory already holds the name of the temporary copy, so no file can be opened under it.
    EXPECT_FALSE(m_store.WriteBasketFile(path, &basket));
    EXPECT_EQ(ReadFile("KEEP.bsk"), old);
    EXPECT_EQ(basket.m_strError.rfind("File exception writing file \"" + path + "\" (error: ", 0), 0u) << basket.m_strError;
    // Frees the name again; otherwise the next save would fail for this same reason and never
    // reach the size limit.
    std::filesystem::remove(m_folder / "KEEP.bsk.tmp");

    // The disk takes a few bytes, then no more.
    basket.m_strError.clear();
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Once it
    // is ignored, the write returns an error that the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit covers the whole process and should
    // be lifted before the test framework writes any output.
    const BOOL written = m_store.WriteBasketFile(path, &basket);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile("KEEP.bsk"), old);
    EXPECT_NE(basket.m_strError.find("File exception writing file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "KEEP.bsk.tmp")) << "the partial copy is removed";

    // A folder that refuses new files (root writes anyway).
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Asks the system instead of assuming the permissions took effect. Where the user can still
    // write, the save would succeed, so the checks are skipped.
    if (::access(m_folder.c_str(), W_OK) != 0) {
        basket.m_strError.clear();
        EXPECT_FALSE(m_store.WriteBasketFile(path, &basket));
        EXPECT_EQ(ReadFile("KEEP.bsk"), old);
        EXPECT_NE(basket.m_strError.find("File exception writing file"), std::string::npos);
    }
}

// Mixes one good basket with a bad one, a second basket of the same name, a file of another type
// and a directory, and checks that each refusal leaves a reason without stopping the load.
TEST_F(BasketStoreTest, TheFolderLoadKeepsGoodAndRefusedBaskets)
{
    WriteFile("GOOD.bsk", BasketText("good", "06/21/2024", {"IBM\t10", "MSFT\t20"}));
    // The upper-case extension is picked up too: the fault for BAD below proves that the file was
    // read.
    WriteFile("bad.BSK", BasketText("BAD", "06/21/2024", {"IBM\t0.4"}));
    WriteFile("ZAGAIN.bsk", BasketText("Good", "06/21/2024", {"IBM\t10"}));
    WriteFile("notes.txt", "x");
    std::filesystem::create_directory(m_folder / "dir.bsk");
    m_store.LoadBaskets();
    EXPECT_EQ(m_store.GetBasketNames(), (std::vector<std::string>{"GOOD"}));
    const std::string folder = m_folder.string();
    // The order is that of the file names compared byte by byte, with capitals before small
    // letters: GOOD.bsk, ZAGAIN.bsk, bad.BSK, dir.bsk. notes.txt leaves no fault because its
    // extension rules it out.
    EXPECT_EQ(m_store.GetRejectedFaults(),
              (std::vector<std::string>{"Duplicate basket exists (Basket GOOD)", "Shares cannot be 0 (Basket BAD, Symbol IBM)",
                                        "File exception reading basket file \"" + folder +
                                            "\\dir.bsk\" (error: Is a directory)"}))
        << "a folder named as a basket file is refused with a reason, not skipped";
    EXPECT_TRUE(m_host.status.empty()) << "the start-up load is quiet";
    ASSERT_NE(m_store.FindBasket("Good"), nullptr);
    EXPECT_EQ(m_store.FindBasket("good")->m_strFilePath, folder + "\\GOOD.bsk");
    // 10 + 20 shares. The refused ZAGAIN.bsk holds only 10, so the sum also shows that the first
    // basket was not overwritten.
    EXPECT_EQ(m_store.FindBasket("GOOD")->GetSharesPerBasket(), 30);

    // A second load adds: the names now loaded are duplicates, reported.
    m_store.LoadBasketDirectory(TRUE);
    EXPECT_EQ(m_store.GetBasketNames().size(), 1u);
    // GOOD.bsk and ZAGAIN.bsk are now both duplicates, and bad.BSK and dir.bsk fail as before,
    // which makes four messages.
    ASSERT_EQ(m_host.status.size(), 4u);
    for (const auto& [text, show] : m_host.status)
        EXPECT_TRUE(show) << text;

    FakeCombo combo;
    combo.AddString("stale");
    // Filling must first drop the "stale" entry. TRUE puts an empty row and "_NAB_" ahead of the
    // baskets, and FALSE lists the baskets alone.
    m_store.FillBasketCombo(combo, TRUE);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"", "_NAB_", "GOOD"}));
    EXPECT_EQ(combo.Data(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(combo.GetCurSel(), -1);
    m_store.FillBasketCombo(combo, FALSE);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"GOOD"}));
}

// The start day is 2024-01-15, so only a file name ending in 20240115 is taken. The undated file
// and the one from the day before are passed over without a message, hence the single status
// entry.
TEST_F(BasketStoreTest, WithTheDateOptionOnlyTheStartDaysFilesLoad)
{
    m_host.dateInName = true;
    WriteFile("ABC.bsk", BasketText("ABC", "06/21/2024", {"IBM\t10"}));
    WriteFile("DEF20240114.bsk", BasketText("DEF", "06/21/2024", {"IBM\t10"}));
    WriteFile("GHI20240115.bsk", BasketText("GHI", "06/21/2024", {"IBM\t10"}));
    m_store.LoadBasketDirectory(TRUE);
    EXPECT_EQ(m_store.GetBasketNames(), (std::vector<std::string>{"GHI"}));
    ASSERT_EQ(m_host.status.size(), 1u);
    // A success carries false as its second value, while the refusals in the folder test carry
    // true.
    EXPECT_EQ(m_host.status[0], std::make_pair(std::string("Basket GHI successfully loaded"), false));
    EXPECT_EQ(m_store.GetBasketFilePath("OpenPositions"), m_folder.string() + "\\OpenPositions20240115.bsk");
    // The path changes straight after the switch, without a new load, so the option has to be read
    // at each call.
    m_host.dateInName = false;
    EXPECT_EQ(m_store.GetBasketFilePath("OpenPositions"), m_folder.string() + "\\OpenPositions.bsk");
}

TEST_F(BasketStoreTest, CarryFactorsFromTheDaysToExpiration)
{
    m_host.carrySell = "5";
    m_host.carryBuy = "3";
    CBasket basket;
    // 90 whole days after the start day; the start time carries 10:30, so midnight of day 91 gives 90.
    basket.m_dtExpiration = BASKET_TIME::Date(2024, 4, 15);
    m_store.UpdateBasketRates(&basket);
    // The rate is a yearly percentage on a 360-day year: 1 + 0.05 * 90 / 360 = 1.0125, and for the
    // buy side 1 + 0.03 * 90 / 360 = 1.0075. The mean is halfway between, 1.01.
    EXPECT_DOUBLE_EQ(basket.m_dCarrySell, 1.0125);
    EXPECT_DOUBLE_EQ(basket.m_dCarryBuy, 1.0075);
    EXPECT_DOUBLE_EQ(basket.m_dCarryMean, 1.01);
    // Midnight of the 16th is 13.5 hours after the 10:30 start, which cuts down to 0 whole days,
    // so no carry is added.
    basket.m_dtExpiration = BASKET_TIME::Date(2024, 1, 16);
    m_store.UpdateBasketRates(&basket);
    EXPECT_DOUBLE_EQ(basket.m_dCarrySell, 1.0) << "tomorrow is 0 whole days away when the start was after midnight";
}

// One function converts both ways: FALSE writes the text from the two values, TRUE reads the
// values from the text.
TEST_F(BasketStoreTest, DrmText)
{
    std::string text;
    int drm = 1;
    float base = 2500;
    m_store.ConvertDrmText(text, drm, base, FALSE);
    EXPECT_EQ(text, "1\t2500.000000");
    // base is not reset here, so the zero in the text comes from the flag: without DRM the base is
    // written as 0.
    drm = 0;
    m_store.ConvertDrmText(text, drm, base, FALSE);
    EXPECT_EQ(text, "0\t0.000000");
    struct Row { const char* text; int drm; float base; };
    // A comma separates as well as a tab, and a flag of 0 discards the base that follows. "11"
    // does not count as 1 just because it starts with it. 1e99 is too large for a float and is
    // held at the largest finite value instead of becoming infinite.
    for (const Row& row : {Row{"1\t2500", 1, 2500}, Row{"1,12.5", 1, 12.5f}, Row{"0\t2500", 0, 0}, Row{"11\t5", 0, 0},
                           Row{"1\t1e99", 1, 3.40282347e38f}}) {
        text = row.text;
        // drm and base keep the previous row's results, so the call has to set both: "0\t2500"
        // must clear the 1 and 12.5 left by the row before.
        m_store.ConvertDrmText(text, drm, base, TRUE);
        EXPECT_EQ(drm, row.drm) << row.text;
        EXPECT_FLOAT_EQ(base, row.base) << row.text;
    }
}
