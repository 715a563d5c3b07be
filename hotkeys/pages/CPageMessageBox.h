#pragma once
// The hotkey pages' messages and questions as message boxes over the page.

#include "hotkeys/pages/model/PagePrompt.h"

class CWnd;

class CPageMessageBox : public IPagePrompt {
public:
    explicit CPageMessageBox(CWnd* owner) : m_owner(owner) {}
    bool Ask(const PAGE_PROMPT& prompt) override;

private:
    CWnd* m_owner;
};

// The modifier keys down now, as the key state reports them (a key counts as down when its state, read
// unsigned, is 256 or more).
struct KEY_MODIFIER_STATE;
KEY_MODIFIER_STATE CurrentModifierKeys();
