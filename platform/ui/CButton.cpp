/*
 * Puts a Win32-style button on top of Qt's button and group box widgets. The check state lives in
 * m_check under the state lock: SetCheck stores it and schedules a sync, and SyncToWidget copies
 * state and caption to the widget. A click travels the other way, from Qt's clicked signal to
 * OnClicked, which works out the new state from the button type, clears the group's other
 * automatic radio buttons, syncs the widget and then tells the parent. Push buttons get a widget
 * of their own, which leaves owner-drawn faces to DrawItem and can break a long caption into
 * lines.
 */
#include "platform/ui/CButton.h"

#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextFitCheckQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QStylePainter>

#include <algorithm>
#include <mutex>

// A push button that an owner-drawn CButton paints itself.
class ButtonWidget : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The button type is read afresh at each paint, so a change to or from BS_OWNERDRAW needs only
    // a repaint, not a new widget. The CButton found counts only if this very widget is its own.
    void paintEvent(QPaintEvent* ev) override
    {
        auto* button = dynamic_cast<CButton*>(CWnd::FromWidget(this));
        if (!button || button->GetWidget() != this || (button->GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) {
            if (PushButtonWraps(this))
                PaintWrapped();
            else
                QPushButton::paintEvent(ev);
            return;
        }
        const CPaintingWidget painting(this);
        QPainter painter(this);
        CDC dc(&painter);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(button->GetDlgCtrlID());
        item.itemAction = ODA_DRAWENTIRE;
        // The states are bits that add up: an enabled button held down with the focus gives 0x0001
        // | 0x0010 = 0x0011.
        item.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
        item.hwndItem = button->GetSafeHwnd();
        item.dc = &dc;
        item.rcItem = RECT{0, 0, width(), height()};
        // DrawItem may be overridden by code that destroys the button. The guard tells afterwards
        // whether it still exists, and the focus mark, which uses this widget again, is drawn only
        // then.
        const DispatchGuard alive(button);
        button->DrawItem(&item);
        if (alive.Alive() && hasFocus())
            DrawFocusMark(this, painter, rect());
    }

private:
    // The face as the style draws it, then the caption broken at its blanks and centred both ways.
    void PaintWrapped()
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The caption is kept aside and emptied in the option, so that the style draws the bare
        // face; otherwise it would also draw the text on one line beneath the wrapped one.
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        // A pressed or checked face is drawn shifted by some styles; the text has to move by the
        // same amount to stay in place on it.
        if (option.state & (QStyle::State_Sunken | QStyle::State_On))
            contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                               style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        style()->drawItemText(&painter, contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                              option.palette, isEnabled(), caption, QPalette::ButtonText);
    }
};

// Decides whether the caption is drawn in several lines. Owner-drawn buttons, buttons with an icon
// and empty captions never wrap, BS_MULTILINE wraps whatever the width, and other captions wrap
// only if one line would be cut and the broken lines fit the height.
bool PushButtonWraps(const QPushButton* push)
{
    const auto* button = dynamic_cast<const CButton*>(CWnd::FromWidget(push));
    if (!button || button->GetWidget() != push || !push->icon().isNull() || push->text().isEmpty())
        return false;
    const DWORD style = button->GetStyle();
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
        return false;
    if (style & BS_MULTILINE)
        return true;
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    const QFontMetrics fm(push->font());
    if (!TextCut(fm.size(Qt::TextShowMnemonic, push->text()).width(), contents.width()))
        return false;
    // Too wide for one line: broken into lines where the button is tall enough for them (a button one
    // line high keeps its one line, cut at both ends).
    const QRect lines = fm.boundingRect(QRect(0, 0, std::max(1, contents.width()), 1 << 20),
                                        Qt::TextWordWrap | Qt::TextShowMnemonic, push->text());
    // The text was measured in a rectangle 1 << 20 high, so its height comes out uncut. If two
    // lines need 32 pixels, contents 40 high wrap and contents 20 high stay on one line.
    return lines.height() <= contents.height();
}

namespace {
UINT TypeOf(DWORD style) { return style & BS_TYPEMASK; }
bool IsCheckType(UINT t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
}  // namespace

QWidget* CButton::CreateWidget(QWidget* parent)
{
    const DWORD style = GetStyle();
    const UINT type = TypeOf(style);
    QAbstractButton* b = nullptr;
    // A QGroupBox is no QAbstractButton, so it leaves here, before the button settings at the end.
    if (type == BS_GROUPBOX) {
        auto* group = new QGroupBox(parent);
        return group;
    }
    // Tested before the check and radio types, so that a push-like check box or radio button
    // becomes a checkable push button. A type that is neither check nor radio also ends up here.
    if ((style & BS_PUSHLIKE) || (!IsCheckType(type) && !IsRadioType(type))) {
        auto* push = new ButtonWidget(parent);
        push->setCheckable(IsCheckType(type) || IsRadioType(type));
        push->setDefault(type == BS_DEFPUSHBUTTON);
        // In a QDialog a push button is auto-default unless told otherwise and would take the
        // Enter key from the BS_DEFPUSHBUTTON one while it has the focus.
        push->setAutoDefault(false);
        b = push;
    } else if (IsCheckType(type)) {
        auto* check = new QCheckBox(parent);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        b = check;
    } else {
        b = new QRadioButton(parent);
        b->setAutoExclusive(false);  // groups follow WS_GROUP, handled on click
    }
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void CButton::OnWidgetAttached()
{
    if (auto* group = qobject_cast<QGroupBox*>(GetWidget())) {
        group->lower();  // drawn behind the controls it frames
        return;
    }
    // Qt emits clicked for a press by the user or a call of click(), not for setChecked, so the
    // state written by SyncToWidget does not come back here as a click.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        QObject::connect(b, &QAbstractButton::clicked, SignalContext(), [this] { OnClicked(); });
}

// Qt has already switched a checkable widget by the time this runs. Automatic types turn that into
// a new m_check; for the others m_check stays, and the sync at the end takes Qt's switch back.
void CButton::OnClicked()
{
    const UINT type = TypeOf(GetStyle());
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
        // The three-state box counts on from this value instead of asking the widget, since Qt
        // steps through its states in another order: 0, 1, 2, 0 is unchecked, checked,
        // indeterminate, unchecked.
        int check = m_check;
        if (type == BS_AUTOCHECKBOX)
            check = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        else if (type == BS_AUTO3STATE)
            check = (m_check + 1) % 3;
        else if (type == BS_AUTORADIOBUTTON)
            check = BST_CHECKED;
        {
            std::lock_guard lock(StateLock());
            m_check = check;
        }
        if (type == BS_AUTORADIOBUTTON)
            ClearGroupRadios();
        // An automatic radio button clicked while already on needs this too: with auto-exclusion
        // off, Qt has just switched it off, and the sync switches it on again.
        SyncToWidget();  // non-automatic buttons keep the state their owner sets
    }
    // Sent last, so that the parent's handler reads the new state, and no member is touched after
    // it.
    SendNotifyToParent(BN_CLICKED);
}

// Walks the parent's children in order. With A (WS_GROUP), B, C, D (WS_GROUP) and a click on C,
// the search goes back to A, then A and B are cleared, C is skipped and D ends the loop.
void CButton::ClearGroupRadios()
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    const auto& siblings = parent->Children();
    auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end())
        return;
    auto first = self;
    // Stops at the button itself if it carries WS_GROUP, and at the parent's first child if no
    // earlier control does.
    while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The group's first control carries WS_GROUP itself, so only a later one marks the next
        // group.
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        auto* other = dynamic_cast<CButton*>(*it);
        if (other && other != this && TypeOf(other->GetStyle()) == BS_AUTORADIOBUTTON)
            other->SetCheck(BST_UNCHECKED);
    }
}

void CButton::SyncToWidget()
{
    CWnd::SyncToWidget();
    QWidget* w = GetWidget();
    const QString text = ToQString(GetWindowText());
    int check;
    {
        // The state is copied out and the lock released before the widget is touched, so no Qt
        // call runs under it.
        std::lock_guard lock(StateLock());
        check = m_check;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title() != text)
            group->setTitle(text);
        return;
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b)
        return;
    // A BS_BITMAP button with a bitmap keeps the empty text SetBitmap gave it; the caption would
    // otherwise appear beside the icon.
    if (!(m_bitmap && (GetStyle() & BS_BITMAP)) && b->text() != text)
        b->setText(text);
    // setChecked knows only on and off, so the indeterminate state needs setCheckState; on a
    // two-state button it shows as unchecked.
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->isTristate())
        box->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    else if (b->isCheckable())
        b->setChecked(check == BST_CHECKED);
}

void CButton::StyleChanged(DWORD before, DWORD after)
{
    CWnd::StyleChanged(before, after);
    if (!IsInterfaceThread()) {
        ScheduleSync();
        return;
    }
    if (auto* push = qobject_cast<QPushButton*>(GetWidget())) {
        push->setDefault(TypeOf(after) == BS_DEFPUSHBUTTON);
        // The repaint is also what makes the widget notice a new button type, since it reads the
        // type while painting.
        push->update();
    }
}

void CButton::SetCheck(int check)
{
    {
        std::lock_guard lock(StateLock());
        // An unchanged state returns before a sync is scheduled.
        if (m_check == check)
            return;
        m_check = check;
    }
    ScheduleSync();
}

int CButton::GetCheck() const
{
    std::lock_guard lock(StateLock());
    return m_check;
}

UINT CButton::GetState() const
{
    UINT state = static_cast<UINT>(GetCheck());
    // The pressed and focus bits come from the widget, so another thread gets the check state
    // alone.
    if (auto* b = IsInterfaceThread() ? qobject_cast<QAbstractButton*>(GetWidget()) : nullptr) {
        if (b->isDown())
            state |= 0x0004;
        if (b->hasFocus())
            state |= 0x0008;
    }
    return state;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw)
{
    // Only the low byte is exchanged; higher bits passed in style are ignored.
    ModifyStyle(0xFF, style & 0xFF);
    if (redraw)
        Invalidate();
}

CBitmap* CButton::SetBitmap(CBitmap* bitmap)
{
    CBitmap* old = m_bitmap;
    m_bitmap = bitmap;
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
        if (bitmap && bitmap->Image()) {
            b->setText(QString());
            // The pixmap is made from the image as it is now; pixels changed later show only after
            // another SetBitmap.
            b->setIcon(QIcon(QPixmap::fromImage(*bitmap->Image())));
            b->setIconSize(QSize(bitmap->GetSize().cx, bitmap->GetSize().cy));
        } else {
            b->setIcon(QIcon());
            // With a null bitmap this brings back the caption that was emptied while a picture was
            // shown.
            SyncToWidget();
        }
    }
    return old;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    // Default owner drawing: a face with the caption, enough for buttons that only change colours.
    if (!item || !item->dc)
        return;
    item->dc->FillSolidRect(&item->rcItem, RGB(192, 192, 192));
    item->dc->SetBkMode(TRANSPARENT);
    RECT r = item->rcItem;
    item->dc->DrawText(GetWindowText(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// With a widget the press runs through Qt and OnClicked, so the check state changes as well, and a
// disabled button ignores it. Without one the parent hears BN_CLICKED but m_check stays as it is.
void CButton::Click()
{
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget()))
        b->click();
    else
        SendNotifyToParent(BN_CLICKED);
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return GetCheck();
    case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
    case BM_CLICK: Click(); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
