// Drawing through CDC: a window painted in WM_PAINT and captured shows the expected pixels.

#include "platform/ui/CDC.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

namespace {

// Paints into real windows and memory bitmaps, then checks the result pixel by pixel or by
// measured text size. The window tests build a CWnd whose handlers do the drawing, capture it into
// a CBitmap and read single pixels back. The text tests use a CDC without a window, because
// measuring needs only a selected font. Tests that use a window or a device context call
// EnsureUiApplication first. The font record test needs neither and only compares structures.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The order of drawing matters: the blue fill comes first, and each later shape covers part of it.
class PaintedWnd : public CWnd {
public:
    int paints = 0;
    void OnPaint() override
    {
        ++paints;
        CPaintDC dc(this);
        RECT client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBlue);

        CPen red(PS_SOLID, 1, kRed);
        // SelectObject returns the pen it replaces. It is put back at the end because both local
        // pens are destroyed before dc.
        CPen* old = dc.SelectObject(&red);
        dc.MoveTo(0, 10);
        dc.LineTo(20, 10);  // the end point is not drawn

        // PS_INSIDEFRAME keeps the whole pen width within the rectangle. With right edge 60
        // excluded, the left side covers x 30 to 32 and the right side 57 to 59.
        CPen frame(PS_INSIDEFRAME, 3, kRed);
        dc.SelectObject(&frame);
        // Without the null brush, Rectangle would fill its inside and hide the blue expected at
        // (33, 45).
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(30, 30, 60, 60);
        dc.SelectObject(old);

        // A back buffer drawn green, copied in.
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap buffer;
        buffer.CreateCompatibleBitmap(&dc, 10, 10);
        CBitmap* oldBitmap = memory.SelectObject(&buffer);
        memory.FillSolidRect(0, 0, 10, 10, kGreen);
        dc.BitBlt(70, 0, 10, 10, &memory, 0, 0, SRCCOPY);
        // buffer is destroyed before memory, so it must not still be selected there.
        memory.SelectObject(oldBitmap);
    }
};

TEST(Drawing, WindowPaintedThroughTheContextShowsTheExpectedPixels)
{
    EnsureUiApplication();
    PaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "paint", WS_OVERLAPPED, RECT{0, 0, 100, 80}, nullptr, 0));
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&wnd));
    // Only a lower bound, since the number of repaints is not part of the contract.
    EXPECT_GE(wnd.paints, 1);
    // Most points sit in pairs on both sides of an edge, so a shift of one pixel fails: x 19 is
    // red and 20 blue for the line, 59 red and 60 blue for the frame.
    struct Pixel {
        int x, y;
        COLORREF expected;
        const char* what;
    } pixels[] = {
        {5, 5, kBlue, "background"},
        {0, 10, kRed, "line start"},
        {19, 10, kRed, "line before its end point"},
        {20, 10, kBlue, "line end point left out"},
        {30, 30, kRed, "frame corner"},
        {32, 45, kRed, "frame is 3 pixels wide, inside"},
        {33, 45, kBlue, "hollow inside"},
        {59, 59, kRed, "frame's last pixel is inside the rectangle"},
        {60, 45, kBlue, "right edge excluded"},
        {75, 5, kGreen, "back buffer copied"},
        {80, 5, kBlue, "back buffer's width"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(shot.GetPixel(p.x, p.y), p.expected) << p.what;
}

TEST(Drawing, ParentColoursItsControlsThroughCtlColor)
{
    EnsureUiApplication();
    struct Parent : CWnd {
        // The brushes are members because OnCtlColor hands out their addresses, which must stay
        // valid after it returns.
        CBrush black{RGB(0, 0, 0)};
        CBrush dialog{RGB(0, 128, 0)};
        CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
        {
            if (kind == CTLCOLOR_EDIT) {
                dc->SetTextColor(RGB(255, 255, 255));
                dc->SetBkColor(RGB(0, 0, 0));
                return &black;
            }
            if (kind == CTLCOLOR_DLG)
                return &dialog;
            return CWnd::OnCtlColor(dc, wnd, kind);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, "p", WS_OVERLAPPED, RECT{0, 0, 120, 60}, nullptr, 0));
    // Declared after parent, so the child is destroyed first.
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 34}, &parent, 1));
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&parent));
    // (60, 22) is the centre of the edit, whose text is empty, so no glyph can cover it.
    EXPECT_EQ(shot.GetPixel(60, 22), RGB(0, 0, 0)) << "inside the edit";
    EXPECT_EQ(shot.GetPixel(3, 50), RGB(0, 128, 0)) << "the dialog's own background";
}

TEST(Drawing, DrawTextMeasuresAndElides)
{
    EnsureUiApplication();
    CDC dc;  // measuring only
    CFont font;
    LOGFONT lf{};
    // A negative height asks for the character height, a positive one for the whole line cell.
    lf.lfHeight = -12;
    lf.SetFaceName("Arial");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    const SIZE wide = dc.GetTextExtent("WWWWWWWWWW");
    const SIZE narrow = dc.GetTextExtent("iiiiiiiiii");
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_GT(wide.cy, 10);
    // DT_CALCRECT draws nothing and writes the measured size into r, so an empty rectangle will
    // do.
    RECT r{0, 0, 0, 0};
    dc.DrawText("Level 2", &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), dc.GetTextExtent("Level 2").cx);
    EXPECT_EQ(r.Height(), wide.cy);
}

// Draft-quality text (monochrome, as the price lists draw it) is placed by whole-pixel advances: a
// string measures what its characters measure one by one, and a repeated pair of glyphs is drawn at a
// steady pitch. Placed by unhinted widths, prices showed gaps ("54 .12") on a real display.
TEST(Drawing, DraftTextIsPlacedByWholePixelAdvances)
{
    EnsureUiApplication();
    for (const char* face : {"Arial", "MS Sans Serif", "Courier New"}) {
        for (int height : {-9, -10, -11, -12, -14, -15, 16, 20}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            LOGFONT lf{};
            lf.lfHeight = height;
            lf.lfQuality = DRAFT_QUALITY;
            lf.SetFaceName(face);
            CFont font;
            font.CreateFontIndirect(&lf);
            CDC measure;
            measure.SelectObject(&font);
            int sum = 0;
            for (char c : std::string("54.12"))
                sum += measure.GetTextExtent(std::string(1, c)).cx;
            // Fractional advances or kerning would make the whole string differ from the sum of
            // its characters.
            EXPECT_EQ(measure.GetTextExtent("54.12").cx, sum);

            CDC screen;
            CDC memory;
            memory.CreateCompatibleDC(&screen);
            CBitmap picture;
            picture.CreateCompatibleBitmap(&screen, 300, 40);
            CBitmap* old = memory.SelectObject(&picture);
            memory.FillSolidRect(0, 0, 300, 40, RGB(255, 255, 255));
            memory.SelectObject(&font);
            memory.SetBkMode(TRANSPARENT);
            memory.SetTextColor(RGB(0, 0, 0));
            memory.TextOut(4, 4, "1.1.1.1.1.1.1.1");
            // The bitmap is released from the context before its pixels are read.
            memory.SelectObject(old);
            // The left edge of every glyph's ink, from the columns that hold any.
            std::vector<int> starts;
            bool before = false;
            for (int x = 0; x < 300; ++x) {
                bool ink = false;
                for (int y = 0; y < 40 && !ink; ++y)
                    ink = picture.GetPixel(x, y) != RGB(255, 255, 255);
                // A glyph starts where an inked column follows a blank one. Glyphs that touch
                // would merge into one start.
                if (ink && !before)
                    starts.push_back(x);
                before = ink;
            }
            // Eight ones and seven points. This must stop the test on failure, as the loop below
            // reads starts[0] and starts[2].
            ASSERT_EQ(starts.size(), 15u);
            // Compares each glyph with the one two places back, which is the same character,
            // because a one and a point have different blank space on their left. The pair 0 and 2
            // is the reference, so checking begins at 3.
            for (size_t i = 3; i < starts.size(); ++i)
                EXPECT_EQ(starts[i] - starts[i - 2], starts[2] - starts[0]) << "glyph " << i;
        }
    }
}

TEST(Drawing, FontRecordRoundTripsUnchanged)
{
    LOGFONT lf{};
    lf.lfHeight = 20;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    lf.SetFaceName("Haettenschweiler");
    CFont font;
    font.CreateFontIndirect(&lf);
    LOGFONT back{};
    // The size of the record in bytes: five 4-byte numbers, eight single bytes and a 32-byte face
    // name.
    EXPECT_EQ(font.GetLogFont(&back), 60);
    // The record keeps the face name asked for, even where ResolveFace would name a substitute.
    EXPECT_EQ(back, lf);
    EXPECT_EQ(CFont::ResolveFace("Arial"), "Liberation Sans");
    EXPECT_EQ(CFont::ResolveFace("Courier New"), "Liberation Mono");

    // A face name of 32 characters keeps 31 and its terminator.
    LOGFONT longName{};
    longName.SetFaceName(std::string(40, 'x'));
    EXPECT_EQ(longName.FaceName(), std::string(31, 'x'));
}

}  // namespace
