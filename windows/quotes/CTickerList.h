#pragma once
// The one-column list of ticker rows, shared by the ticker and the personal ticker. Each row owns a
// private copy of a wire record (cancel, reject, execution or text) with the time it was made, and is
// drawn from it as one line of text, so painting never reads the session's data. The font follows
// the window's width (about 95 characters across). Adding, dropping, locking and repainting rows are
// the quick list's.

#include <cstdint>
#include <map>
#include <memory>

#include "controls/CQuickList.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CPen.h"
#include "protocol/CMessage.h"

class CTickerList : public CQuickList {
public:
    // The data of one row: its record copy and its stamp (seconds since 1970).
    class CTickerData {
    public:
        CTickerData(std::unique_ptr<CMessage, void (*)(CMessage*)> record, int64_t time)
            : m_record(std::move(record)), m_time(time)
        {
        }
        const CMessage& Record() const { return *m_record; }
        int64_t Time() const { return m_time; }

    private:
        std::unique_ptr<CMessage, void (*)(CMessage*)> m_record;
        int64_t m_time;
        int m_spare = 0;
    };

    CTickerList() = default;
    ~CTickerList() override;

    // A row for a copy of a record (203, 204, 205 or 210) with the list's row height, the text colour,
    // black background, added at the head and marked for repaint. Any thread.
    void AddRecord(const CMessage& record, int64_t time, COLORREF textColor);
    // A text row (type 210) holding at most 511 characters of the text. Any thread.
    void AddText(const std::string& text, int64_t time, COLORREF textColor);

    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;

    // Becomes the window's pane `id`: rows stack from the bottom on black. A stored font without a face
    // becomes Courier New, 16 high, semi-bold; one without a height gets 16 (interface thread).
    BOOL InitPane(UINT id, CWnd* owner, LOGFONT& windowFont);
    // Draws with the window's font.
    void UseFont(CFont* font, const LOGFONT& lf);

    // Rebuilds the font for a client width and gives every row the new height (interface thread).
    void ScaleFontToWidth(UINT type, int cx, int cy);
    CBrush* GetBrush(COLORREF color);
    CPen* GetPen(COLORREF color);

    int GetRowHeight() const { return m_nRowHeight.load(); }
    // The text and colour of the row at index (newest first), as drawn; false past the end.
    bool GetRowText(int index, std::string& text, COLORREF& color);

private:
    void AddRow(std::unique_ptr<CMessage, void (*)(CMessage*)> record, int64_t time, COLORREF textColor);

    std::atomic<int> m_nRowHeight{14};
    std::map<COLORREF, std::unique_ptr<CBrush>> m_brushes;
    std::map<COLORREF, std::unique_ptr<CPen>> m_pens;
};
