// The Basket Manager on a real X display: opened from the stored layout, "New" brings up the "Basket
// Information" editor, the trader types a basket of two symbols the cache has never seen and presses OK:
// the basket file lands in the basket folder and the server reads a Level 1 subscription for each symbol.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

class BasketManagerDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins();
    }
    size_t Level1Subscriptions(const std::string& symbol)
    {
        return Subscriptions(symbol, [](const CMsgSubscribe& s) { return s.kind == 0 && (s.flags & kSubscribeLevel1); });
    }
    std::string BasketText(const std::string& name) const
    {
        std::ifstream in(m_run.Folder() + "/Baskets/" + name + ".bsk", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A point of a dialog in its template's units (8-point dialog font).
    static int X(int dlu) { return DluX(dlu); }
    static int Y(int dlu) { return DluY(dlu); }
    void TypeInto(const DesktopWindow& w, int dluX, int dluY, const std::string& text)
    {
        m_run.ClickIn(w, X(dluX), Y(dluY));
        m_run.Keys("ctrl+a");
        m_run.Type(text);
    }
};

TEST_F(BasketManagerDesktop, ANewBasketIsSavedAndItsSymbolsSubscribed)
{
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=165",
                           "[Window settings\\Window 01]Window rectangle=420,60,400,40"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

    DesktopWindow manager;
    ASSERT_TRUE(m_run.WaitWindow("Basket Manager", manager)) << "the layout opened no Basket Manager";
    ASSERT_TRUE(m_run.Geometry(manager));
    m_run.ClickIn(manager, X(150), Y(22));  // "New"
    DesktopWindow editor;
    ASSERT_TRUE(m_run.WaitWindow("Basket Information", editor)) << "New opened no editor";
    ASSERT_TRUE(m_run.Geometry(editor));

    TypeInto(editor, 80, 12, "abc");
    TypeInto(editor, 80, 28, "100");
    TypeInto(editor, 80, 44, "spx");
    for (const auto& [symbol, shares] : {std::pair{"qqqx", "3"}, std::pair{"zzyz", "4"}}) {
        TypeInto(editor, 63, 92, symbol);
        TypeInto(editor, 147, 92, shares);
        m_run.Keys("Return");  // "Add" is the default button
    }
    m_run.ClickIn(editor, X(161), Y(221));  // "OK"

    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !BasketText("ABC").empty(); }))
        << "no basket file; program log:\n" << m_run.LogText().substr(0, 4000);
    const std::string text = BasketText("ABC");
    EXPECT_NE(text.find("[Name]\r\nABC\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Index]\r\nSPX\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("QQQX\t3.00\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ZZYZ\t4.00\r\n"), std::string::npos) << text;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Level1Subscriptions("QQQX") >= 1 && Level1Subscriptions("ZZYZ") >= 1; }))
        << "the new basket's symbols were not subscribed";
    // The file is written before the editor goes, so its unmap can still be on its way.
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Basket Information").empty(); }))
        << "OK did not close the editor";
}

}  // namespace
