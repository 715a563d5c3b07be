// A "," typed with real X keys where a trader types it: in the stop box's Size it is the Level 2 window's
// "Reduce Size To Next 1000" (3000 becomes 2000), in its Stop Price a character of the price; "1,000" and
// "1,234.50" go into the Risk Monitor's Trader Information (Max Stock Price, Max Gross Loss, Balance) and
// Basket Order Entry's price adjustment as typed, as every other price field takes them: no refusal box,
// and Apply sends the numbers typed.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackRiskDesk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class CommaFieldsDesktopTest : public DesktopFixture {
protected:
    // What the field at (x, y) of `w` holds, read back through the clipboard: click, select all, copy.
    std::string FieldText(const DesktopWindow& w, int x, int y)
    {
        m_run.ClickIn(w, x, y);
        return CopiedText();
    }
    // Types `text` over what the field at (x, y) holds.
    void TypeInto(const DesktopWindow& w, int x, int y, const std::string& text)
    {
        m_run.ClickIn(w, x, y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(text);
    }
    // No window came up since `before` (a refusal box) once the program is quiet.
    bool NoNewWindow(const std::set<unsigned long>& before)
    {
        m_run.WaitSettled(1000, 10000);
        for (unsigned long id : Shown())
            if (!before.count(id))
                return false;
        return true;
    }
};

}  // namespace

// Shift+N on a Level 2 window opens the stop box. Size 3000, then ",": the size step's row the box declares
// on its Size hands it to the window's "Reduce Size To Next 1000", which makes it 2000; "," typed into Stop Price stays there ("1,000"). Submit says what Size reads (the
// step wrote over a size being typed), and Submit again sends 2000 shares.
TEST_F(CommaFieldsDesktopTest, TheStopBoxsCommaStepsItsSizeAndIsACharacterOfItsStopPrice)
{
    DesktopWindow level2;
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnIbm(level2));
    DesktopWindow box;
    ASSERT_NO_FATAL_FAILURE(OpenStopBoxByKey(box));
    m_run.Geometry(box);
    // The box's controls share its width as its template lays them out (327 dialog units wide); the edits'
    // middle is 35 units down: Stop Price at 34, Size at 248.
    const auto at = [&](int dluX) { return box.width * dluX / 327; };
    const int y = DluY(35);
    const int sizeX = at(248), stopX = at(34);
    TypeInto(box, sizeX, y, "3000");
    m_run.Keys("End comma");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return FieldText(box, sizeX, y) == "2000"; }, 10000))
        << "Size reads \"" << FieldText(box, sizeX, y) << "\" after the \",\"";
    TypeInto(box, stopX, y, "1,000");
    EXPECT_EQ(FieldText(box, stopX, y), "1,000") << "the price field did not take \"1,000\" as typed";
    EXPECT_EQ(FieldText(box, sizeX, y), "2000") << "the \",\" of the price stepped the size";
    // A stop the box sends (1,000 is beyond twice IBM's close). The step wrote over the size being typed, so
    // Submit first says what Size reads (a box, nothing sent); Submit again sends it.
    TypeInto(box, stopX, y, "260");
    const std::set<unsigned long> shown = Shown();
    m_run.ClickIn(box, at(310), y);   // Submit
    DesktopWindow told;
    ASSERT_TRUE(WaitNewWindow(shown, told)) << "Submit said nothing of the size stepped under the typing";
    EXPECT_TRUE(Orders().empty());
    m_run.WaitFocus(told);
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(told.id); }, 10000));
    m_run.ClickIn(box, at(310), y);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders().empty(); })) << "Submit sent no order";
    EXPECT_EQ(Orders().back().quantity, 2000);
    EXPECT_FLOAT_EQ(Orders().back().stopPrice, 260.0f);
    ASSERT_TRUE(m_run.CloseProgram());
}

// Basket Order Entry's price adjustment box (template 280: 270,85 in dialog units) takes "1,000" and
// "1,234.50" key by key: no refusal box comes up on the way, and the box reads what was typed.
TEST_F(CommaFieldsDesktopTest, TheBasketPriceAdjustmentTakesThousandsAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(7);
    DesktopWindow basket;
    ASSERT_TRUE(m_run.WaitWindow("Basket Order Entry", basket, true)) << "the Windows menu opened no basket window";
    m_run.Move(basket, 300, 40);
    m_run.Raise(basket);
    const int adjustX = DluX(290), adjustY = DluY(91);
    for (const std::string text : {"1,000", "1,234.50"}) {
        SCOPED_TRACE(text);
        const std::set<unsigned long> before = Shown();
        TypeInto(basket, adjustX, adjustY, text);
        EXPECT_TRUE(NoNewWindow(before)) << "a box came up while typing";
        CloseNewWindows(before);
        EXPECT_EQ(FieldText(basket, adjustX, adjustY), text);
    }
    EXPECT_TRUE(m_run.ProgramRunning());
}

namespace {

// One trader with limits, linked from the Risk Monitor.
class CommaFieldsRiskDesktopTest : public CommaFieldsDesktopTest {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        CLoopbackRiskDesk::TRADER ann;
        ann.id = 101;
        ann.branch = "A";
        ann.login = "ann";
        ann.account = "ACC101";
        ann.name = "Ann";
        ann.openingEquity = 1000;
        ann.limits = true;
        ann.balance = 1000;
        m_desk.SetTraders({ann});
        m_desk.Install(m_run.Server());
    }
    CLoopbackRiskDesk m_desk;
};

}  // namespace

// Trader Information: "1,234.50" in Balance, "1,000" in Max Gross Loss and "1,234.50" in Max Stock Price,
// then Apply: no refusal, the update is asked, and the limits sent carry the numbers typed.
TEST_F(CommaFieldsRiskDesktopTest, TraderInformationTakesThousandsAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // The Windows menu's "Risk Monitor" (32 chosen items below the first).
    OpenFromWindowsMenu(32);
    DesktopWindow monitor;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor", monitor)) << "the Windows menu opened no risk monitor";
    m_run.Move(monitor, 300, 60);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_desk.Linked().empty(); }, 30000)) << "no trader linked";
    // Link Account, then Trader Information (the second command once linked) on the first row.
    ContextCommand(monitor, 60, 28, 1);
    DesktopWindow linked;
    ASSERT_TRUE(m_run.WaitWindow("Risk Monitor linked as ann", linked)) << "the caption shows no link";
    ContextCommand(monitor, 60, 28, 2);
    DesktopWindow info;
    ASSERT_TRUE(m_run.WaitWindow("Trader Information", info)) << "no Trader Information dialog";
    // The fields' middles in dialog units: Balance (235, 58), Max Gross Loss (105, 100), Max Stock Price
    // (235, 128).
    TypeInto(info, DluX(235), DluY(58), "1,234.50");
    TypeInto(info, DluX(105), DluY(100), "1,000");
    TypeInto(info, DluX(235), DluY(128), "1,234.50");
    EXPECT_EQ(FieldText(info, DluX(235), DluY(58)), "1,234.50");
    EXPECT_EQ(FieldText(info, DluX(105), DluY(100)), "1,000");
    EXPECT_EQ(FieldText(info, DluX(235), DluY(128)), "1,234.50");
    m_run.Keys("Return");
    DesktopWindow confirm;
    ASSERT_TRUE(m_run.WaitWindow("Update Trader Information", confirm)) << "Apply asked nothing (refused?)";
    m_run.Click(confirm.x + confirm.width - 138, confirm.y + confirm.height - 24);   // Yes
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Received<CMsgRisk>(CONNECTION_ORDER, M_RISK).empty(); }))
        << "no limits reached the server";
    const CMsgRisk sent = Received<CMsgRisk>(CONNECTION_ORDER, M_RISK).back();
    EXPECT_DOUBLE_EQ(double{sent.balance}, 1234.5);
    EXPECT_DOUBLE_EQ(double{sent.maxGrossLoss}, 1000.0);
    EXPECT_FLOAT_EQ(sent.maxStockPrice, 1234.5f);
    EXPECT_TRUE(m_run.ProgramRunning());
}
