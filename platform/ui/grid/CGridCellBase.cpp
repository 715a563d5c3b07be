/*
 * Stores one cell's fields behind the owning grid's lock and keeps the grid's row index in step
 * with them. The plain accessors take a CellGuard and then read or store; the Assign functions,
 * WriteLocked, WriteFresh and the refiling functions take no lock and rely on the caller holding
 * it. When a text, key or key text that the index files changes, the new value is stored first and
 * the index is then told the old one. A cell without a grid skips the lock and the reports to the
 * model.
 */
#include "platform/ui/grid/CGridCellBase.h"

#include "platform/ui/grid/CGridModel.h"
#include "platform/ui/grid/CGridRowIndex.h"

namespace {
// Takes the grid's lock for the life of one accessor (cells without a grid need none).
class CellGuard {
public:
    explicit CellGuard(CGridModel* grid) : m_grid(grid)
    {
        if (m_grid)
            m_grid->Lock();
    }
    ~CellGuard()
    {
        if (m_grid)
            m_grid->Unlock();
    }
    CellGuard(const CellGuard&) = delete;
    CellGuard& operator=(const CellGuard&) = delete;

private:
    CGridModel* m_grid;
};
}  // namespace

CGridCellBase::CGridCellBase(CGridModel* grid) : m_pGrid(grid) {}

CGridCellBase::~CGridCellBase() = default;

void CGridCellBase::LockGrid() const
{
    if (m_pGrid)
        m_pGrid->Lock();
}

void CGridCellBase::UnlockGrid() const
{
    if (m_pGrid)
        m_pGrid->Unlock();
}

std::string CGridCellBase::GetText() const
{
    CellGuard g(m_pGrid);
    return m_text;
}

void CGridCellBase::SetText(std::string_view text)
{
    CellGuard g(m_pGrid);
    AssignText(text);
}

// Lock held by the caller. The old text is moved out rather than copied, since the index needs it
// to find the entry to refile; an equal text or a cell not filed by text skips the index.
void CGridCellBase::AssignText(std::string_view text)
{
    if ((m_indexed & CGridRowIndex::kText) && m_text != text) {
        const std::string old = std::move(m_text);
        m_text.assign(text.data(), text.size());
        KeyChanged(CGridRowIndex::kText, old);
        return;
    }
    m_text.assign(text.data(), text.size());
}

bool CGridCellBase::Write(std::optional<std::string_view> text, UINT format, COLORREF textColor,
                          COLORREF backColor, const Stamp* stamp)
{
    CellGuard g(m_pGrid);
    return WriteLocked(text, format, textColor, backColor, stamp);
}

bool CGridCellBase::WriteLocked(std::optional<std::string_view> text, UINT format, COLORREF textColor,
                                COLORREF backColor, const Stamp* stamp)
{
    // Worked out before anything is stored, because the result is the return value; an absent text
    // gives false.
    const bool changed = text && m_text != *text;
    // A cell that already has a key ignores the stamp altogether. A stamp whose own key is 0
    // leaves the cell without one, so the next write stamps it again.
    if (stamp && m_key == 0) {
        if (stamp->key != 0)
            AssignKey(stamp->key);
        if (!stamp->keepKeyText && m_keyText != stamp->keyText)
            AssignKeyText(stamp->keyText);
        if (m_columnId != stamp->columnId)
            m_columnId = stamp->columnId;
        if (m_image != stamp->image)
            m_image = static_cast<int16_t>(stamp->image);
        format |= stamp->format;
    }
    // Bits are only added here: a cell with format 1 written with format 4 ends with 5. Taking a
    // bit away needs SetFormat or Reset.
    format |= m_format;
    if (format != m_format)
        m_format = format;
    // 0 means no colour given, so the cell keeps the one it has; pure black, which is 0 as a
    // COLORREF, is set through SetTextClr.
    if (textColor != 0 && m_crText != textColor)
        m_crText = textColor;
    if (backColor != 0 && m_crBack != backColor)
        m_crBack = backColor;
    if (changed)
        AssignText(*text);
    return changed;
}

bool CGridCellBase::WriteFresh(std::string_view text, UINT format, COLORREF textColor, COLORREF backColor,
                               const Stamp& stamp)
{
    // The short path below stores without comparing, which is right only for an untouched cell; a
    // row handler or another writer may have filled this one already.
    if (m_key != 0 || !m_keyText.empty() || !m_text.empty())
        return WriteLocked(text, format, textColor, backColor, &stamp);
    if (stamp.key != 0)
        AssignKey(stamp.key);
    if (!stamp.keepKeyText && !stamp.keyText.empty())
        AssignKeyText(stamp.keyText);
    m_columnId = stamp.columnId;
    m_image = static_cast<int16_t>(stamp.image);
    m_format |= format | stamp.format;
    if (textColor != 0)
        m_crText = textColor;
    if (backColor != 0)
        m_crBack = backColor;
    // The text was empty before and stays empty, so nothing changed for the caller.
    if (text.empty())
        return false;
    AssignText(text);
    return true;
}

void CGridCellBase::KeyChanged(uint8_t kind, std::string_view oldKey)
{
    if (m_pGrid)
        m_pGrid->m_rowIndex.Refile(this, static_cast<CGridRowIndex::Kind>(kind), oldKey);
}

// Runs after all fields hold their new values, and compares each kind by itself: a copy that
// brings a new text but the same key refiles the text entry alone. The numeric key is turned into
// the index's own form first.
void CGridCellBase::RefileAfter(const std::string& oldText, const std::string& oldKeyText, LONG oldKey)
{
    if ((m_indexed & CGridRowIndex::kText) && oldText != m_text)
        KeyChanged(CGridRowIndex::kText, oldText);
    if ((m_indexed & CGridRowIndex::kKeyText) && oldKeyText != m_keyText)
        KeyChanged(CGridRowIndex::kKeyText, oldKeyText);
    if ((m_indexed & CGridRowIndex::kKey) && oldKey != m_key)
        KeyChanged(CGridRowIndex::kKey, CGridRowIndex::NumericKey(oldKey));
}

bool CGridCellBase::IsEmpty() const
{
    CellGuard g(m_pGrid);
    return m_text.empty();
}

bool CGridCellBase::TextEquals(std::string_view text) const
{
    CellGuard g(m_pGrid);
    return m_text == text;
}

UINT CGridCellBase::GetFormat() const
{
    CellGuard g(m_pGrid);
    return m_format;
}

void CGridCellBase::SetFormat(UINT format)
{
    CellGuard g(m_pGrid);
    m_format = format;
}

int CGridCellBase::GetImage() const
{
    CellGuard g(m_pGrid);
    return m_image;
}

void CGridCellBase::SetImage(int image)
{
    CellGuard g(m_pGrid);
    m_image = static_cast<int16_t>(image);
}

LPARAM CGridCellBase::GetData() const
{
    CellGuard g(m_pGrid);
    return m_data;
}

void CGridCellBase::SetData(LPARAM data)
{
    CellGuard g(m_pGrid);
    m_data = data;
}

COLORREF CGridCellBase::GetTextClr() const
{
    CellGuard g(m_pGrid);
    return m_crText;
}

void CGridCellBase::SetTextClr(COLORREF c)
{
    CellGuard g(m_pGrid);
    m_crText = c;
}

COLORREF CGridCellBase::GetBackClr() const
{
    CellGuard g(m_pGrid);
    return m_crBack;
}

void CGridCellBase::SetBackClr(COLORREF c)
{
    CellGuard g(m_pGrid);
    m_crBack = c;
}

COLORREF CGridCellBase::GetSelTextClr() const
{
    CellGuard g(m_pGrid);
    return m_crSelText;
}

void CGridCellBase::SetSelTextClr(COLORREF c)
{
    CellGuard g(m_pGrid);
    m_crSelText = c;
}

COLORREF CGridCellBase::GetSelBackClr() const
{
    CellGuard g(m_pGrid);
    return m_crSelBack;
}

void CGridCellBase::SetSelBackClr(COLORREF c)
{
    CellGuard g(m_pGrid);
    m_crSelBack = c;
}

int CGridCellBase::GetMargin() const
{
    CellGuard g(m_pGrid);
    return m_margin;
}

void CGridCellBase::SetMargin(int margin)
{
    CellGuard g(m_pGrid);
    m_margin = margin;
}

bool CGridCellBase::GetFont(LOGFONT& out) const
{
    CellGuard g(m_pGrid);
    if (!m_font)
        return false;
    out = *m_font;
    return true;
}

void CGridCellBase::SetFont(const LOGFONT* font)
{
    CellGuard g(m_pGrid);
    if (font)
        m_font = std::make_unique<LOGFONT>(*font);
    else
        m_font.reset();
}

UINT CGridCellBase::GetState() const
{
    CellGuard g(m_pGrid);
    return m_state;
}

void CGridCellBase::SetState(UINT state)
{
    CellGuard g(m_pGrid);
    // The model hears the bits before and after while the lock is still held, so no other change
    // of state can come between the store and the report.
    const UINT before = m_state;
    m_state = static_cast<uint16_t>(state);
    if (m_pGrid)
        m_pGrid->CellStateChanged(this, before, state);
}

int CGridCellBase::GetColumnId() const
{
    CellGuard g(m_pGrid);
    return m_columnId;
}

void CGridCellBase::SetColumnId(int id)
{
    CellGuard g(m_pGrid);
    m_columnId = id;
}

LONG CGridCellBase::GetKey() const
{
    CellGuard g(m_pGrid);
    return m_key;
}

void CGridCellBase::SetKey(LONG key)
{
    CellGuard g(m_pGrid);
    AssignKey(key);
}

// Lock held by the caller. Storing the same key again leaves the index alone.
void CGridCellBase::AssignKey(LONG key)
{
    const LONG old = m_key;
    m_key = key;
    if ((m_indexed & CGridRowIndex::kKey) && old != key)
        KeyChanged(CGridRowIndex::kKey, CGridRowIndex::NumericKey(old));
}

std::string CGridCellBase::GetKeyText() const
{
    CellGuard g(m_pGrid);
    return m_keyText;
}

void CGridCellBase::SetKeyText(std::string_view key)
{
    CellGuard g(m_pGrid);
    AssignKeyText(key);
}

void CGridCellBase::AssignKeyText(std::string_view key)
{
    if ((m_indexed & CGridRowIndex::kKeyText) && m_keyText != key) {
        const std::string old = std::move(m_keyText);
        m_keyText.assign(key.data(), key.size());
        KeyChanged(CGridRowIndex::kKeyText, old);
        return;
    }
    m_keyText.assign(key.data(), key.size());
}

bool CGridCellBase::KeyTextEquals(std::string_view key) const
{
    CellGuard g(m_pGrid);
    return m_keyText == key;
}

void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    if (&other == this)
        return;
    CellGuard g(m_pGrid);
    // Two cells of one grid share one lock, so the second guard gets null and takes nothing; cells
    // of different grids need both locks, as the other cell is read throughout.
    CellGuard go(other.m_pGrid == m_pGrid ? nullptr : other.m_pGrid);
    std::string oldText, oldKeyText;
    const LONG oldKey = m_key;
    // The old values serve the index alone, so cells it does not file are spared two string
    // copies.
    if (m_indexed) {
        oldText = m_text;
        oldKeyText = m_keyText;
    }
    m_text = other.m_text;
    m_keyText = other.m_keyText;
    m_font = other.m_font ? std::make_unique<LOGFONT>(*other.m_font) : nullptr;
    m_data = other.m_data;
    m_format = other.m_format;
    const UINT before = m_state;
    m_state = other.m_state;
    if (m_pGrid)
        m_pGrid->CellStateChanged(this, before, m_state);
    m_image = other.m_image;
    m_crText = other.m_crText;
    m_crBack = other.m_crBack;
    m_crSelText = other.m_crSelText;
    m_crSelBack = other.m_crSelBack;
    m_margin = other.m_margin;
    m_columnId = other.m_columnId;
    m_key = other.m_key;
    if (m_indexed)
        RefileAfter(oldText, oldKeyText, oldKey);
}

void CGridCellBase::Reset()
{
    CellGuard g(m_pGrid);
    std::string oldText, oldKeyText;
    const LONG oldKey = m_key;
    // The strings are moved out for the index here; the clear calls below are still needed, since
    // a moved-from string may hold anything.
    if (m_indexed) {
        oldText = std::move(m_text);
        oldKeyText = std::move(m_keyText);
    }
    m_text.clear();
    m_keyText.clear();
    m_font.reset();
    m_data = 0;
    m_format = GRID_DEFAULT_FORMAT;
    const UINT before = m_state;
    m_state = 0;
    if (m_pGrid)
        m_pGrid->CellStateChanged(this, before, 0);
    m_image = -1;
    // CLR_DEFAULT, and -1 for the margin, are the marks that make painting fall back to the grid's
    // default cell.
    m_crText = m_crBack = m_crSelText = m_crSelBack = CLR_DEFAULT;
    m_margin = -1;
    m_columnId = 0;
    m_key = 0;
    if (m_indexed)
        RefileAfter(oldText, oldKeyText, oldKey);
}
