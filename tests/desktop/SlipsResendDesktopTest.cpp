// A locate rejected with an offered price, on a real X display: the Level 2 window's Locate Stock key
// (bound to F8 in the profile) sends the locate, the desk rejects it offering the shares at 3.50, and
// the "Locate Stock Suggested Price" question shows on top; a click on YES sends the locate again at
// that price, a click on NO sends nothing.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/DataRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

constexpr const char* kCaption = "Locate Stock Suggested Price";

class SlipsResendDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        // A locate without a price is refused with an offer; any other order stays open.
        m_desk.SetRule([](const CMsgOrder& o) {
            CLoopbackOrderDesk::Answer a;
            if (o.market == kLocateMarket && o.price == 0) {
                a.reject = true;
                a.rejectPrice = 3.5f;
                a.rejectReason = "Hard to borrow";
            }
            return a;
        });
        AcceptLogins("ACC-1 ~");
        // F8 (scan code 66): Locate Stock in the Level 2 window.
        m_run.AddProfileLines({"[Keyboard Map Settings]229=66"});
    }

    // The Level 2 window from the Windows menu's first item, beside the main window, showing MSFT.
    void OpenLevel2OnMsft()
    {
        std::set<unsigned long> before;
        for (const DesktopWindow& w : m_run.Windows("", true))
            before.insert(w.id);
        OpenFromWindowsMenu(0);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
            // The Level 2 window itself, not a pop-up it or the program shows beside it (its click
            // sheet, the menu going, the Message Center).
            for (const DesktopWindow& w : m_run.Windows("", true)) {
                const std::string name = m_run.WindowName(w);
                if (!before.count(w.id) && w.width > 200 && !name.empty() && name != "Click" &&
                    name != "Message Center")
                    return m_level2 = w, true;
            }
            return false;
        })) << "the Windows menu opened no Level 2 window";
        m_run.Move(m_level2, 320, 40);
        // A first symbol typed into a new window is sometimes lost under load; a trader types it again.
        ASSERT_TRUE(m_run.EnterText(m_level2, 40, 12, "msft",
                                    [&] { return m_run.WindowName(m_level2).rfind("MSFT - ", 0) == 0; }))
            << "the Level 2 window never showed MSFT";
    }

    std::vector<CMsgOrder> Locates()
    {
        return Orders([](const CMsgOrder& order) { return order.market == kLocateMarket; });
    }

    // Sends a locate by key and waits for the question it brings back.
    bool LocateAndWaitQuestion(size_t locatesBefore, DesktopWindow& question)
    {
        m_run.ClickIn(m_level2, 40, 12);
        m_run.Keys("F8");
        if (!CDesktopRun::WaitUntil([&] { return Locates().size() == locatesBefore + 1; }))
            return false;
        return m_run.WaitWindow(kCaption, question);
    }

    // The dialog's buttons (dialog units 62..112 and 124..174 across, 56..70 down).
    void ClickYes(const DesktopWindow& w) { m_run.Click(w.x + DluX(87), w.y + 102); }
    void ClickNo(const DesktopWindow& w) { m_run.Click(w.x + DluX(149), w.y + 102); }
    bool WaitQuestionGone()
    {
        return CDesktopRun::WaitUntil([&] { return m_run.Windows(kCaption).empty(); });
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
    DesktopWindow m_level2;
};

TEST_F(SlipsResendDesktopTest, ALocateRejectedWithAnOfferIsTakenWithYesAndDroppedWithNo)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenLevel2OnMsft();
    ASSERT_FALSE(HasFatalFailure());

    DesktopWindow question;
    ASSERT_TRUE(LocateAndWaitQuestion(0, question)) << "no question after the priced reject";
    const int32_t shares = Locates()[0].quantity;
    ClickYes(question);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Locates().size() == 2; })) << "YES sent nothing";
    ASSERT_TRUE(WaitQuestionGone()) << "YES left the question open";
    const CMsgOrder resent = Locates()[1];
    EXPECT_EQ(resent.Symbol(), "MSFT");
    EXPECT_EQ(resent.side, 1);
    EXPECT_EQ(resent.orderType, 2);
    EXPECT_FLOAT_EQ(resent.price, 3.5f);
    EXPECT_EQ(resent.quantity, shares);
    EXPECT_EQ(m_run.CountLog("***** Slips Resend - Send Order: BUY"), 1u);

    // NO: the question goes and the next thing the desk sees is the next locate, not a resend.
    ASSERT_TRUE(LocateAndWaitQuestion(2, question));
    ClickNo(question);
    ASSERT_TRUE(WaitQuestionGone()) << "NO left the question open";
    ASSERT_TRUE(LocateAndWaitQuestion(3, question));
    const std::vector<CMsgOrder> locates = Locates();
    ASSERT_EQ(locates.size(), 4u);
    EXPECT_EQ(locates[3].price, 0.0f) << "NO sent the offered locate";
    ClickNo(question);
    ASSERT_TRUE(WaitQuestionGone());
    EXPECT_EQ(m_run.CountLog("***** Slips Resend - Send Order:"), 1u);
}

}  // namespace
