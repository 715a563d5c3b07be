/*
 * Presents a Qt text editor as a Windows rich edit control. Calls that change text, selection or
 * format leave the widget alone: each packs its values into a function that Queue stores in
 * m_pending, and SyncToWidget runs these in the order given. The widget holds lines ending in \n
 * and the stored window text \r\n, so text is converted on each crossing. The line and scroll
 * calls use the widget directly and do not see edits still queued.
 */
#include "platform/ui/CRichEditCtrl.h"

#include "platform/ui/QtText.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <mutex>

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Drops every \r, so "a\r\nb" becomes "a\nb"; a \r standing alone is lost too.
QString FromWindowsLines(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != '\r')
            s += c;
    return ToQString(s);
}
std::string ToWindowsLines(const QString& text)
{
    std::string out;
    for (char c : FromQString(text)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
// Only attributes named in dwMask are taken from f; the others keep their value from base.
QTextCharFormat ToFormat(const CHARFORMAT& f, const QTextCharFormat& base)
{
    QTextCharFormat out = base;
    if (f.dwMask & CFM_COLOR) {
        if (f.dwEffects & CFE_AUTOCOLOR)
            out.clearForeground();
        else
            out.setForeground(ToQColor(f.crTextColor));
    }
    if (f.dwMask & CFM_BOLD)
        out.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (f.dwMask & CFM_ITALIC)
        out.setFontItalic((f.dwEffects & CFE_ITALIC) != 0);
    if (f.dwMask & CFM_UNDERLINE)
        out.setFontUnderline((f.dwEffects & CFE_UNDERLINE) != 0);
    if ((f.dwMask & CFM_SIZE) && f.yHeight > 0)
        out.setFontPointSize(f.yHeight / 20.0);
    if ((f.dwMask & CFM_FACE) && f.szFaceName[0])
        out.setFontFamilies({ToQString(std::string(f.szFaceName, strnlen(f.szFaceName, sizeof f.szFaceName)))});
    return out;
}
}  // namespace

QWidget* CRichEditCtrl::CreateWidget(QWidget* parent)
{
    auto* edit = new QTextEdit(parent);
    edit->setAcceptRichText(false);
    edit->setReadOnly((GetStyle() & ES_READONLY) != 0);
    edit->setLineWrapMode((GetStyle() & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    return edit;
}

void CRichEditCtrl::OnWidgetAttached()
{
    auto* edit = qobject_cast<QTextEdit*>(GetWidget());
    if (!edit)
        return;
    QObject::connect(edit, &QTextEdit::textChanged, SignalContext(), [this, edit] {
        // The stored text follows every change, but EN_CHANGE goes out only for changes made
        // outside SyncToWidget.
        SetTextFromWidget(ToWindowsLines(edit->toPlainText()));
        if (!m_applying)
            SendNotifyToParent(EN_CHANGE);
    });
}

// The operation runs after the caller has returned, so it must hold its values by copy and not by
// reference.
void CRichEditCtrl::Queue(std::function<void(QTextEdit&)> op)
{
    {
        std::lock_guard lock(StateLock());
        m_pending.push_back(std::move(op));
    }
    ScheduleSync();
}

void CRichEditCtrl::SyncToWidget()
{
    CWnd::SyncToWidget();
    auto* edit = qobject_cast<QTextEdit*>(GetWidget());
    if (!edit)
        return;
    // The base would push the stored text; a rich edit keeps its runs, so only a text set by
    // SetWindowText replaces the content.
    const std::string text = GetWindowText();
    std::vector<std::function<void(QTextEdit&)>> ops;
    {
        std::lock_guard lock(StateLock());
        // Takes the whole queue under the lock and runs it after releasing it, so other threads
        // can go on queueing meanwhile.
        ops.swap(m_pending);
    }
    m_applying = true;
    if (text != ToWindowsLines(edit->toPlainText()) && ops.empty())
        edit->setPlainText(FromWindowsLines(text));
    for (auto& op : ops)
        op(*edit);
    m_applying = false;
    // Leaves the stored text equal to the widget's. A difference would make the next sync with an
    // empty queue reset the content as plain text and lose the colours.
    SetTextFromWidget(ToWindowsLines(edit->toPlainText()));
}

void CRichEditCtrl::AppendText(const std::string& text, COLORREF color, bool bold)
{
    const QString s = FromWindowsLines(text);
    Queue([s, color, bold](QTextEdit& edit) {
        QTextCursor c(edit.document());
        c.movePosition(QTextCursor::End);
        QTextCharFormat f;
        f.setForeground(ToQColor(color));
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        c.insertText(s, f);
        // Also moves the user's caret to the end and drops the selection.
        edit.setTextCursor(c);
    });
}

void CRichEditCtrl::SetSel(long start, long end)
{
    Queue([start, end](QTextEdit& edit) {
        QTextCursor c(edit.document());
        // characterCount includes the closing paragraph mark: "hello" counts 6, so len is 5. There
        // (0, -1) selects 0 to 5 and (2, 99) selects 2 to 5.
        const int len = static_cast<int>(edit.document()->characterCount()) - 1;
        if (start < 0) {
            c.movePosition(QTextCursor::End);
        } else {
            c.setPosition(std::min<int>(static_cast<int>(start), len));
            c.setPosition(end < 0 || end > len ? len : static_cast<int>(end), QTextCursor::KeepAnchor);
        }
        edit.setTextCursor(c);
    });
}

void CRichEditCtrl::ReplaceSel(const std::string& text, BOOL)
{
    const QString s = FromWindowsLines(text);
    Queue([s](QTextEdit& edit) {
        QTextCursor c = edit.textCursor();
        // Replaces the selection, or inserts at the caret when there is none.
        c.insertText(s, edit.currentCharFormat());
        edit.setTextCursor(c);
    });
}

BOOL CRichEditCtrl::SetSelectionCharFormat(const CHARFORMAT& format)
{
    Queue([format](QTextEdit& edit) {
        QTextCursor c = edit.textCursor();
        const QTextCharFormat f = ToFormat(format, edit.currentCharFormat());
        if (c.hasSelection())
            c.mergeCharFormat(f);
        // Makes the format current as well, so text typed or passed to ReplaceSel next takes it.
        edit.setCurrentCharFormat(f);
    });
    return TRUE;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(const CHARFORMAT& format)
{
    Queue([format](QTextEdit& edit) {
        // Uses its own cursor, so the user's selection stays as it is.
        QTextCursor c(edit.document());
        c.select(QTextCursor::Document);
        const QTextCharFormat f = ToFormat(format, QTextCharFormat());
        c.mergeCharFormat(f);
        edit.setCurrentCharFormat(f);
    });
    return TRUE;
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL useSystemColor, COLORREF color)
{
    Queue([useSystemColor, color](QTextEdit& edit) {
        QPalette pal = edit.palette();
        pal.setColor(QPalette::Base, useSystemColor ? QColor(Qt::white) : ToQColor(color));
        edit.setPalette(pal);
    });
    return RGB(255, 255, 255);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly)
{
    // The style changes at once, so CreateWidget picks it up if the widget is made later; the
    // queued call updates one that already exists.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    Queue([readOnly](QTextEdit& edit) { edit.setReadOnly(readOnly != 0); });
    return TRUE;
}

void CRichEditCtrl::LimitText(long) {}

// Counts paragraphs, not wrapped rows: a long line shown on three rows is 1. An empty document has
// 1, a missing widget gives 0.
int CRichEditCtrl::GetLineCount() const
{
    auto* edit = qobject_cast<QTextEdit*>(GetWidget());
    return edit ? edit->document()->blockCount() : 0;
}

// Finds the paragraph under the top left corner of the view, counted from 0.
int CRichEditCtrl::GetFirstVisibleLine() const
{
    auto* edit = qobject_cast<QTextEdit*>(GetWidget());
    if (!edit)
        return 0;
    return edit->cursorForPosition(QPoint(0, 0)).blockNumber();
}

BOOL CRichEditCtrl::LineScroll(int lines, int)
{
    auto* edit = qobject_cast<QTextEdit*>(GetWidget());
    if (!edit)
        return FALSE;
    QScrollBar* bar = edit->verticalScrollBar();
    // The scroll bar works in pixels: 3 lines at a spacing of 16 move it by 48. Negative counts
    // scroll up, and setValue keeps the result within the bar's range.
    bar->setValue(bar->value() + lines * edit->fontMetrics().lineSpacing());
    return TRUE;
}

// Measures the stored text, where a line break is two characters; positions given to SetSel count
// it as one.
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(GetWindowText().size()); }
