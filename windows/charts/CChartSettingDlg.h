#pragma once
// "OverLay Settings" (template 300): the modal dialog in which the user edits an overlay chart's
// symbol list (main box and boxes 2 to 5, each in its colour slot's colour), the interval and the
// checked index symbols. It opens on a character typed on the chart, which lands in the first empty
// box. OK hands the chart the new list and interval; the chart reloads every symbol.

#include <string>
#include <vector>

#include "controls/CChkComboBox.h"
#include "controls/CColorEdit.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"

class CChart;

class CChartSettingDlg : public CDialog {
public:
    CChartSettingDlg(CChart* chart, int intervalPos, const std::string& typed);
    ~CChartSettingDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnSelChangeIndices();
    void OnChangeColor();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override;

    // Read back (tests).
    std::string BoxText(int box) const;  // 0 main, 1-4 boxes 2 to 5
    CColorEdit& Box(int box) { return boxes[box]; }
    CChkComboBox& Indices() { return indices; }
    CComboBox& IntervalList() { return intervalList; }

    CChart* chartWnd;
    int intervalPos;
    std::string initialText;
    bool keyHandled = false;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void FillIndexList();
    void CheckIndexItems();
    void ColorIndexItems();
    void ColorBoxes();
    void AddCheckedIndices(std::vector<std::string>& list) const;
    void PlaceInitialText();
    LRESULT OnFirstMessage(WPARAM, LPARAM);

    CColorEdit boxes[5];
    CComboBox intervalList;
    CChkComboBox indices;
    CButton colorButton;
};
