#pragma once
// One cell of the grid: its text and look, its state bits and the program's own stamps on it (an
// integer column id, a numeric key and a key text; some windows call the column id the cell's "tag").
//
// A cell keeps its address while its row exists, whatever rows or columns move around it, so windows
// may hold cell pointers (the stock sorter queues them for its flash timer). Every accessor takes the
// owning grid's lock, so a network thread may write a cell while the interface thread paints.

#include "platform/core/WinTypes.h"
#include "platform/ui/grid/GridDefs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CGridModel;

class CGridCellBase {
public:
    explicit CGridCellBase(CGridModel* grid = nullptr);
    ~CGridCellBase();
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    CGridModel* GetGrid() const { return m_pGrid; }

    // Text and look.
    std::string GetText() const;
    void SetText(std::string_view text);
    bool IsEmpty() const;
    UINT GetFormat() const;
    void SetFormat(UINT format);
    int GetImage() const;  // index into the grid's image strip; -1 (a new cell) shows none
    void SetImage(int image);
    LPARAM GetData() const;
    void SetData(LPARAM data);
    // Colours are CLR_DEFAULT until set: the grid's default cell for the cell's kind applies then.
    COLORREF GetTextClr() const;
    void SetTextClr(COLORREF c);
    COLORREF GetBackClr() const;
    void SetBackClr(COLORREF c);
    COLORREF GetSelTextClr() const;
    void SetSelTextClr(COLORREF c);
    COLORREF GetSelBackClr() const;
    void SetSelBackClr(COLORREF c);
    // Inner margin in pixels; -1 until set (the default cell's applies).
    int GetMargin() const;
    void SetMargin(int margin);
    // The cell's own font, or false when it uses the default cell's.
    bool GetFont(LOGFONT& out) const;
    void SetFont(const LOGFONT* font);  // null: back to the default cell's font

    // State bits GVIS_*. Selection and focus are normally changed through the grid.
    UINT GetState() const;
    void SetState(UINT state);
    bool IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
    bool IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
    bool IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }

    // Program stamps.
    int GetColumnId() const;
    void SetColumnId(int id);
    LONG GetKey() const;
    void SetKey(LONG key);
    std::string GetKeyText() const;
    void SetKeyText(std::string_view key);
    bool KeyTextEquals(std::string_view key) const;
    bool TextEquals(std::string_view text) const;

    // What a row writer stamps on a cell that has no key yet (GetKey() == 0).
    struct Stamp {
        LONG key = 0;  // 0: the key stays 0
        std::string_view keyText;
        bool keepKeyText = false;  // the writer knows the key text is right: it is not compared
        int columnId = 0;
        int image = 0;
        UINT format = 0;  // or-ed into the format
    };
    // A row writer's whole write of the cell under one hold of the grid's lock, each field stored only
    // where it differs, so that a cell rewritten with its own values dirties none of its lines: a cell
    // without a key first takes `stamp` (when given), then `format` is or-ed into the format, the
    // colours that are not 0 are set and the text (none: it stays) is written. True when the text changed.
    bool Write(std::optional<std::string_view> text, UINT format, COLORREF textColor, COLORREF backColor,
               const Stamp* stamp);
    // Write for a caller that holds the grid's lock already (a row writer holding it for a whole record).
    bool WriteLocked(std::optional<std::string_view> text, UINT format, COLORREF textColor, COLORREF backColor,
                     const Stamp* stamp);
    // WriteLocked for a cell of a row just inserted: a cell with no key, key text or text yet takes the
    // stamp, format, colours and text without comparing; any other cell goes through WriteLocked.
    bool WriteFresh(std::string_view text, UINT format, COLORREF textColor, COLORREF backColor, const Stamp& stamp);

    // Takes over text, look, state and stamps of another cell (not its grid).
    void CopyFrom(const CGridCellBase& other);
    // Back to a new cell's values (text, stamps, colours, state, data, image, format, margin, font).
    void Reset();

private:
    friend class CGridModel;
    friend class CGridCtrl;
    friend class CGridRowIndex;

    // Re-files the cell in its grid's row index after a key, key text or text change.
    void KeyChanged(uint8_t kind, std::string_view oldKey);
    // After a change that may touch several keys at once (a copy, a reset).
    void RefileAfter(const std::string& oldText, const std::string& oldKeyText, LONG oldKey);

    // The setters' stores with the grid's lock held.
    void AssignText(std::string_view text);
    void AssignKey(LONG key);
    void AssignKeyText(std::string_view key);

    void LockGrid() const;
    void UnlockGrid() const;

    // What a write compares and a paint reads first comes first, and the whole cell is 128 bytes, so a
    // pool's cells (carved from page-aligned blocks) each sit on two cache lines of their own and a
    // cell rewritten with its own values touches as few of them as it can. Everything a row writer's
    // write reads, the index marks a changed text consults included, is on the first line: a write
    // then misses once per cell, and a row's misses can all be asked for ahead of its writes.
    CGridModel* m_pGrid;
    std::string m_text;
    UINT m_format = GRID_DEFAULT_FORMAT;
    COLORREF m_crText = CLR_DEFAULT;
    COLORREF m_crBack = CLR_DEFAULT;
    LONG m_key = 0;
    int m_columnId = 0;
    int16_t m_image = -1;   // no image; an index into an image strip, far below 2^15
    uint8_t m_indexed = 0;  // the row index kinds that file this cell (CGridRowIndex::Kind bits)
    std::string m_keyText;
    uint16_t m_state = 0;   // GVIS_* bits
    COLORREF m_crSelText = CLR_DEFAULT;
    COLORREF m_crSelBack = CLR_DEFAULT;
    int m_margin = -1;
    std::unique_ptr<LOGFONT> m_font;
    LPARAM m_data = 0;
};
