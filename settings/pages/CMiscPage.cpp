/*
 * Runs a settings page for folders, colours, line spacing, a few display switches, four market
 * maker dialogs and the saving and loading of whole layouts. Most edits stay in working copies,
 * m_colors above all, until OnOK writes them to the settings block and the host's ECN colours and
 * refreshes the quote windows. Folder choices, saving to the custom scheme and loading a layout
 * take effect at once. A click on a colour row passes from the list to the page, which remembers
 * the row's colour type for OnChangeColor. Layout saving and loading close the host's windows
 * first and open them again afterwards.
 */
#include "settings/pages/CMiscPage.h"

#include <cmath>
#include <fstream>
#include <mutex>

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CommonDialogs.h"
#include "settings/CIniStore.h"
#include "settings/ColorScheme.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/ISettingsHost.h"
#include "settings/pages/PageHelpers.h"

namespace {
constexpr int kLogFolder = 1009, kProfileFolder = 1021, kSpacing = 1621, kSpacingBar = 1622, kListFrame = 1087;
constexpr int kChangeColor = 1053, kSaveToCustom = 1272, kScheme = 1271, kEcnScheme = 1273;
constexpr int kSaveLayout = 33032, kLoadLayout = 33033;
constexpr UINT kRaiseSheet = WM_APP + 0x132;   // the sheet back on top of the windows a layout reopened
// Runs parallel to kMMKinds: the button at an index opens the kind at the same index, and
// m_mmDialogs uses that index too.
constexpr int kMMButtons[4] = {1723, 33035, 33036, 33037};
constexpr MM_DIALOG kMMKinds[4] = {MM_DIALOG::Lowercase, MM_DIALOG::Color, MM_DIALOG::Underline, MM_DIALOG::Hide};
constexpr const char* kLayoutFilter = "(*.ini)|*.ini|All Files (*.*)|*.*||";
constexpr COLORREF kWhite = 0xFFFFFF;
// Marks a type without a stored colour. An RGB colour has a zero top byte, so it cannot equal this
// value.
constexpr COLORREF kNoColor = 0xFFFFFFFF;
}  // namespace

// Hands the click to the page, so that selection is handled in one place. The point is moved from
// the list's coordinates to the page's by way of the screen, and the page's handler turns it back.
void CMiscPage::PageColorList::OnLButtonDown(UINT flags, POINT point)
{
    CWnd* page = GetParent();
    if (!page)
        return;
    ClientToScreen(&point);
    page->ScreenToClient(&point);
    page->OnLButtonDown(flags, point);
}

CMiscPage::CMiscPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_host(host), m_settings(host.Settings()) {}

// Windows still open are destroyed here, before the members that own the dialog objects go. Those
// already closed are skipped.
CMiscPage::~CMiscPage()
{
    for (auto& dialog : m_mmDialogs)
        if (dialog && dialog->IsWindow())
            dialog->DestroyWindow();
}

const CMessageMap* CMiscPage::GetMessageMap() const
{
    // The market maker buttons need two ranges because 1723 does not adjoin 33035 to 33037. Both
    // lead to one handler, which tells them apart by id.
    static const CMessageMap map = CMessageMap(CPropertyPage::GetMessageMap())
                                       .OnCommand(1012, &CMiscPage::OnBrowseLogFolder)
                                       .OnCommand(1022, &CMiscPage::OnBrowseProfileFolder)
                                       .OnCommand(kSaveToCustom, &CMiscPage::OnSaveToCustom)
                                       .OnCommand(kChangeColor, &CMiscPage::OnChangeColor)
                                       .OnCommand(kSaveLayout, &CMiscPage::OnSaveLayout)
                                       .OnCommand(kLoadLayout, &CMiscPage::OnLoadLayout)
                                       .OnCommandRange(1723, 1723, &CMiscPage::OnMarketMakerDialog)
                                       .OnCommandRange(33035, 33037, &CMiscPage::OnMarketMakerDialog)
                                       .OnControl(CBN_SELCHANGE, kScheme, &CMiscPage::OnColorScheme)
                                       .OnControl(CBN_SELCHANGE, kEcnScheme, &CMiscPage::OnEcnColorScheme)
                                       .On(kRaiseSheet, &CMiscPage::OnRaiseSheet);
    return &map;
}

void CMiscPage::DoDataExchange(CDataExchange* dx)
{
    // The spacing box is read-only: the page writes it from its value and never reads the value back.
    if (!dx->m_bSaveAndValidate)
        DDX_Number(dx, kSpacing, m_lineSpacing);
    DDX_Check(dx, 1475, m_askSaveLayout);
    DDX_Check(dx, 1476, m_highlightMM);
    DDX_Check(dx, 1477, m_nyseKeepPriceLevel);
    DDX_Check(dx, 1478, m_openBookKeepPriceLevel);
}

// Shared by OnInitDialog and OnLoadLayout. The folders go straight into their boxes, having no
// fields, while the other values reach the controls only with the next UpdateData(FALSE). Colours
// and schemes are loaded separately by the callers.
void CMiscPage::LoadWorkingValues()
{
    SetDlgItemText(kLogFolder, m_settings.logDirectory);
    SetDlgItemText(kProfileFolder, m_settings.profileDirectory);
    m_askSaveLayout = m_settings.layout.trading.askSaveLayout;
    m_highlightMM = m_settings.layout.options.highlightMM;
    m_nyseKeepPriceLevel = m_settings.layout.options.nyseKeepPriceLevel;
    m_openBookKeepPriceLevel = m_settings.layout.options.openBookKeepPriceLevel;
    m_lineSpacing = m_settings.layout.level2Spacing;
}

BOOL CMiscPage::OnInitDialog()
{
    LoadWorkingValues();
    // There is no selected row yet. OnLButtonDown enables the button once a row is hit.
    EnableItem(*this, kChangeColor, false);
    // The page edits this copy, so a changed colour does not reach the block before OnOK or
    // OnSaveToCustom.
    for (const auto& [type, color] : m_settings.layout.colors)
        m_colors.SetAt(type, color);

    m_colorList = std::make_unique<PageColorList>();
    if (m_colorList->Init(kListFrame, this, TRUE, TRUE, m_colors.GetCount() + 1)) {
        m_colorList->m_bAscending = TRUE;
        m_colorList->RecalcColumnWidths(0);
        m_colorList->SetBkColor(kWhite);
        m_colorList->m_strSample = "TEST";
        m_colorList->LoadColors(m_colors);
        RECT client;
        m_colorList->GetClientRect(&client);
        // The list is sent its own client size, so that its size handling runs again now that
        // columns and rows are in place.
        m_colorList->SendMessage(WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }

    m_colorScheme = m_settings.layout.colorScheme;
    m_ecnColorScheme = m_settings.layout.ecnColorScheme;
    // Both combos list the same schemes in numeric order, and a scheme's number is used directly
    // as its row, here and when the selection is read. This needs the first scheme to be 0.
    for (const auto& [id, selected] : {std::pair{kScheme, m_colorScheme}, std::pair{kEcnScheme, m_ecnColorScheme}})
        if (CComboBox* combo = PageCombo(*this, id)) {
            combo->ResetContent();
            for (int scheme = COLOR_SCHEME_PRO; scheme <= COLOR_SCHEME_CUSTOM; ++scheme)
                combo->AddString(GetColorSchemeName(scheme));
            combo->SetCurSel(selected);
        }
    // Saving to custom is offered only while a built-in scheme is chosen. OnColorScheme applies
    // the same test.
    EnableItem(*this, kSaveToCustom, m_colorScheme < COLOR_SCHEME_CUSTOM);
    if (m_host.GetTraderId() == 0) {
        EnableItem(*this, kSaveLayout, false);
        EnableItem(*this, kLoadLayout, false);
    }
    return CPropertyPage::OnInitDialog();
}

// Searches from the first row and sets the index only when it finds one. The result points into
// the list's own rows, so callers hold the m_Items lock while they use it.
CColorList::CQuickItem* CMiscPage::RowOfType(int type, int* index) const
{
    // Rows are found by their colour type, so a map without some types still finds the right row.
    if (!m_colorList)
        return nullptr;
    for (int i = 0; i < m_colorList->GetItemCount(); ++i) {
        CColorList::CQuickItem* item = m_colorList->GetItem(i);
        if (item && item->m_pData && CColorList::CodeOf(item->m_pData) == type) {
            if (index)
                *index = i;
            return item;
        }
    }
    return nullptr;
}

// Takes clicks on the page as well as those passed on by the list, always in page coordinates. The
// previous row is deselected first, then the row under the point is selected and its type and
// colour are remembered.
void CMiscPage::OnLButtonDown(UINT flags, POINT point)
{
    if (!m_colorList) {
        CPropertyPage::OnLButtonDown(flags, point);
        return;
    }
    // Converted in a copy, because the base handler at the end needs the point in page
    // coordinates.
    POINT inList = point;
    ClientToScreen(&inList);
    m_colorList->ScreenToClient(&inList);
    {
        // The lock covers the lookup, change and redraw of the old row, and is released before the
        // hit test.
        std::lock_guard hold(m_colorList->m_Items.Lock());
        if (m_selectedType != -1) {
            int index = -1;
            CColorList::CQuickItem* item = RowOfType(m_selectedType, &index);
            if (!item)
                return;
            item->m_bSelected = FALSE;
            RECT r;
            m_colorList->GetItemRect(&r, index);
            m_colorList->DrawItemNow(&m_colorList->m_MemDC, item, &r);
        }
    }
    const int hit = m_colorList->HitTest(inList);
    m_colorList->SelectItemAt(inList);
    if (hit >= 0) {
        int type = -1;
        {
            std::lock_guard hold(m_colorList->m_Items.Lock());
            CColorList::CQuickItem* item = m_colorList->GetItem(hit);
            if (!item || !item->m_pData)
                return;
            type = CColorList::CodeOf(item->m_pData);
        }
        // The type is kept rather than the row number, because RowOfType can find it again after
        // the list has been rebuilt.
        m_selectedType = type;
        EnableItem(*this, kChangeColor, true);
        // If the map has no entry for the type, the marker value remains as the colour.
        COLORREF color = kNoColor;
        m_colors.Lookup(type, color);
        m_selectedColor = color;
    }
    CPropertyPage::OnLButtonDown(flags, point);
}

void CMiscPage::OnChangeColor()
{
    CColorDialog dialog(m_selectedColor, CC_FULLOPEN | CC_RGBINIT, this);
    dialog.DoModal();  // after Cancel the dialog still holds the starting colour
    const COLORREF color = dialog.GetColor();
    if (m_selectedType == -1 || !m_colorList)
        return;
    // Changes the working copy. The rows below are only its display.
    m_colors.SetAt(m_selectedType, color);
    {
        std::lock_guard hold(m_colorList->m_Items.Lock());
        // Choosing an ECN text colour previews it on the seven price level rows, with the ECN's
        // name as the sample. The sample is picked by the distance from the INET type, so the
        // types for INET, BATS and ARCA must stay consecutive and in that order.
        if (m_selectedType >= COLOR_INET_FOREGROUND && m_selectedType <= COLOR_ARCA_FOREGROUND) {
            // White is stored like other colours but gets no preview: the sample and the text of
            // the rows stay as they were.
            if (color != kWhite) {
                static const char* const kSamples[] = {"INET", "BATS", "ARCA"};
                m_colorList->m_strSample = kSamples[m_selectedType - COLOR_INET_FOREGROUND];
                for (int level = COLOR_PRICE_LEVEL_1; level <= COLOR_PRICE_LEVEL_7; ++level)
                    if (CColorList::CQuickItem* row = RowOfType(level))
                        row->m_crText = color;
            }
        } else if (m_selectedType >= COLOR_PRICE_LEVEL_TEXT_1 && m_selectedType <= COLOR_PRICE_LEVEL_TEXT_7) {
            m_colorList->m_strSample = "TEST";
            // The distance from the first text type is itself used as the row's type. The third
            // text colour gives 2, which is the third price level only while the levels are
            // numbered from 0.
            if (CColorList::CQuickItem* row = RowOfType(m_selectedType - COLOR_PRICE_LEVEL_TEXT_1))
                row->m_crText = color;
        }
        // The row of the chosen type shows the colour as its background, even when the type is a
        // text colour.
        if (CColorList::CQuickItem* row = RowOfType(m_selectedType))
            row->m_crBack = color;
    }
    m_colorList->Redraw();
}

// Rows are deleted and made anew from m_colors, so row pointers and indexes taken earlier no
// longer hold.
void CMiscPage::ReloadList()
{
    if (!m_colorList)
        return;
    m_colorList->DeleteAllItems();
    m_colorList->LoadColors(m_colors);
}

// Fills the working colours from the chosen scheme: custom takes the host's session colours, the
// others are built. Nothing reaches the block here. OnLoadLayout also calls this to bring the page
// into line with a loaded file.
void CMiscPage::OnColorScheme()
{
    CComboBox* combo = PageCombo(*this, kScheme);
    if (!combo)
        return;
    m_colorScheme = combo->GetCurSel();
    if (m_colorScheme == COLOR_SCHEME_CUSTOM) {
        for (const auto& [type, color] : m_host.SessionColors())
            m_colors.SetAt(type, color);
    } else {
        BuildColorScheme(m_colorScheme, m_colors);
    }
    EnableItem(*this, kSaveToCustom, m_colorScheme < COLOR_SCHEME_CUSTOM);
    ReloadList();
    // The rebuilt list has no highlighted row, so a new click is needed before a colour can be
    // changed.
    EnableItem(*this, kChangeColor, false);
}

// Only remembers the choice. The host's ECN colours are rebuilt from it in OnOK.
void CMiscPage::OnEcnColorScheme()
{
    if (CComboBox* combo = PageCombo(*this, kEcnScheme))
        m_ecnColorScheme = combo->GetCurSel();
}

// Writes the working colours to the block and the session colours at once, so choosing custom
// later brings them back. The scheme number itself waits for OnOK.
void CMiscPage::OnSaveToCustom()
{
    m_colorScheme = COLOR_SCHEME_CUSTOM;
    for (const auto& [type, color] : m_colors) {
        m_settings.layout.colors.SetAt(type, color);
        m_host.SessionColors().SetAt(type, color);
    }
}

// Writes the one box through its own exchange. UpdateData(FALSE) would also reset the check boxes
// to their fields and lose ticks not yet read.
void CMiscPage::ShowSpacing()
{
    CDataExchange dx(this, FALSE);
    DDX_Number(&dx, kSpacing, m_lineSpacing);
}

// The bar serves as an up and down button: up raises the spacing, and paging or jumping to an end
// moves one step as well.
void CMiscPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar || bar->GetDlgCtrlID() != kSpacingBar) {
        UpdateData(FALSE);
        return;
    }
    float v = m_lineSpacing;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
    case SB_TOP:
        // Steps are 0.05 below 1.0 and 0.25 from there up: 0.95 goes to 1.0, then to 1.25. The way
        // down uses the small step at exactly 1.0, so it returns by 1.0 to 0.95.
        v = std::min(kMaxSpacing, v + (v < 1.0f ? 0.05f : 0.25f));
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
    case SB_BOTTOM:
        v = std::max(kMinSpacing, v - (v <= 1.0f ? 0.05f : 0.25f));
        break;
    default:
        CPropertyPage::OnVScroll(code, pos, bar);
        return;
    }
    // Kept on the 0.05 grid, so repeated float steps land exactly on 1.0 and never drift past it.
    m_lineSpacing = std::round(v * 20.0f) / 20.0f;
    ShowSpacing();
}

void CMiscPage::OnBrowseLogFolder()
{
    const std::string chosen = BrowseForFolder(this, "Select Directory", m_settings.logDirectory);
    // An empty result keeps the old folder. A chosen one goes into the block at once, and the box
    // is updated too, since OnOK copies the box's text back.
    if (!chosen.empty())
        m_settings.logDirectory = chosen;
    SetDlgItemText(kLogFolder, m_settings.logDirectory);
}

void CMiscPage::OnBrowseProfileFolder()
{
    const std::string chosen = BrowseForFolder(this, "Select Directory", m_settings.profileDirectory);
    if (!chosen.empty())
        m_settings.profileDirectory = chosen;
    SetDlgItemText(kProfileFolder, m_settings.profileDirectory);
}

// Keeps one dialog for each kind. Pressing a button again shows the dialog still open instead of
// making a second, and the page owns what the host creates.
void CMiscPage::OnMarketMakerDialog(UINT id)
{
    for (int i = 0; i < 4; ++i) {
        if (kMMButtons[i] != static_cast<int>(id))
            continue;
        // A dialog closed by its OK or Cancel is made again on the next press.
        if (m_mmDialogs[i] && !m_mmDialogs[i]->IsWindow())
            m_mmDialogs[i].reset();
        if (!m_mmDialogs[i])
            m_mmDialogs[i].reset(m_host.CreateMarketMakerDialog(kMMKinds[i], this));
        if (m_mmDialogs[i] && m_mmDialogs[i]->IsWindow())
            m_mmDialogs[i]->ShowWindow(SW_SHOW);
    }
}

// The windows a layout opens again come up behind the settings sheet the trader is working in.
void CMiscPage::KeepSheetOnTop()
{
    // After the windows have shown: a window's show waits for the queue, as this does.
    PostMessage(kRaiseSheet);
}

LRESULT CMiscPage::OnRaiseSheet(WPARAM, LPARAM)
{
    // This runs later, from the message queue, so the sheet and its window are looked up afresh.
    if (CPropertySheet* sheet = GetSheet(); sheet && sheet->GetSafeHwnd())
        sheet->SetForegroundWindow();
    return 0;
}

// Saves the block as it stands once the windows are closed. Working values that OnOK has not yet
// stored are not in the file.
void CMiscPage::OnSaveLayout()
{
    CFileDialog dialog(FALSE, "ini", "*.ini", OFN_OVERWRITEPROMPT, kLayoutFilter, this);
    dialog.SetInitialFolder(m_host.ProfileFolder());
    if (dialog.DoModal() != IDOK)
        return;
    m_host.CloseAllDialogs();
    std::string reason;
    const bool saved = SaveProfile(m_settings, dialog.GetPathName(), false, &reason);
    // The windows come back whether or not the save worked, and a failure is reported only after
    // that.
    m_host.OpenDialogs();
    KeepSheetOnTop();
    if (!saved) {
        m_host.WriteLog("Layout not saved to '" + dialog.GetPathName() + "': " + reason);
        MessageBox("The layout could not be saved to '" + dialog.GetPathName() + "':\n" + reason,
                   std::string(), MB_OK | MB_ICONERROR);
    }
}

void CMiscPage::OnLoadLayout()
{
    CFileDialog dialog(TRUE, "ini", "*.ini", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kLayoutFilter, this);
    dialog.SetInitialFolder(m_host.ProfileFolder());
    if (dialog.DoModal() != IDOK)
        return;
    // The file is read aside first: one that does not read whole as a layout (unreadable, foreign,
    // cut short, a line damaged, only a section of a profile) changes no setting and closes no window.
    const std::string path = dialog.GetPathName();
    CIniStore layout;
    std::string reason;
    bool withoutEndMark = false;
    // The second check runs only if the file could be read, so the reason belongs to the step that
    // failed. A missing end mark alone passes both and is reported through withoutEndMark.
    if (!ReadProfileStore(layout, path, &reason) || !IsWholeProfileStore(layout, &reason, &withoutEndMark)) {
        m_host.WriteLog("Layout not loaded from '" + path + "': " + reason);
        MessageBox("The layout could not be loaded from '" + path + "':\n" + reason +
                       "\n\nNothing was changed.",
                   std::string(), MB_OK | MB_ICONERROR);
        return;
    }
    // Every layout saved before the end mark was written lacks it, and so does one cut after a whole
    // line: the trader, who knows which file he chose, decides.
    if (withoutEndMark) {
        const bool apply =
            MessageBox("The layout '" + path + "' has no end mark: it was saved by an older version, or it is cut short." +
                           "\n\nLoad it? Yes applies it as it reads (the next save adds the end mark); " +
                           "No keeps the layout in use.",
                       std::string(), MB_YESNO | MB_ICONQUESTION) == IDYES;
        m_host.WriteLog(apply ? "Layout loaded from '" + path + "' without its end mark (an older or a cut file)."
                              : "Layout not loaded from '" + path + "': it has no end mark, and the layout in use was kept.");
        if (!apply)
            return;
    }
    // The last early return is behind, so closing the windows here is matched by opening them
    // below.
    m_host.CloseAllDialogs();
    ApplyProfileStore(m_settings, layout);
    // The file's own colours must be copied before a built-in scheme overwrites them in the block.
    // They stay in the session colours, where choosing custom finds them.
    for (const auto& [type, color] : m_settings.layout.colors) {
        m_host.SessionColors().SetAt(type, color);
        m_host.EcnColors().SetAt(type, color);
    }
    if (m_settings.layout.colorScheme != COLOR_SCHEME_CUSTOM)
        BuildColorScheme(m_settings.layout.colorScheme, m_settings.layout.colors);
    // With a custom ECN scheme the colours copied from the file above stay in use.
    if (m_settings.layout.ecnColorScheme != COLOR_SCHEME_CUSTOM)
        BuildColorScheme(m_settings.layout.ecnColorScheme, m_host.EcnColors());
    // Opened only after both colour maps are final.
    m_host.OpenDialogs();
    KeepSheetOnTop();

    // The page shows what was loaded, so OK keeps it rather than writing the old values back.
    LoadWorkingValues();
    UpdateData(FALSE);
    if (CComboBox* scheme = PageCombo(*this, kScheme))
        scheme->SetCurSel(m_settings.layout.colorScheme);
    if (CComboBox* ecn = PageCombo(*this, kEcnScheme))
        ecn->SetCurSel(m_settings.layout.ecnColorScheme);
    // Setting a combo's selection in code sends no change notice, so the handlers are called
    // directly. They refill m_colors and both scheme fields. Without them OnOK would write the old
    // colours over the loaded ones.
    OnColorScheme();
    OnEcnColorScheme();
}

void CMiscPage::OnOK()
{
    m_settings.logDirectory = GetDlgItemText(kLogFolder);
    m_settings.profileDirectory = GetDlgItemText(kProfileFolder);
    // Reads the check boxes. The spacing is not part of this direction of the exchange, so
    // m_lineSpacing keeps its exact value.
    UpdateData(TRUE);
    for (const auto& [type, color] : m_colors)
        m_settings.layout.colors.SetAt(type, color);
    m_settings.layout.colorScheme = m_colorScheme;
    m_settings.layout.ecnColorScheme = m_ecnColorScheme;
    // Custom ECN colours are taken from the session colours, while another scheme is built
    // straight into the host's map.
    if (m_ecnColorScheme == COLOR_SCHEME_CUSTOM) {
        for (const auto& [type, color] : m_host.SessionColors())
            m_host.EcnColors().SetAt(type, color);
    } else {
        BuildColorScheme(m_ecnColorScheme, m_host.EcnColors());
    }
    m_settings.layout.level2Spacing = m_lineSpacing;
    m_settings.layout.trading.askSaveLayout = m_askSaveLayout;
    m_settings.layout.options.highlightMM = m_highlightMM;
    m_settings.layout.options.nyseKeepPriceLevel = m_nyseKeepPriceLevel;
    m_settings.layout.options.openBookKeepPriceLevel = m_openBookKeepPriceLevel;
    // Comes last, so the quote windows are refreshed with the new block and ECN colours in place.
    m_host.RefreshQuoteWindows();
}
