#include "platform/ui/CEdit.h"

#include "platform/ui/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Upper-cases what is typed or pasted, and with ES_NUMBER accepts digits only.
class EditValidator : public QValidator {
public:
    EditValidator(bool upper, bool digits, QObject* parent) : QValidator(parent), m_upper(upper), m_digits(digits) {}
    State validate(QString& input, int&) const override
    {
        if (m_upper)
            input = input.toUpper();
        if (m_digits)
            for (QChar c : input)
                if (!c.isDigit())
                    return Invalid;
        return Acceptable;
    }

private:
    bool m_upper, m_digits;
};

// The line edit of every single-line CEdit: a key that reached it and did not land as typed marks the
// edit (its validator, its length or the window's own change handler kept the character out).
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString typed = e->text();
        const bool printable = typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() != 0x7F &&
                               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool deletes = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
        // A paste is typed text too: what does not land as pasted marks the edit.
        const bool pastes = e->matches(QKeySequence::Paste) && !isReadOnly();
        const QString pasted = pastes && QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
        const std::string before = FromQString(text());
        int selStart = cursorPosition(), selEnd = cursorPosition();
        if (hasSelectedText()) {
            selStart = selectionStart();
            selEnd = selectionEnd();
        }
        const QPointer<QLineEdit> alive(this);
        QLineEdit::keyPressEvent(e);
        if (!alive)
            return;
        auto* edit = dynamic_cast<CEdit*>(CWnd::FromWidget(this));
        if (!edit)
            return;
        if (printable)
            edit->NoteTypedChar(before, selStart, selEnd, FromQString(typed));
        else if (pastes && !pasted.isEmpty())
            edit->NoteTypedChar(before, selStart, selEnd, FromQString(pasted));
        else if (deletes && text().isEmpty())
            edit->NoteEmptiedByKey();
        else if (deletes && FromQString(text()) != before)
            edit->NoteEditedByKey();
    }
};

std::string ToWindowsLines(const QString& text)
{
    std::string s = FromQString(text);
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

QString FromWindowsLines(const std::string& text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            s += c;
    return ToQString(s);
}

}  // namespace

QWidget* CEdit::CreateWidget(QWidget* parent)
{
    const DWORD style = GetStyle();
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return edit;
    }
    auto* edit = new LineEdit(parent);
    edit->setFrame((style & WS_BORDER) || (GetExStyle() & WS_EX_CLIENTEDGE) || true);
    return edit;
}

void CEdit::OnWidgetAttached()
{
    ApplyStyle();
    QWidget* w = GetWidget();
    const auto changed = [this](const QString& text, bool multi) {
        SetTextFromWidget(multi ? ToWindowsLines(text) : FromQString(text));
        if (text.isEmpty())
            ClearTypingRefused();  // an emptied edit is typed afresh
        if (!m_notify)
            return;  // the text the control was created with
        SendNotifyToParent(EN_UPDATE);
        SendNotifyToParent(EN_CHANGE);
    };
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        QObject::connect(line, &QLineEdit::textChanged, SignalContext(), [changed](const QString& t) { changed(t, false); });
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(multi, &QPlainTextEdit::textChanged, SignalContext(),
                         [changed, multi] { changed(multi->toPlainText(), true); });
    }
}

UINT CEdit::CtlColorKind() const
{
    return (GetStyle() & ES_READONLY) || !IsWindowEnabled() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
}

void CEdit::ApplyStyle()
{
    const DWORD style = GetStyle();
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        switch (style & 0x3) {
        case ES_CENTER: line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); break;
        case ES_RIGHT: line->setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
        default: line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
        }
        line->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
        const bool upper = (style & ES_UPPERCASE) != 0, digits = (style & ES_NUMBER) != 0;
        delete line->validator();
        line->setValidator(upper || digits ? new EditValidator(upper, digits, line) : nullptr);
    }
    m_readOnly = (style & ES_READONLY) != 0;
}

void CEdit::StyleChanged(DWORD before, DWORD after)
{
    CWnd::StyleChanged(before, after);
    if (IsInterfaceThread()) {
        ApplyStyle();
    } else {
        m_styleChanged = true;
        ScheduleSync();
    }
}

void CEdit::SyncToWidget()
{
    CWnd::SyncToWidget();
    if (m_styleChanged.exchange(false))
        ApplyStyle();
    QWidget* w = GetWidget();
    int limit;
    bool readOnly;
    {
        std::lock_guard lock(StateLock());
        limit = m_limit;
        readOnly = m_readOnly;
    }
    const std::string text = GetWindowText();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setMaxLength(limit > 0 ? limit : 32767);
        line->setReadOnly(readOnly);
        const QString q = ToQString(text);
        if (line->text() != q) {
            ClearTypingRefused();  // the program wrote the edit: what it shows is no typed text now
            m_typedSinceWrite = false;
            if (!q.isEmpty())
                ++m_programWrites;
            line->setText(q);
        }
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        multi->setReadOnly(readOnly);
        const QString q = FromWindowsLines(text);
        if (multi->toPlainText() != q)
            multi->setPlainText(q);
    }
    m_notify = true;
}

void CEdit::LimitText(int maxChars)
{
    {
        std::lock_guard lock(StateLock());
        m_limit = maxChars;
    }
    ScheduleSync();
}

int CEdit::GetLimitText() const
{
    std::lock_guard lock(StateLock());
    return m_limit > 0 ? m_limit : 32767;
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    {
        std::lock_guard lock(StateLock());
        m_readOnly = readOnly != 0;
    }
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    ScheduleSync();
    return TRUE;
}

void CEdit::SetPasswordChar(char ch)
{
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

void CEdit::SetSel(int start, int end, BOOL)
{
    QWidget* w = GetWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        const int len = static_cast<int>(line->text().size());
        if (start < 0) {
            line->deselect();
            return;
        }
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        line->setSelection(start, end - start);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = multi->textCursor();
        const int len = static_cast<int>(multi->toPlainText().size());
        if (start < 0) {
            c.clearSelection();
        } else {
            c.setPosition(std::min(start, len));
            c.setPosition(end < 0 || end > len ? len : end, QTextCursor::KeepAnchor);
        }
        multi->setTextCursor(c);
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    QWidget* w = GetWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = line->selectionEnd();
        } else {
            start = end = line->cursorPosition();
        }
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        start = multi->textCursor().selectionStart();
        end = multi->textCursor().selectionEnd();
    }
}

void CEdit::ReplaceSel(const std::string& text, BOOL)
{
    QWidget* w = GetWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->insert(ToQString(text));
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(w))
        multi->insertPlainText(FromWindowsLines(text));
}

int CEdit::GetLineCount() const
{
    if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget()))
        return multi->document()->blockCount();
    return 1;
}

void CEdit::OnSetFocus(CWnd* oldWnd)
{
    // Entering the edit keeps its mark: leaving and coming back retypes nothing.
    CWnd::OnSetFocus(oldWnd);
    SendNotifyToParent(EN_SETFOCUS);
}

void CEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // DEL is the Delete key, which edits: no character typed.
    if (ch >= 0x20 && ch != 0x7F) {
        // The digits-only style drops every other printable character, and a full edit drops any
        // character that replaces no selected text.
        int start = 0, end = 0;
        GetSel(start, end);
        int limit;
        {
            std::lock_guard lock(StateLock());
            limit = m_limit;
        }
        const bool full = limit > 0 && start == end && static_cast<int>(GetWindowText().size()) >= limit;
        if (full || ((GetStyle() & ES_NUMBER) && !(ch >= '0' && ch <= '9')))
            MarkTypingRefused();
    }
    CWnd::OnChar(ch, repeat, flags);
}

bool CEdit::TypingRefusedIn(const CWnd& dialog, int id)
{
    const auto* edit = dynamic_cast<const CEdit*>(dialog.GetDlgItem(id));
    return edit && edit->IsTypingRefused();
}

namespace {
bool g_charHandedOn = false;  // the key being typed had its character handed on to an edit (interface thread)
}  // namespace

void CEdit::NoteCharHandedOn() { g_charHandedOn = true; }

void CEdit::BeginKey(CWnd* target)
{
    g_charHandedOn = false;
    if (auto* edit = dynamic_cast<CEdit*>(target)) {
        edit->m_writesAtKey = edit->m_programWrites.load();
        edit->m_typedAtKey = edit->m_typedSinceWrite.load();
        edit->m_keyWroteValue = false;
    }
}

void CEdit::NoteDroppedChar(CWnd* target, UINT ch)
{
    if (ch < 0x20 || ch == 0x7F)
        return;  // Enter, Escape, Backspace and the like are keys, not typed text
    if (g_charHandedOn)
        return;  // the window passed the character on: the edit it went to judged it
    // A command that wrote the field's value under the key leaves the box showing what it wrote.
    if (auto* edit = dynamic_cast<CEdit*>(target); edit && edit->MayMarkForKey())
        edit->MarkAsShown();
}

void CEdit::MarkAsShown()
{
    MarkTypingRefused();
    m_markText = GetWindowText();
    GetSel(m_markSelStart, m_markSelEnd);
    m_markSeen = true;
}

void CEdit::NoteTypedChar(const std::string& before, int selStart, int selEnd, const std::string& typed)
{
    const std::string after = GetWindowText();
    const auto at = [](const std::string& s, int i) { return std::clamp(i, 0, static_cast<int>(s.size())); };
    selStart = at(before, selStart);
    selEnd = std::max(selStart, at(before, selEnd));
    std::string expected = before.substr(0, static_cast<size_t>(selStart));
    expected += typed;
    expected += before.substr(static_cast<size_t>(selEnd));
    // Upper-case edits show a typed letter in its capital.
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
               });
    };
    if (!same(after, expected)) {
        if (MayMarkForKey())
            MarkAsShown();
        return;
    }
    m_keyWroteValue = false;
    m_typedSinceWrite = true;
    // What is typed over the whole of the text starts the entry afresh, unless that text was selected
    // when a key was dropped ("-5" typed over a selected box: the "5" retypes nothing).
    const bool overAll = selStart == 0 && selEnd == static_cast<int>(before.size()) && !before.empty();
    const bool selectedWhenDropped =
        m_markSeen && before == m_markText && selStart == m_markSelStart && selEnd == m_markSelEnd;
    if (overAll && !selectedWhenDropped)
        ClearTypingRefused();
}

void CEdit::SetNumberField(NUMBER_FIELD field) { m_number = std::move(field); }

namespace {

// The answer of a control that is no number field: refused, naming it.
FIELD_READING NoNumberIn(int id)
{
    FIELD_READING reading;
    reading.refusal = "Edit " + std::to_string(id) + " holds no number.";
    return reading;
}

}  // namespace

namespace {

// The refusals marked fields answered and that no box has shown yet, by field (any thread).
std::mutex g_toldLock;
std::vector<std::pair<CEdit*, std::string>> g_untold;

}  // namespace

CEdit::~CEdit()
{
    std::lock_guard lock(g_toldLock);
    std::erase_if(g_untold, [this](const auto& entry) { return entry.first == this; });
}

FIELD_READING CEdit::ReadNumber() const
{
    if (!m_number)
        return NoNumberIn(GetDlgCtrlID());
    const std::string text = GetWindowText();
    bool marked = IsTypingRefused();
    if (marked) {
        std::lock_guard lock(StateLock());
        marked = m_toldText != text;   // told what it reads, and it still reads that: taken as it shows
    }
    FIELD_READING reading = ReadNumberField(text, marked, *m_number);
    if (marked) {
        // Kept until a box shows it: only then has the trader seen what the field reads.
        std::lock_guard lock(g_toldLock);
        auto* self = const_cast<CEdit*>(this);
        std::erase_if(g_untold, [self](const auto& entry) { return entry.first == self; });
        g_untold.emplace_back(self, reading.refusal);
    }
    return reading;
}

void CEdit::NoteBoxShown(const std::string& text)
{
    std::vector<std::pair<CEdit*, std::string>> told;
    {
        std::lock_guard lock(g_toldLock);
        for (auto it = g_untold.begin(); it != g_untold.end();) {
            if (text.find(it->second) != std::string::npos) {
                told.push_back(std::move(*it));
                it = g_untold.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Told only while the field still reads what the box said.
    for (auto& [edit, refusal] : told) {
        const std::string text = edit->GetWindowText();
        if (edit->IsTypingRefused() && edit->m_number && TypedNumberDroppedKeyRefusal(*edit->m_number, text) == refusal) {
            std::lock_guard lock(edit->StateLock());
            edit->m_toldText = text;
        }
    }
}

void CEdit::MarkTypingRefused()
{
    m_markSeen = false;
    m_typingRefused = true;
    std::lock_guard lock(StateLock());
    m_toldText.reset();   // a key dropped again: what the field reads is to be told again
}

void CEdit::ClearTypingRefused()
{
    m_typingRefused = false;
    std::lock_guard lock(StateLock());
    m_toldText.reset();
}

FIELD_READING CEdit::ReadNumberIn(const CWnd& dialog, int id)
{
    if (const auto* edit = dynamic_cast<const CEdit*>(dialog.GetDlgItem(id)))
        return edit->ReadNumber();
    return NoNumberIn(id);
}

bool CEdit::TakesNumberChar(UINT ch) const
{
    if (ch >= 0x80)
        return false;
    return TypedNumberTakesChar(m_number ? *m_number : PriceField("Price"), static_cast<char>(ch));
}

bool CEdit::TakesNumberCharIn(const CWnd& dialog, int id, UINT ch)
{
    if (const auto* edit = dynamic_cast<const CEdit*>(dialog.GetDlgItem(id)))
        return edit->TakesNumberChar(ch);
    return ch < 0x80 && TypedNumberTakesChar(PriceField("Price"), static_cast<char>(ch));
}

void CEdit::TakeOverFrom(const CEdit& placeholder)
{
    if (!m_number && placeholder.m_number)
        m_number = placeholder.m_number;
    if (placeholder.IsTypingRefused())
        MarkTypingRefused();
}

void CEdit::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    SendNotifyToParent(EN_KILLFOCUS);
}
