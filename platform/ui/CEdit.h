#pragma once
// Edit box: single line (upper case, digits only, password, length limit, read-only) or multi-line
// ("\r\n" line ends, as the platform's edit gives them). Text may be set from any thread; the
// parent hears EN_CHANGE when the text changes (also when set by code) and EN_SETFOCUS /
// EN_KILLFOCUS.

#include "foundation/TypedNumber.h"
#include "platform/ui/CWnd.h"

#include <atomic>
#include <optional>

class CEdit : public CWnd {
public:
    ~CEdit() override;
    void LimitText(int maxChars = 0);  // 0: no limit (any thread)
    void SetLimitText(int maxChars) { LimitText(maxChars); }
    int GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);  // any thread
    void SetPasswordChar(char ch);            // 0 shows the text; interface thread
    // Selection (interface thread). end -1 selects to the end; (-1, 0) removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text, BOOL canUndo = FALSE);
    int GetLineCount() const;
    void Clear() { ReplaceSel(""); }

    // A number field: the edit holds the number `field` describes (a template's FIELD line, or the window
    // that builds the edit in code). A window asks the field for its number and never reads its text as
    // a number itself, so the typed-number rule and the dropped-key mark below judge every read.
    void SetNumberField(NUMBER_FIELD field);
    const NUMBER_FIELD* NumberField() const { return m_number ? &*m_number : nullptr; }
    // The field's number, its empty box, or its refusal (a text the rule refuses, or a key the trader
    // typed that never showed). An edit that is no number field answers with a refusal naming its id.
    FIELD_READING ReadNumber() const;
    // The number of the edit `id` of `dialog` (a refusal when there is no such number field).
    static FIELD_READING ReadNumberIn(const CWnd& dialog, int id);
    // Whether the number field lets `ch` in as typed (TypedNumberTakesChar of its kind; a price's kind
    // for an edit that names none): the one rule of the boxes' character filters.
    bool TakesNumberChar(UINT ch) const;
    static bool TakesNumberCharIn(const CWnd& dialog, int id, UINT ch);

    // The dropped-key mark. A printable key typed while the edit has the keyboard that does not land in
    // it as typed (a filter or a full edit dropped it, a hotkey or the window's own command took it, or
    // the program emptied the box under it) marks the edit: its text is no longer what was typed, so a
    // number read from it is refused whole. Leaving and entering the edit keeps the mark; the trader
    // emptying the box or typing over all of it ends it, and so does the program writing the edit. A
    // command that writes the box's value under the key leaves no mark while the box held no text the
    // trader was typing; over an entry in progress it marks ("1," with "," a size step).
    bool IsTypingRefused() const { return m_typingRefused.load(); }
    void MarkTypingRefused();
    void ClearTypingRefused();
    // The mark of the edit `id` of `dialog` (false when it is no edit).
    static bool TypingRefusedIn(const CWnd& dialog, int id);
    // A message box shows `text`: each marked field whose refusal (what ReadNumber answered for its mark,
    // naming the field and what it reads) the box shows has told the trader what it reads, so a number
    // read from it while it still reads that is taken as it shows; typed on, it refuses again, saying what
    // it reads then. Interface thread.
    static void NoteBoxShown(const std::string& text);
    // The key being typed wrote the field's value as the trader meant it (a letter a filter turns into
    // its word): it leaves no mark, whatever the box held before.
    void KeyWroteValue()
    {
        m_keyWroteValue = true;
        ClearTypingRefused();
    }
    // Key delivery: a key is about to reach `target` (the window with the keyboard).
    static void BeginKey(CWnd* target);
    // Key delivery: the printable character `ch` typed into `target` never reached it (a window's or the
    // control's own filter, or a hotkey, kept it out); marks `target` when it is an edit.
    static void NoteDroppedChar(CWnd* target, UINT ch);
    // Key delivery: a window took the key being typed and handed its character on to an edit, where it
    // landed or was refused with that edit's mark. The key is no dropped key of the window it was typed
    // into (until the next key begins).
    static void NoteCharHandedOn();
    // The key being typed into the edit reached it: `before` and the selection were its text, `typed`
    // the character (or the text pasted); marks the edit when the text is not that put in that place.
    void NoteTypedChar(const std::string& before, int selStart, int selEnd, const std::string& typed);
    // A key that edits (Delete, Backspace, the arrows, Home, End, a selection) types no character and never
    // marks the edit.
    // A key that deletes text left the box empty: the trader emptied it.
    void NoteEmptiedByKey() { ClearTypingRefused(); }
    // A key that deletes text changed the box: what it shows is the trader's now.
    void NoteEditedByKey() { m_typedSinceWrite = true; }
    // The number field and the mark of the edit a window puts in this one's place.
    void TakeOverFrom(const CEdit& placeholder);

protected:
    // How many times the program has written a text that is not empty into the edit.
    unsigned ProgramWrites() const { return m_programWrites.load(); }
    // Whether KeyWroteValue was said under the key being typed.
    bool KeyWroteValuePending() const { return m_keyWroteValue; }
    // Whether the trader has typed into the box since the program last wrote it.
    bool TypedSinceWrite() const { return m_typedSinceWrite.load(); }
    QWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetAttached() override;
    void SyncToWidget() override;
    void StyleChanged(DWORD before, DWORD after) override;
    UINT CtlColorKind() const override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    // The program wrote what the box shows (a Clear on a box already empty): no typed text any more.
    void SameTextWritten() override
    {
        ClearTypingRefused();
        m_typedSinceWrite = false;
    }

private:
    void ApplyStyle();
    int m_limit = 0;
    bool m_readOnly = false;
    bool m_notify = false;
    std::atomic<bool> m_styleChanged{false};
    std::atomic<bool> m_typingRefused{false};
    // Program writes of a text that is not empty, and their count when the key being typed began.
    std::atomic<unsigned> m_programWrites{0};
    unsigned m_writesAtKey = 0;
    std::optional<NUMBER_FIELD> m_number;
    // A command wrote the box under the key while it held no text the trader had typed: the box shows
    // the command's value (a size step on the program's size). Under a key that interrupts typing, the
    // write is no answer to what was typed ("1," then a size step writing "0").
    bool CommandWroteUnderKey() const { return m_programWrites.load() != m_writesAtKey && !m_typedAtKey; }
    std::atomic<bool> m_typedSinceWrite{false};   // the trader typed into the box since the program wrote it
    bool m_typedAtKey = false;
    bool m_keyWroteValue = false;   // KeyWroteValue under the key being typed
    // Whether the key being typed may mark the edit (taken once: the flag belongs to one key).
    bool MayMarkForKey()
    {
        const bool wrote = m_keyWroteValue;
        m_keyWroteValue = false;
        return !wrote && !CommandWroteUnderKey();
    }
    // Marks the edit as the trader sees it now: a key typed over the whole text ends the mark only when
    // the trader chose that text since (a dropped key leaves a box's selection as it was).
    void MarkAsShown();
    bool m_markSeen = false;
    // What the field read when a box showed its mark's refusal (under StateLock; none: not told).
    std::optional<std::string> m_toldText;
    std::string m_markText;
    int m_markSelStart = 0, m_markSelEnd = 0;
};
