#pragma once

// The "Layout" page: the log and profile folders, saving and loading the window layout as a profile
// file, the Level 2 line spacing, four display preferences, the market-maker dialogs and the colour
// schemes with the colours being edited.

#include <memory>

#include "controls/CColorList.h"
#include "platform/ui/CPropertyPage.h"
#include "settings/CColorMap.h"

class ISettingsHost;
struct PROFILE_SETTINGS;
class CDialog;

class CMiscPage : public CPropertyPage {
public:
    static constexpr UINT IDD = 103;
    static constexpr float kMinSpacing = 0.85f, kMaxSpacing = 2.0f;

    CMiscPage(CWnd* mainWindow, ISettingsHost& host);
    ~CMiscPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // A click on the colour list, in page coordinates.
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnChangeColor();
    void OnSaveToCustom();
    void OnColorScheme();
    void OnEcnColorScheme();
    void OnBrowseLogFolder();
    void OnBrowseProfileFolder();
    void OnSaveLayout();
    void KeepSheetOnTop();
    LRESULT OnRaiseSheet(WPARAM, LPARAM);
    void OnLoadLayout();
    void OnMarketMakerDialog(UINT id);

    // What tests read back.
    CColorList* ColorList() const { return m_colorList.get(); }
    const CColorMap& WorkingColors() const { return m_colors; }
    int SelectedColorType() const { return m_selectedType; }
    float LineSpacing() const { return m_lineSpacing; }

    // The colour list forwards its clicks to the page, as the frame it sits on would.
    class PageColorList : public CColorList {
    public:
        void OnLButtonDown(UINT flags, POINT point) override;
    };

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    CColorList::CQuickItem* RowOfType(int type, int* index = nullptr) const;
    void ReloadList();
    void ShowSpacing();
    void LoadWorkingValues();

    ISettingsHost& m_host;
    PROFILE_SETTINGS& m_settings;
    std::unique_ptr<CDialog> m_mmDialogs[4];
    std::unique_ptr<PageColorList> m_colorList;
    COLORREF m_selectedColor = 0;
    float m_lineSpacing = 1.0f;
    int m_askSaveLayout = 0, m_highlightMM = 0, m_nyseKeepPriceLevel = 0, m_openBookKeepPriceLevel = 0;
    int m_selectedType = -1;
    CColorMap m_colors;
    int m_colorScheme = 0, m_ecnColorScheme = 0;
};
