/*
 * Edits one dispersion strategy in memory and loads, saves or deletes it as a file. m_rows is the
 * working list; the table is a view of it, rebuilt by ShowRows after each change. Loading parses
 * the whole file before touching m_rows, and saving gathers the rows, the flag and the version
 * text into one DISPERSION_FILE. The combo box lists the strategy files found in the folder, and
 * its text names the file to save or delete. Names must pass IsStrategyNameSafe before a path is
 * built from them for file access.
 */
#include "windows/baskets/CDispersionSettings.h"

#include "platform/ui/CEdit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/CFileReplace.h"
#include "foundation/TextHelpers.h"
#include "platform/core/Paths.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionLog.h"
#include "session/ISessionSettings.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/model/DispersionInput.h"

namespace {

// A strategy file holds at most 50 rows of 16 bytes after its version text; nothing past this is read.
constexpr std::streamsize kMaxFileBytes = 1 << 20;

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII letters.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CDispersionSettings::CDispersionSettings(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int style)
    : CBaseDlg(session, settings, style)
{
}

CDispersionSettings::~CDispersionSettings() = default;

const CMessageMap* CDispersionSettings::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(kAdd, &CDispersionSettings::OnAdd)
                                       .OnCommand(kRemove, &CDispersionSettings::OnRemove)
                                       .OnCommand(kClear, &CDispersionSettings::OnClear)
                                       .OnControl(CBN_SELCHANGE, kStrategy, &CDispersionSettings::OnSelectStrategy)
                                       .OnCommand(kSave, &CDispersionSettings::OnSave)
                                       .OnCommand(kDelete, &CDispersionSettings::OnDelete);
    return &map;
}

// Does not check the name itself; LoadStrategy, OnSave and OnDelete do that before they use the
// path.
std::string CDispersionSettings::StrategyPath(const std::string& name)
{
    return MapStoredPath(StrategyStoredPath(name));
}

COLORREF CDispersionSettings::SchemeColor(int type, COLORREF fallback) const
{
    COLORREF color = fallback;
    if (SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(type, color);
    return color;
}

// Null when the control is missing or is not a combo box, so callers test the result.
CComboBox* CDispersionSettings::StrategyCombo() const { return dynamic_cast<CComboBox*>(GetDlgItem(kStrategy)); }

BOOL CDispersionSettings::OnInitDialog()
{
    // The colours come first because the brush, the list background and later the rows and edit
    // fields all use them.
    m_crBack = SchemeColor(COLOR_DEFAULT_BACKGROUND, RGB(0, 0, 0));
    m_crText = SchemeColor(COLOR_DEFAULT_TEXT, RGB(255, 255, 255));
    m_pBackBrush = std::make_unique<CBrush>(m_crBack);
    CBaseDlg::OnInitDialog();

    m_pList = std::make_unique<CDispersionList>();
    if (m_pList->Init(kListFrame, this, FALSE, TRUE, static_cast<int>(CDispersionRows::kMaxRows))) {
        m_pList->SetFontSpec("Arial", 0.06f, 2, 600);
        m_pList->SetAltFontSpec("Arial", 0.02f, 2, 600, 0, 0, 0);
        m_pList->SetMinAutoSizeWidth(200);
        // The shares 0.33, 0.33 and 0.34 add up to the full width. The order of the columns must
        // match the order in which CDispersionList::ShowRows pushes its values: start, end,
        // percentage.
        const struct { const char* caption; float share; int type; int decimals; } columns[] = {
            {"Time From", 0.33f, 4, 0}, {"Time To", 0.33f, 4, 0}, {"Percentage", 0.34f, 5, 1}};
        for (const auto& c : columns) {
            CFastList::CCVColInfo info;
            info.nMinWidth = 60;
            info.fWidthRatio = c.share;
            info.nType = c.type;
            info.nDecimals = c.decimals;
            info.strCaption = c.caption;
            m_pList->m_Columns.push_back(info);
        }
        m_pList->SetShowHeader(TRUE);
        m_pList->SetHeaderTextColor(RGB(0, 0, 0));
        m_pList->SetHeaderBkColor(RGB(153, 149, 149));
        m_pList->SetHorzGridLines(TRUE);
        m_pList->SetVertGridLines(TRUE);
        m_pList->SetAutoSizeColumns(TRUE);
        m_pList->m_nSelectMode = 1;
        m_pList->RecalcColumnWidths(0);
        m_pList->SetBkColor(m_crBack);
        m_pList->m_bAscending = TRUE;
        m_pList->Redraw();
    }

    // The font is a member because the controls refer to it without owning it; it has to live as
    // long as they do.
    m_editFont.CreateFont(16, 20, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Black");
    for (int id : {kStart, kEnd, kPercent, kStrategy})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_editFont);

    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        // The stored rectangle holds edges while SetWindowPos wants a size: left 100 and right 500
        // give a width of 400.
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    FillStrategyCombo();
    m_nDispersionFlag = 1;
    CheckDlgButton(kUseDispersion, 1);
    return TRUE;
}

void CDispersionSettings::ShowRows()
{
    if (m_pList)
        m_pList->ShowRows(m_rows.Rows(), m_crText, m_crBack);
    Invalidate();
}

void CDispersionSettings::EmptyEdits()
{
    for (int id : {kStart, kEnd, kPercent})
        SetDlgItemText(id, "");
}

// The fields are emptied only after a row was taken, so a refused entry stays there to be
// corrected. The focus returns to the start time in both cases.
bool CDispersionSettings::AddRow(int32_t start, int32_t end, double percentage)
{
    const bool added = m_rows.Add(Dispersion{start, end, percentage});
    if (added) {
        ShowRows();
        EmptyEdits();
    }
    GotoDlgCtrl(GetDlgItem(kStart));
    return added;
}

void CDispersionSettings::OnAdd()
{
    Dispersion row;
    std::string fault;
    // The percentage already in the list is passed along with the typed row. On a fault the text
    // is shown and neither the list nor the fields change.
    if (!ReadDispersionRow(GetDlgItemText(kStart), GetDlgItemText(kEnd), CEdit::ReadNumberIn(*this, kPercent),
                           m_rows.TotalPercentage(), row, &fault)) {
        AfxMessageBox(fault, MB_OK);
        return;
    }
    AddRow(row.start, row.end, row.percentage);
}

// The list reports the start time of the selected row, not its index. Start times identify a row
// because a repeated start is not accepted, so the first match is the right one and the loop can
// stop there.
void CDispersionSettings::OnRemove()
{
    int32_t start = 0;
    if (!m_pList || !m_pList->FirstSelectedStart(start))
        return;
    const auto& rows = m_rows.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].start == start) {
            m_rows.RemoveAt(i);
            break;
        }
    ShowRows();
}

// Empties the working list and the fields. The strategy file, the flag and the version text stay
// as they are.
void CDispersionSettings::OnClear()
{
    m_rows.Clear();
    EmptyEdits();
    ShowRows();
}

void CDispersionSettings::FillStrategyCombo()
{
    CComboBox* combo = StrategyCombo();
    if (!combo)
        return;
    combo->ResetContent();
    std::error_code error;
    const std::string folder = FindFileNoCase(MapStoredPath(kAsoFolder));
    // With the error code, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code kindError;
        if (entry.is_directory(kindError))
            continue;
        const std::filesystem::path& path = entry.path();
        // The extension is compared in lower case, so "Alpha.ASO" is listed too, as "Alpha".
        if (Lower(path.extension().string()) != ".aso")
            continue;
        combo->AddString(path.stem().string());
    }
}

void CDispersionSettings::LoadStrategy(const std::string& name)
{
    if (!IsStrategyNameSafe(name))
        return;
    const std::string path = FindFileNoCase(StrategyPath(name));
    // A file that cannot be read, or that holds no strategy, leaves the rows as they are, with a word.
    auto refuse = [&](const std::string& why) {
        const std::string text = "'" + path + "' was not loaded: it " + why + ". Nothing was changed.";
        if (SessionLog())
            SessionLog()->WriteLog(text);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        refuse(std::string("could not be opened (") + std::strerror(errno) + ")");
        return;
    }
    std::string bytes(static_cast<size_t>(kMaxFileBytes), '\0');
    // A file shorter than the limit ends the read early and sets the stream's fail state, so the
    // result is judged by gcount: a 900 byte file leaves 900 bytes after the resize.
    in.read(bytes.data(), kMaxFileBytes);
    bytes.resize(static_cast<size_t>(in.gcount()));
    const DISPERSION_READ read = ParseDispersionFile(bytes);
    if (!IsStrategyRead(read)) {
        refuse("is not a dispersion strategy");
        return;
    }
    // From here on the old rows are given up. The parse had to succeed first, which is what lets a
    // refused file leave everything unchanged.
    m_rows.Clear();
    // A file that lacks the version or the flag keeps the value held before, which the next save
    // then writes.
    if (read.hasVersion)
        m_strVersion = read.file.version;
    if (read.hasFlag) {
        m_nDispersionFlag = read.file.flag;
        CheckDlgButton(kUseDispersion, m_nDispersionFlag ? 1 : 0);
    }
    // Adds to m_rows directly, because AddRow would redraw the table, empty the fields and move
    // the focus for each row. A repeated start in the file is dropped here as well.
    for (const Dispersion& row : read.file.rows)
        m_rows.Add(row);
    ShowRows();
    // A file that breaks off still counts as loaded: the rows read up to that point are already
    // shown when this message appears.
    if (!read.complete)
        AfxMessageBox("Attempted to access " + path + " past its end.", MB_OK | MB_ICONEXCLAMATION);
}

void CDispersionSettings::OnSelectStrategy()
{
    CComboBox* combo = StrategyCombo();
    const int sel = combo ? combo->GetCurSel() : -1;
    if (sel < 0)
        return;
    LoadStrategy(combo->GetLBText(sel));
}

// The check box has no click handler, so its state reaches m_nDispersionFlag here. On failure the
// function returns false and the caller shows the fault text.
bool CDispersionSettings::StoreStrategy(const std::string& name, std::string& fault)
{
    m_nDispersionFlag = IsDlgButtonChecked(kUseDispersion) ? 1 : 0;
    DISPERSION_FILE file;
    file.version = m_strVersion;
    file.flag = m_nDispersionFlag;
    file.rows = m_rows.Rows();
    return ReplaceFile(FindFileNoCase(StrategyPath(name)), FormatDispersionFile(file), std::string(), &fault);
}

void CDispersionSettings::OnSave()
{
    CComboBox* combo = StrategyCombo();
    if (!combo)
        return;
    // Taken from the text and not from the selection, so a new name can be typed. It is copied
    // before the refill below empties the combo box.
    const std::string name = combo->GetWindowText();
    if (!IsStrategyNameSafe(name))
        return;
    std::string fault;
    if (!StoreStrategy(name, fault)) {
        AfxMessageBox("The strategy could not be saved to " + StrategyPath(name) + ": " + fault, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FillStrategyCombo();
    // The refill cleared the text, so the name is put back and a second save goes to the same
    // strategy.
    combo->SetWindowText(name);
}

void CDispersionSettings::OnDelete()
{
    CComboBox* combo = StrategyCombo();
    if (!combo)
        return;
    const std::string name = combo->GetWindowText();
    if (!IsStrategyNameSafe(name))
        return;
    const std::string path = FindFileNoCase(StrategyPath(name));
    if (std::remove(path.c_str()) != 0) {
        // errno is copied at once, since building the message may make library calls that change
        // it.
        const int cause = errno;
        std::string text;
        if (cause == ENOENT || cause == ENOTDIR)
            text = path + " was not found.";
        else if (cause == EACCES || cause == EPERM || cause == EROFS)
            text = "Access to " + path + " was denied.";
        else
            text = "An unexpected error occurred while accessing " + path + ".";
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FillStrategyCombo();
    // The rows go even if they were loaded from another strategy or never saved. The flag and the
    // version text stay.
    m_rows.Clear();
    ShowRows();
}

// Digits, the period and Tab skip CBaseDlg's key handling and go straight to CDialog, so they
// reach the edit fields as typing. Other key presses take the CBaseDlg route, and messages other
// than WM_KEYDOWN go to CDialog.
BOOL CDispersionSettings::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(msg->wParam & 0xFF);
        const bool typing = (key >= '0' && key <= '9') || key == VK_OEM_PERIOD || key == VK_TAB;
        if (!typing)
            return CBaseDlg::PreTranslateMessage(msg);
    }
    return CDialog::PreTranslateMessage(msg);
}

void CDispersionSettings::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void CDispersionSettings::OnDestroy()
{
    if (m_pSettings)
        GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}

void CDispersionSettings::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    Invalidate();
}

// Edit controls get the scheme colours. The text background must match the brush, or the letters
// would stand in boxes of another colour. The brush stays owned by m_pBackBrush, so the caller
// must not delete it.
CBrush* CDispersionSettings::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor != CTLCOLOR_EDIT)
        return CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
    dc->SetTextColor(m_crText);
    dc->SetBkColor(m_crBack);
    return m_pBackBrush.get();
}
