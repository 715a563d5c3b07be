/*
 * Answers Qt's tooltip events from a list of tools keyed by window and id. AddTool stores a tool
 * and installs one shared event filter on the window's widget. When Qt asks for a tip, the filter
 * maps the widget back to its CWnd, gets the text from TextAt and shows it, or hides the tip when
 * the text is empty.
 */
#include "platform/ui/CToolTipCtrl.h"

#include "platform/ui/QtText.h"

#include <QHelpEvent>
#include <QObject>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {
class TipFilter : public QObject {
public:
    explicit TipFilter(CToolTipCtrl* owner) : m_owner(owner) {}
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::ToolTip || !obj->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(obj);
        CWnd* wnd = CWnd::FromWidget(widget);
        // The event's position is relative to the widget that received it, so only a window's own
        // widget is answered.
        if (!wnd || wnd->GetWidget() != widget)
            return false;
        auto* help = static_cast<QHelpEvent*>(ev);
        const std::string text = m_owner->TextAt(wnd, POINT{help->pos().x(), help->pos().y()});
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ToQString(text), widget);
        // Consumed even without a text, so Qt does not go on to its default tooltip handling.
        return true;
    }

private:
    CToolTipCtrl* m_owner;
};
}  // namespace

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() { delete m_filter; }

BOOL CToolTipCtrl::Create(CWnd*, DWORD)
{
    if (!m_filter)
        m_filter = new TipFilter(this);
    m_created = true;
    return TRUE;
}

void CToolTipCtrl::Watch(CWnd* wnd)
{
    if (!m_filter)
        Create(nullptr);
    if (wnd && wnd->GetWidget())
        wnd->GetWidget()->installEventFilter(m_filter);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const std::string& text, const RECT* rect, UINT_PTR id)
{
    if (!wnd)
        return FALSE;
    // Adding the same window and id again replaces the earlier tool.
    DelTool(wnd, id);
    m_tools.push_back(Tool{wnd, id, rect == nullptr, rect ? *rect : RECT{}, text});
    // Qt keeps a filter once per object, so several tools on one window still cause one call.
    Watch(wnd);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id)
{
    std::erase_if(m_tools, [&](const Tool& t) { return t.wnd == wnd && t.id == id; });
}

void CToolTipCtrl::UpdateTipText(const std::string& text, CWnd* wnd, UINT_PTR id)
{
    for (Tool& t : m_tools)
        if (t.wnd == wnd && t.id == id)
            t.text = text;
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, const RECT* rect)
{
    for (Tool& t : m_tools)
        if (t.wnd == wnd && t.id == id && rect) {
            t.rect = *rect;
            t.whole = false;
        }
}

void CToolTipCtrl::Activate(BOOL active)
{
    m_active = active != 0;
    if (!m_active)
        QToolTip::hideText();
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    const int old = m_maxWidth;
    m_maxWidth = width;
    return old;
}

std::string CToolTipCtrl::TextAt(CWnd* wnd, POINT p) const
{
    if (!m_active)
        return {};
    // Rectangles come before the whole-window tool, which serves as the fallback; where two
    // rectangles overlap, the one added first wins.
    for (const Tool& t : m_tools)
        if (t.wnd == wnd && !t.whole && t.rect.PtInRect(p))
            return t.text;
    for (const Tool& t : m_tools)
        if (t.wnd == wnd && t.whole)
            return t.text;
    return {};
}
