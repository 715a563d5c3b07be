#include "platform/ui/chart/CIndicatorParamsDlg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/ui/CEdit.h"

using chart::CChartIndicator;
using chart::ParamType;

namespace {

DialogTemplate BuildTemplate(UINT id, int kind)
{
    DialogTemplate t;
    t.id = id;
    t.caption = CChartIndicator::DisplayName(kind);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const int count = CChartIndicator::ParamCount(kind);
    for (int n = 1; n <= count; ++n) {
        const int y = 7 + (n - 1) * 16;
        ControlTemplate label;
        label.kind = ControlKind::Static;
        label.id = static_cast<UINT>(-1);
        label.text = CChartIndicator::ParamLabel(kind, n);
        label.rect = RECT{7, y + 2, 7 + 70, y + 2 + 8};
        label.style = WS_VISIBLE;  // a template built here says what the text files' reader assumes
        t.controls.push_back(label);
        ControlTemplate box;
        box.kind = ControlKind::Edit;
        box.id = CIndicatorParamsDlg::kFirstBox + static_cast<UINT>(n - 1);
        box.rect = RECT{80, y, 80 + 80, y + 12};
        box.style = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
        // A number parameter's box is a number field: its reads take the typed number or refuse it.
        switch (CChartIndicator::TypeOf(kind, n)) {
            case ParamType::Short:
                box.number = NUMBER_FIELD{label.text, NUMBER_RECORD::Int32, 0, -32768, 32767};
                break;
            case ParamType::Real:
                box.number = NUMBER_FIELD{label.text, NUMBER_RECORD::Double, 6, -1000000000.0, 1000000000.0};
                break;
            case ParamType::Text:
            case ParamType::None: break;
        }
        t.controls.push_back(box);
    }
    const int y = 7 + count * 16 + 4;
    for (const auto& [bid, text, x] : {std::tuple{IDOK, "OK", 46}, std::tuple{IDCANCEL, "Cancel", 110}}) {
        ControlTemplate b;
        b.kind = ControlKind::Button;
        b.id = static_cast<UINT>(bid);
        b.text = text;
        b.rect = RECT{x, y, x + 50, y + 14};
        b.style = WS_VISIBLE | WS_TABSTOP | (bid == IDOK ? BS_DEFPUSHBUTTON : 0);
        t.controls.push_back(b);
    }
    t.rect = RECT{0, 0, 168, y + 21};
    return t;
}

}  // namespace

CIndicatorParamsDlg::CIndicatorParamsDlg(UINT templateId, chart::CChartModel& model, const std::string& key,
                                         CWnd* parent)
    : CDialog(templateId, parent), m_model(model), m_key(key)
{
    const auto* ind = model.FindIndicator(key);
    m_kind = ind ? ind->Kind() : -1;
    SetTemplate(BuildTemplate(templateId, m_kind));
}

BOOL CIndicatorParamsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int n = 1; n <= CChartIndicator::ParamCount(m_kind); ++n) {
        std::string text;
        switch (CChartIndicator::TypeOf(m_kind, n)) {
            case ParamType::Text: text = m_model.IndicatorText(m_key, n); break;
            case ParamType::Short: text = std::to_string(m_model.IndicatorShort(m_key, n)); break;
            case ParamType::Real: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", m_model.IndicatorReal(m_key, n));
                text = buf;
                break;
            }
            case ParamType::None: break;
        }
        SetDlgItemText(static_cast<int>(kFirstBox) + n - 1, text);
    }
    return TRUE;
}

void CIndicatorParamsDlg::OnOK()
{
    const int count = CChartIndicator::ParamCount(m_kind);
    // Every number box is asked first: one the box refuses keeps the dialog open and changes nothing.
    std::vector<FIELD_READING> reads(static_cast<std::size_t>(std::max(count, 0)));
    for (int n = 1; n <= count; ++n) {
        const ParamType type = CChartIndicator::TypeOf(m_kind, n);
        if (type != ParamType::Short && type != ParamType::Real)
            continue;
        const int id = static_cast<int>(kFirstBox) + n - 1;
        FIELD_READING& read = reads[static_cast<std::size_t>(n - 1)];
        read = CEdit::ReadNumberIn(*this, id);
        if (read.Refused()) {
            MessageBox(read.refusal);
            if (CWnd* box = GetDlgItem(id))
                box->SetFocus();
            return;
        }
    }
    // An empty box leaves its parameter as it was.
    for (int n = 1; n <= count; ++n) {
        const FIELD_READING& read = reads[static_cast<std::size_t>(n - 1)];
        switch (CChartIndicator::TypeOf(m_kind, n)) {
            case ParamType::Text:
                if (const std::string text = GetDlgItemText(static_cast<int>(kFirstBox) + n - 1); !text.empty())
                    m_model.SetIndicatorText(m_key, n, text);
                break;
            case ParamType::Short:
                if (read.Taken())
                    m_model.SetIndicatorShort(m_key, n, static_cast<int>(read.value));
                break;
            case ParamType::Real:
                if (read.Taken())
                    m_model.SetIndicatorReal(m_key, n, read.value);
                break;
            case ParamType::None: break;
        }
    }
    CDialog::OnOK();
}
