// The link button and its colour popup: what the owner window hears, keys, pointer moves, accept
// and cancel, and where the popup opens.

#include "ControlsTestSupport.h"
#include "controls/CLinkBtn.h"
#include "controls/CLinkColor.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CButton.h"
#include "platform/ui/SysColors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a link button and its colour popup with window messages and checks what the owner window
// is told. LinkFixture attaches the button to a child of a recording owner, Open clicks it, and
// the tests then send keys or pointer messages to the popup. Each link message the owner receives
// is stored as a Heard, so whole sequences can be compared in order. Group changes carry a link
// index, while the open, close, accept and cancel messages carry a colour.
struct Heard {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// An owner window that records the link messages and, like the tool windows, keeps the group that
// arrives with 6025.
class OwnerWnd : public CWnd {
public:
    std::vector<Heard> heard;
    int group = -1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The range test relies on the link messages having consecutive values from LCN_SELCHANGE
        // to LCN_CANCEL. They are recorded and answered here, and the rest goes to the base class.
        if (message >= LCN_SELCHANGE && message <= LCN_CANCEL) {
            heard.push_back({message, wParam, lParam});
            if (message == LCN_SELCHANGE)
                group = static_cast<int>(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct LinkFixture {
    OwnerWnd owner;
    CButton placeholder;
    // Declared last, so the button is destroyed before the placeholder and the owner it is
    // attached to.
    CLinkBtn button;
    explicit LinkFixture(int startIndex, RECT ownerRect = RECT{50, 50, 350, 250})
    {
        EnsureUiApplication();
        owner.CreateEx(0, "owner", WS_OVERLAPPED | WS_VISIBLE, ownerRect, nullptr, 0);
        placeholder.Create("", WS_CHILD | WS_VISIBLE, RECT{250, 2, 276, 23}, &owner, 1709);
        // The child with this id must already exist, so the placeholder is created first.
        button.SubclassDlgItem(1709, &owner);
        button.SetLinkIndex(startIndex);
        // Setting the index sends the owner no message, so its group is given the same start value
        // by hand.
        owner.group = startIndex;
    }
    CLinkColor* Open()
    {
        // SendMessage returns only after the click is handled, so the popup can be fetched
        // straight away.
        button.SendMessage(BM_CLICK);
        return button.GetPopup();
    }
    void Key(CLinkColor* popup, int vk) { popup->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
};

// The control's id, which arrives as lParam in each link message.
constexpr LPARAM kId = 1709;

TEST(LinkButton, EnterAtOnceAcceptsTheInitialColour)
{
    LinkFixture f(3);
    CLinkColor* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    // Cells count from 0 and links from 1, so link 3 is cell 2.
    EXPECT_EQ(popup->GetChosenCell(), 2);
    f.Key(popup, VK_RETURN);
    const COLORREF c = LinkColourOfIndex(3);
    // The close comes before the accept, and no group change is sent because the colour was never
    // moved.
    EXPECT_EQ(f.owner.heard, (std::vector<Heard>{{LCN_OPEN, c, kId}, {LCN_CLOSE, c, kId}, {LCN_ACCEPT, c, kId}}));
    EXPECT_EQ(f.button.GetPopup(), nullptr);
    EXPECT_EQ(f.owner.group, 3);
}

TEST(LinkButton, KeysWalkTheCycleAndTellTheOwner)
{
    // The first key differs from later ones: UP from a start of 0 tells 0, yet in the last row UP
    // after a told 0 goes on to 11. A told index may therefore equal the current one.
    struct Case {
        int start;
        std::vector<int> keys;
        std::vector<WPARAM> told;  // the 6025 indexes, in order
    } cases[] = {
        {0, {VK_DOWN}, {11}},
        {0, {VK_UP}, {0}},
        {0, {VK_LEFT, VK_DOWN, VK_DOWN}, {0, 1, 2}},
        {5, {VK_UP, VK_UP, VK_UP}, {0, 11, 10}},
    };
    for (const Case& c : cases) {
        // A new fixture for each row starts with an empty record and a closed popup.
        LinkFixture f(c.start);
        CLinkColor* popup = f.Open();
        ASSERT_NE(popup, nullptr);
        for (int key : c.keys)
            f.Key(popup, key);
        std::vector<WPARAM> told;
        for (const Heard& h : f.owner.heard)
            if (h.message == LCN_SELCHANGE)
                told.push_back(h.wParam);
        EXPECT_EQ(told, c.told) << c.start;
        f.Key(popup, VK_SPACE);  // accept
        // Each row has at least one key, so back() has an element; the last index told is the one
        // accepted.
        EXPECT_EQ(f.button.GetLinkIndex(), static_cast<int>(c.told.back()));
        EXPECT_EQ(f.owner.group, static_cast<int>(c.told.back()));
    }
}

TEST(LinkButton, PointerMovesChangeThePictureAndACancelRestoresTheOwnersGroup)
{
    LinkFixture f(0);
    CLinkColor* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> pictures;
    // Cells 2, 3 and 4 are links 3, 4 and 5, whose pictures are numbered two apart. The owner's
    // group follows each move and ends at 5 before anything is accepted.
    for (int cell : {2, 3, 4}) {
        const RECT r = popup->CellRect(cell);
        // The pointer test subtracts the margin first.
        const int m = GetSystemMetrics(SM_CXEDGE);
        popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + 10 + m), static_cast<WORD>(r.top + 5 + m)));
        pictures.push_back(f.button.GetBitmapId());
    }
    EXPECT_EQ(pictures, (std::vector<UINT>{351, 353, 355}));
    EXPECT_EQ(f.owner.group, 5);
    // A release outside the popup cancels: the button and the owner go back to no link.
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-400 & 0xFFFF), 2));
    EXPECT_EQ(f.button.GetBitmapId(), 357u);
    EXPECT_EQ(f.button.GetLinkIndex(), 0);
    EXPECT_EQ(f.owner.group, 0);
    // The group is restored before the close and cancel arrive, so an owner acting on either
    // already has its old group. The three moves and the opening make the record long enough for
    // this range.
    const std::vector<Heard> tail(f.owner.heard.end() - 3, f.owner.heard.end());
    EXPECT_EQ(tail, (std::vector<Heard>{{LCN_SELCHANGE, 0, kId},
                                         {LCN_CLOSE, LINK_NONE_COLOUR, kId},
                                         {LCN_CANCEL, LINK_NONE_COLOUR, kId}}));
    EXPECT_EQ(f.button.GetPopup(), nullptr);
}

TEST(LinkButton, AClickOnAColourSetsItsGroupEvenWithNoMoveBeforeIt)
{
    LinkFixture f(0);
    CLinkColor* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    const RECT r = popup->CellRect(6);   // link 7
    const int m = GetSystemMetrics(SM_CXEDGE);
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 10 + m), static_cast<WORD>(r.top + 5 + m));
    // No WM_MOUSEMOVE is sent, so the press and release must pick the cell from their own
    // position.
    popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    popup->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(f.button.GetLinkIndex(), 7);
    EXPECT_EQ(f.owner.group, 7);
    EXPECT_EQ(f.owner.heard.back(), (Heard{LCN_ACCEPT, LinkColourOfIndex(7), kId}));
    EXPECT_EQ(f.button.GetPopup(), nullptr);
}

TEST(LinkButton, EscapeAfterNoMoveTellsNoGroupChange)
{
    LinkFixture f(11);
    CLinkColor* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    // Index 11 means all links and has its own cell.
    EXPECT_EQ(popup->GetChosenCell(), LINK_ALL_CELL);
    f.Key(popup, VK_ESCAPE);
    for (const Heard& h : f.owner.heard)
        EXPECT_NE(h.message, LCN_SELCHANGE);
    EXPECT_EQ(f.owner.heard.back(), (Heard{LCN_CANCEL, LINK_ALL_COLOUR, kId}));
}

TEST(LinkButton, PopupNearTheScreenBottomOpensAboveTheButton)
{
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The owner ends 10 pixels above the screen bottom and is only 50 high, which leaves too
    // little room under the button for the popup.
    LinkFixture f(1, RECT{50, screenH - 60, 350, screenH - 10});
    CLinkColor* popup = f.Open();
    ASSERT_NE(popup, nullptr);
    RECT button, shown;
    f.button.GetWindowRect(&button);
    popup->GetWindowRect(&shown);
    // One pixel of overlap with the button's top edge is allowed.
    EXPECT_LE(shown.bottom, button.top + 1);
    EXPECT_LE(shown.bottom, screenH);
    f.Key(popup, VK_ESCAPE);
}

TEST(LinkButton, SetColorOutsideTheTable)
{
    // This button has no window; its colour, picture and index work without one.
    CLinkBtn button;
    button.SetColor(0x00123456);
    EXPECT_EQ(button.GetBitmapId(), 359u);
    // A colour that is not in the table is treated as index 11.
    EXPECT_EQ(button.GetLinkIndex(), 11);
    button.SetLinkIndex(42);  // out of range: keeps the colour
    EXPECT_EQ(button.GetColor(), 0x00123456u);
}

}  // namespace
