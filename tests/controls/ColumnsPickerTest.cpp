// The columns picker dialog over its owner: opening from the owner's text, moving columns with the
// buttons, refused moves beeping, OK handing the text back, one picker per owner.

#include "ControlsTestSupport.h"
#include "controls/CColumnsPicker.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/DesktopServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for a window with columns. The slot is handed out by reference, so the picker can be
// registered in it and cleared from it when it closes; each text handed back is kept in order,
// which also shows how often that happened.
class SorterWnd : public CWnd, public IColumnsPickerOwner {
public:
    int columns = 3;
    std::vector<std::string> applied;
    CColumnsPicker* picker = nullptr;
    int GetColumnCount() const override { return columns; }
    void ApplyColumnSettings(const std::string& text) override { applied.push_back(text); }
    CColumnsPicker*& ColumnsPickerSlot() override { return picker; }
};

struct PickerFixture {
    SorterWnd owner;
    std::vector<std::string> sounds;
    PickerFixture()
    {
        EnsureUiApplication();
        owner.CreateEx(0, "Stock Sorter", WS_OVERLAPPED | WS_VISIBLE, RECT{100, 100, 500, 300}, nullptr, 0);
        SetSoundListener([this](const std::string& s) { sounds.push_back(s); });
    }
    // A test that stops early may leave its picker open, so it is destroyed here while the owner
    // still exists. The listener holds a pointer to this fixture and must be removed before the
    // fixture goes.
    ~PickerFixture()
    {
        if (owner.picker)
            owner.picker->DestroyWindow();
        SetSoundListener(nullptr);
    }
    // Valid only while a picker is open: after OK or Cancel the owner's pointer is null.
    CListBox* List(UINT id) { return dynamic_cast<CListBox*>(owner.picker->GetDlgItem(static_cast<int>(id))); }
    // Sends what a button click would send to the dialog, and returns once it has been handled, so
    // results can be checked at once.
    void Press(UINT id) { owner.picker->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0); }
};

TEST(ColumnsPicker, ShowsHidesAndWritesTheTextOnOk)
{
    PickerFixture f;
    // The text holds pairs of name and width, and a width of 0 marks a hidden column: "Size"
    // starts in the available list, the other two in the selected one.
    CColumnsPicker* picker = CColumnsPicker::OpenFor(&f.owner, "Symbol,60,Price,50,Size,0");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(f.owner.picker, picker);
    EXPECT_EQ(CColumnsPicker::OpenFor(&f.owner, "ignored"), picker);  // the open one comes forward
    RECT owner, own;
    f.owner.GetWindowRect(&owner);
    picker->GetWindowRect(&own);
    EXPECT_EQ(own.top, owner.top);
    // Centred over the owner (within the few pixels a window frame may add after placing).
    EXPECT_NEAR(own.left + own.Width() / 2, owner.left + owner.Width() / 2, 3);

    CListBox* available = f.List(IDC_AVAILABLE_COLUMNS);
    CListBox* selected = f.List(IDC_SELECTED_COLUMNS);
    ASSERT_TRUE(available && selected);
    EXPECT_EQ(selected->GetCount(), 2);
    EXPECT_EQ(available->GetText(0), "Size");
    // Each selected row carries its column width as item data, here the 50 of "Price".
    EXPECT_EQ(static_cast<int>(selected->GetItemData(1)), 50);

    selected->SetCurSel(0);
    f.Press(IDC_REMOVE_COLUMN);  // "Symbol" stays and the picker beeps
    EXPECT_EQ(f.sounds, (std::vector<std::string>{"beep 800 200"}));
    EXPECT_EQ(selected->GetCount(), 2);

    available->SetCurSel(0);
    f.Press(IDC_ADD_COLUMN);
    EXPECT_EQ(selected->GetText(2), "Size");
    // The column comes in at the end with a real width in place of its 0, which would have kept it
    // hidden.
    EXPECT_EQ(static_cast<int>(selected->GetItemData(2)), 71);
    selected->SetCurSel(2);
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(picker->GetDlgItem(IDC_COLUMN_SPIN));
    ASSERT_NE(spin, nullptr);
    NMUPDOWN nm{};
    nm.hdr.code = UDN_DELTAPOS;
    nm.hdr.idFrom = IDC_COLUMN_SPIN;
    // A negative delta moves the row up: "Size" goes from index 2 to 1, ahead of "Price", and
    // stays selected.
    nm.iDelta = -1;
    picker->SendMessage(WM_NOTIFY, IDC_COLUMN_SPIN, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(selected->GetText(1), "Size");
    EXPECT_EQ(selected->GetCurSel(), 1);

    f.Press(IDOK);
    // The widths moved along with their names, and each pair ends with a comma, the last one too.
    EXPECT_EQ(f.owner.applied, (std::vector<std::string>{"Symbol,60,Size,71,Price,50,"}));
    EXPECT_EQ(f.owner.picker, nullptr);  // the picker closed and let its owner know
}

TEST(ColumnsPicker, CancelAndEmptyTextApplyNothingOrEmpty)
{
    PickerFixture f;
    ASSERT_NE(CColumnsPicker::OpenFor(&f.owner, "Symbol,60,Price,50,"), nullptr);
    f.Press(IDCANCEL);
    EXPECT_TRUE(f.owner.applied.empty());
    EXPECT_EQ(f.owner.picker, nullptr);

    // Cancel emptied the slot, so this call opens a new picker instead of bringing an old one
    // forward.
    ASSERT_NE(CColumnsPicker::OpenFor(&f.owner, ""), nullptr);
    EXPECT_EQ(f.List(IDC_SELECTED_COLUMNS)->GetCount(), 0);
    f.Press(IDOK);
    // One empty text differs from no text at all: OK reports even an empty selection, while the
    // earlier Cancel added nothing.
    EXPECT_EQ(f.owner.applied, (std::vector<std::string>{""}));
}

}  // namespace
