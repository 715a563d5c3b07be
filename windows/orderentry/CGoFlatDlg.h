#pragma once
// Go Flat (window type and template 176): asks how to flatten a basket (the basket, long, short or all
// positions, by net exposure or absolute position, and the round lot) and returns the four choices. It
// sends nothing. The index arbitrage window runs it modally from "&Flatten Basket" and flattens with the
// choices on a result of 1; opened modeless from a saved layout, Go still ends it and nothing acts.
// Takes no market data.

#include "platform/ui/CFont.h"
#include "session/CBaseDlg.h"
#include "session/GoFlatChoices.h"
#include "windows/common/WindowTypes.h"
#include "windows/orderentry/model/GoFlatRules.h"

class CComboBox;

class CGoFlatDlg : public CBaseDlg {
public:

    CGoFlatDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings);
    ~CGoFlatDlg() override;

    // Set before the run, read after a result of 1.
    GO_FLAT_CHOICES& Choices() { return m_choices; }

    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnGo(); }
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void OnGo();
    void FillBasketCombo();
    void OnBasketDeleted(const std::string& name);
    CComboBox* Combo(UINT id) const;

private:
    void End(int result);

    GO_FLAT_CHOICES m_choices;
    CFont m_font;
    bool m_bModalRun = false;
};
