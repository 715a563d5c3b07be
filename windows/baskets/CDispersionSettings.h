#pragma once
// "Advanced Smart Order": the editor of named time-dispersion strategies. A strategy is a list of time
// slices (start, end, percentage) and the "Use time based dispersion" flag, kept as "<name>.aso" in the
// folder "c:\Corvantis\". Selecting a name loads it, Save replaces the file silently, Delete removes the
// file and empties the list. Cancel only hides the window. No order path reads these files.

#include <memory>
#include <string>

#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "windows/baskets/CDispersionList.h"
#include "windows/baskets/model/CDispersionRows.h"
#include "windows/baskets/model/DispersionFile.h"

class CComboBox;

class CDispersionSettings : public CBaseDlg {
public:
    static constexpr int kStart = 1461, kEnd = 1463, kPercent = 1462, kAdd = 1465, kRemove = 1466, kClear = 1467,
                         kListFrame = 1464, kUseDispersion = 1468, kStrategy = 1458, kSave = 1469, kDelete = 1471;

    CDispersionSettings(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, int style);
    ~CDispersionSettings() override;

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnCancel() override;  // hides: the window and its rows stay
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnSelectStrategy();
    void OnSave();
    void OnDelete();

    // A row from "Add" or a file; a repeated start is dropped silently (false).
    bool AddRow(int32_t start, int32_t end, double percentage);
    void FillStrategyCombo();

    const CDispersionRows& Rows() const { return m_rows; }
    CDispersionList* List() const { return m_pList.get(); }
    int DispersionFlag() const { return m_nDispersionFlag; }
    const std::string& VersionText() const { return m_strVersion; }
    // The real path of a strategy's file.
    static std::string StrategyPath(const std::string& name);

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void ShowRows();
    void EmptyEdits();
    void LoadStrategy(const std::string& name);
    bool StoreStrategy(const std::string& name, std::string& fault);
    CComboBox* StrategyCombo() const;
    COLORREF SchemeColor(int type, COLORREF fallback) const;

    std::unique_ptr<CDispersionList> m_pList;
    std::string m_strVersion = kAsoVersion;
    int m_nDispersionFlag = 1;
    std::unique_ptr<CBrush> m_pBackBrush;
    CFont m_editFont;
    CDispersionRows m_rows;
    COLORREF m_crText = 0xFFFFFF;
    COLORREF m_crBack = 0;
};
