/*
 * Keeps a Win32-style combo box's selection and limits beside the inherited items and mirrors them
 * into a QComboBox. Setters such as SetCurSel change the fields under the state lock and schedule
 * a sync; SyncToWidget copies them to the widget and refills its list only if the item version has
 * changed. A pick or typed text comes back through SelectionFromWidget or the textEdited handler,
 * which store it first and then notify the parent. m_syncing and signal blockers keep the widget's
 * updates from being taken for the user's choice.
 */
#include "platform/ui/CComboBox.h"

#include "platform/ui/QtText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <mutex>

// The inherited finds report failure as kItemError, while SelectString and its callers test for
// CB_ERR.
static_assert(CB_ERR == CItemListWnd::kItemError);

namespace {
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETCOUNT = 0x0146;
}  // namespace

// Tells the owner before the list opens (so it can fill it) and after it closes.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (auto* combo = dynamic_cast<CComboBox*>(CWnd::FromWidget(this)); combo && combo->GetWidget() == this) {
            combo->SendNotifyToParent(CBN_DROPDOWN);
            // Synced directly, not through a scheduled sync, so that the list opens with whatever
            // the parent has just filled in.
            combo->SyncToWidget();
            // Only a width above the field's own counts: with a field of 120, 200 widens the list
            // and 80 or the initial 0 leaves it alone.
            const int dropped = combo->GetDroppedWidth();
            if (dropped > width())
                view()->setMinimumWidth(dropped);
        }
        // Opened by the press that makes its window the active one (a window of ours with no window
        // manager to activate it first): the toolkit takes no activation while the list is up, and as
        // the list closes it gave the focus back to the window it still held active, which came up over
        // this one. The window the list belongs to is the active one from here.
        QWidget* top = window();
        if (QApplication::mouseButtons() != Qt::NoButton && top->isVisible() && !top->isActiveWindow() &&
            !QApplication::activePopupWidget())
            QApplication::setActiveWindow(top);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (auto* combo = dynamic_cast<CComboBox*>(CWnd::FromWidget(this)); combo && combo->GetWidget() == this)
            combo->SendNotifyToParent(CBN_CLOSEUP);
    }
};

bool CComboBox::Sorted() const { return (GetStyle() & CBS_SORT) != 0; }

// The low two bits hold the combo type; every value but CBS_DROPDOWNLIST counts as having an edit
// field.
bool CComboBox::HasEdit() const { return (GetStyle() & 0x3) != CBS_DROPDOWNLIST; }

QWidget* CComboBox::CreateWidget(QWidget* parent)
{
    auto* combo = new ComboWidget(parent);
    combo->setEditable(HasEdit());
    // By default Qt adds typed text to its list on Enter, which would put the widget's rows out of
    // step with m_items.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

void CComboBox::OnWidgetAttached()
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo)
        return;
    // The template height is the height with the list open; the closed field keeps its own.
    {
        std::lock_guard lock(StateLock());
        // Zero means no height was set yet, so the created height is taken. This must come before
        // the resize below, which shrinks the widget to the closed field.
        if (m_dropHeight == 0)
            m_dropHeight = combo->height();
    }
    combo->resize(combo->width(), GetSelectionFieldHeight());
    // Qt emits activated only for a choice by the user, but also when the item already selected is
    // picked again, so the parent hears CBN_SELCHANGE then too.
    QObject::connect(combo, &QComboBox::activated, SignalContext(), [this](int index) { SelectionFromWidget(index); });
    if (QLineEdit* edit = combo->lineEdit()) {
        // textEdited fires for typing but not for setText, so text written by the sync raises no
        // CBN_EDITCHANGE. Typed text belongs to no item, hence the selection of -1.
        QObject::connect(edit, &QLineEdit::textEdited, SignalContext(), [this](const QString& text) {
            {
                std::lock_guard lock(StateLock());
                m_curSel = -1;
            }
            SetTextFromWidget(FromQString(text));
            SendNotifyToParent(CBN_EDITCHANGE);
        });
    }
}

void CComboBox::SelectionFromWidget(int index)
{
    if (m_syncing)
        return;
    std::string text;
    {
        std::lock_guard lock(StateLock());
        // The index refers to the rows the widget shows; another thread may have shortened m_items
        // since they were filled in.
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return;
        m_curSel = index;
        text = m_items[static_cast<std::size_t>(index)].text;
    }
    // Text and selection are both in place before the parent is told, so its handler reads the new
    // choice.
    SetTextFromWidget(text);
    SendNotifyToParent(CBN_SELCHANGE);
    SendNotifyToParent(CBN_SELENDOK);
}

void CComboBox::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo)
        return;
    m_syncing = true;
    QStringList texts;
    int sel, limit, dropHeight;
    bool rebuild;
    {
        std::lock_guard lock(StateLock());
        // The version is noted under the same lock that covers copying the texts, so an item
        // change made afterwards is seen as new by the next sync.
        rebuild = m_shownVersion != m_version;
        if (rebuild) {
            for (const Item& i : m_items)
                texts << ToQString(i.text);
            m_shownVersion = m_version;
        }
        sel = m_curSel;
        limit = m_limit;
        dropHeight = m_dropHeight;
    }
    if (rebuild) {
        // Clearing and refilling move the widget's current index; the blocker hides that from
        // listeners, and the block below sets the index from m_curSel again.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(texts);
    }
    {
        const QSignalBlocker block(combo);
        if (combo->currentIndex() != sel)
            combo->setCurrentIndex(sel);
    }
    // Turns the open height into a row count: with a font height of 14 a row takes 16, so a height
    // of 120 over a field of 24 shows (120 - 24) / 16 = 6 rows. At least one row remains.
    const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
    combo->setMaxVisibleItems(std::max(1, (dropHeight - GetSelectionFieldHeight()) / rowHeight));
    if (QLineEdit* edit = combo->lineEdit()) {
        // A limit of zero or less means none was set; 32767 is QLineEdit's own default.
        edit->setMaxLength(limit > 0 ? limit : 32767);
        const QString text = ToQString(GetWindowText());
        // setText moves the cursor to the end and drops the selection, so matching text is left
        // alone.
        if (edit->text() != text)
            edit->setText(text);
    }
    m_syncing = false;
}

int CComboBox::AddString(const std::string& text) { return AddItem(text, Sorted()); }

void CComboBox::ResetContent()
{
    ClearItems();
    // A drop-down list shows the text of its selected item, which is now gone; an edit field keeps
    // its text.
    if (!HasEdit())
        SetTextFromWidget("");
    ScheduleSync();
}

// An index outside the list clears selection and text and returns CB_ERR, as -1 does. With three
// items, 2 is selected and returned, while 3 clears.
int CComboBox::SetCurSel(int index)
{
    std::string text;
    bool ok = true;
    {
        std::lock_guard lock(StateLock());
        if (index < 0 || index >= static_cast<int>(m_items.size())) {
            m_curSel = -1;
            ok = index == -1;
        } else {
            m_curSel = index;
            text = m_items[static_cast<std::size_t>(index)].text;
        }
    }
    SetTextFromWidget(text);
    ScheduleSync();
    return ok && index >= 0 ? index : CB_ERR;
}

int CComboBox::SelectString(int startAfter, const std::string& prefix)
{
    const int i = FindString(startAfter, prefix);
    // Without a match the current selection stays.
    if (i == CB_ERR)
        return CB_ERR;
    return SetCurSel(i);
}

int CComboBox::SetDroppedWidth(int width)
{
    // No sync is needed: showPopup reads the width each time the list opens.
    std::lock_guard lock(StateLock());
    m_droppedWidth = width;
    return width;
}

int CComboBox::GetDroppedWidth() const
{
    std::lock_guard lock(StateLock());
    return m_droppedWidth;
}

void CComboBox::SetDropHeight(int height)
{
    {
        std::lock_guard lock(StateLock());
        m_dropHeight = height;
    }
    ScheduleSync();
}

int CComboBox::GetDropHeight() const
{
    std::lock_guard lock(StateLock());
    return m_dropHeight;
}

int CComboBox::GetSelectionFieldHeight() const
{
    // The font's height plus 8 is a lower bound for the style's hint: a height of 16 gives at
    // least 24. Without a widget a fixed 21 is returned.
    if (QWidget* w = GetWidget())
        return std::max(w->sizeHint().height(), w->fontMetrics().height() + 8);
    return 21;
}

BOOL CComboBox::LimitText(int maxChars)
{
    if (!HasEdit())
        return FALSE;
    {
        std::lock_guard lock(StateLock());
        m_limit = maxChars;
    }
    ScheduleSync();
    return TRUE;
}

BOOL CComboBox::GetDroppedState() const
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    return combo && combo->view()->isVisible();
}

void CComboBox::ShowDropDown(BOOL show)
{
    // These reach ComboWidget's overrides, so the parent gets CBN_DROPDOWN and CBN_CLOSEUP as it
    // does when the user opens or closes the list.
    if (auto* combo = qobject_cast<QComboBox*>(GetWidget()))
        show ? combo->showPopup() : combo->hidePopup();
}

void CComboBox::GetDroppedControlRect(RECT* rect) const
{
    if (!rect)
        return;
    GetWindowRect(rect);
    // Computed from the closed field's top, so it gives the open size even while the list is
    // closed.
    rect->bottom = rect->top + GetDropHeight();
}

BOOL CComboBox::SetEditSel(int start, int end)
{
    auto* combo = qobject_cast<QComboBox*>(GetWidget());
    if (!combo || !combo->lineEdit())
        return FALSE;
    QLineEdit* edit = combo->lineEdit();
    const int len = static_cast<int>(edit->text().size());
    if (start < 0) {
        edit->deselect();
        return TRUE;
    }
    // A negative end, or one past the text, means up to its end. In a text of 5, (2, -1) selects 3
    // characters from position 2, and (9, -1) selects nothing at position 5.
    if (end < 0 || end > len)
        end = len;
    edit->setSelection(std::min(start, len), end - std::min(start, len));
    return TRUE;
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case CB_GETCOUNT: return GetCount();
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CComboBox::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    SendNotifyToParent(CBN_SETFOCUS);
}

void CComboBox::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    SendNotifyToParent(CBN_KILLFOCUS);
}
