#pragma once
// "Chart Settings" (template 327): the modeless, top-most dialog in which the user edits a chart's
// colour scheme - one colour per stock slot and per index symbol, bar and line width, background and
// foreground. It reads and writes the chart's colour settings text; OK hands the new text to the
// chart, which applies it and reloads. One per chart: it frees itself when its window goes and then
// clears the chart's pointer to it.

#include <string>

#include "controls/CColorButton.h"
#include "controls/CColorListBox.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

class CChart;

class CChartOverLaySettings : public CDialog {
public:
    CChartOverLaySettings(const std::string& settingsText, CChart* chart);
    ~CChartOverLaySettings() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnChangeColor();
    void OnDefaults();
    void OnChangeForeground();
    void OnBackgroundChange();

    // Fills the list, the widths and the colours from a colour settings text.
    void LoadSettingsText(const std::string& text);
    // The number of entries and every entry's colour, each followed by "-".
    std::string GetColorListText() const;

    // Read back (tests).
    CColorListBox& ColorList() { return colorList; }
    CComboBox& BackgroundList() { return backgroundList; }
    CEdit& BarWidthField() { return barWidthEdit; }
    CEdit& LineWidthField() { return lineWidthEdit; }

    int barWidth = 5;
    int lineWidth = 1;
    COLORREF backColor = 0;
    COLORREF foreColor = 0xFFFFFF;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    std::string DefaultColorText() const;

    std::string settingsText;
    CComboBox backgroundList;
    CEdit lineWidthEdit;
    CEdit barWidthEdit;
    CColorListBox colorList;
    CChart* chart;
    Corvantis::CColorButton foreButton;
};
